/*
 * Holds the colours of a Python code editor and the rules that highlight its text. The word lists
 * are plain constants, split into words and turned into keyword rules only when the rules are
 * built; strings, numbers, operators and comments get hand-written patterns. highlightRules builds
 * the list on its first call and then hands out copies of it. Some words stand in more than one
 * rule, so the order of the list is part of the result.
 */
#include "ui/util/HighlightRules.h"

#include <QLatin1String>

namespace ui {

namespace {

// The words of the keyword rules, blank-separated, in the order they are matched.
const char* const pythonKeywords =
    "and as assert break class continue def del elif else except False finally for from "
    "global if import in is lambda None nonlocal not or pass raise return True try while with "
    "yield";
// The compiler joins the quoted pieces with nothing between them, so each piece but the last must
// end in a blank. Without the one after "isinstance" the list would hold the single word
// "isinstanceissubclass" and neither function would be matched. The same holds for the other two
// lists. Being constant text, they cost nothing at program start.
const char* const builtinFunctions =
    "__import__ abs all any ascii bin bool breakpoint bytearray bytes callable chr "
    "classmethod compile complex delattr dict dir divmod enumerate eval exec filter float "
    "format frozenset getattr globals hasattr hash help hex id input int isinstance "
    "issubclass iter len list locals map max memoryview min next object oct open ord pow "
    "pprint pprint.pprint print property range repr reversed round set setattr slice sorted "
    "staticmethod str sum super tuple type vars zip";
// Qt's Gui and Widgets classes, the binding's modules, then Qt's modules and the farm package.
const char* const qtNames =
    "QAbstractButton QAbstractGraphicsShapeItem QAbstractItemDelegate QAbstractItemView "
    "QAbstractPrintDialog QAbstractScrollArea QAbstractSlider QAbstractSpinBox "
    "QAbstractTableModel QAbstractTextDocumentLayout QAccessibleEvent QAction QActionEvent "
    "QActionGroup QApplication QBackingStore QBitmap QBoxLayout QBrush QButtonGroup "
    "QCalendarWidget QCheckBox QClipboard QCloseEvent QColor QColorDialog QColumnView "
    "QComboBox QCommandLinkButton QCommonStyle QCompleter QConicalGradient QContextMenuEvent "
    "QCursor QDataWidgetMapper QDateEdit QDateTimeEdit QDesktopServices QDesktopWidget QDial "
    "QDialog QDialogButtonBox QDirModel QDockWidget QDoubleSpinBox QDoubleValidator QDrag "
    "QDragEnterEvent QDragLeaveEvent QDragMoveEvent QDropEvent QEnterEvent QErrorMessage "
    "QExposeEvent QFileDialog QFileIconProvider QFileOpenEvent QFileSystemModel QFocusEvent "
    "QFocusFrame QFont QFontComboBox QFontDatabase QFontDialog QFontInfo QFontMetrics "
    "QFontMetricsF QFormLayout QFrame QGesture QGestureEvent QGestureRecognizer QGlyphRun "
    "QGradient QGraphicsAnchor QGraphicsAnchorLayout QGraphicsBlurEffect "
    "QGraphicsColorizeEffect QGraphicsDropShadowEffect QGraphicsEffect QGraphicsEllipseItem "
    "QGraphicsGridLayout QGraphicsItem QGraphicsItemAnimation QGraphicsItemGroup "
    "QGraphicsLayout QGraphicsLayoutItem QGraphicsLineItem QGraphicsLinearLayout "
    "QGraphicsObject QGraphicsOpacityEffect QGraphicsPathItem QGraphicsPixmapItem "
    "QGraphicsPolygonItem QGraphicsProxyWidget QGraphicsRectItem QGraphicsRotation "
    "QGraphicsScale QGraphicsScene QGraphicsSceneContextMenuEvent QGraphicsSceneDragDropEvent "
    "QGraphicsSceneEvent QGraphicsSceneHelpEvent QGraphicsSceneHoverEvent "
    "QGraphicsSceneMouseEvent QGraphicsSceneMoveEvent QGraphicsSceneResizeEvent "
    "QGraphicsSceneWheelEvent QGraphicsSimpleTextItem QGraphicsTextItem QGraphicsTransform "
    "QGraphicsView QGraphicsWidget QGridLayout QGroupBox QGuiApplication QHBoxLayout "
    "QHeaderView QHelpEvent QHideEvent QHoverEvent QIcon QIconDragEvent QIconEngine QImage "
    "QImageIOHandler QImageIOPlugin QImageReader QImageWriter QInputDialog QInputEvent "
    "QInputMethod QInputMethodEvent QInputMethodQueryEvent QIntValidator QItemDelegate "
    "QItemEditorCreatorBase QItemEditorFactory QItemSelection QItemSelectionModel "
    "QItemSelectionRange QKeyEvent QKeyEventTransition QKeySequence QKeySequenceEdit "
    "QLCDNumber QLabel QLayout QLayoutItem QLineEdit QLinearGradient QListView QListWidget "
    "QListWidgetItem QMainWindow QMargins QMatrix QMatrix4x4 QMdiArea QMdiSubWindow QMenu "
    "QMenuBar QMessageBox QMouseEvent QMouseEventTransition QMoveEvent QMovie "
    "QNativeGestureEvent QOffscreenSurface QOpenGLBuffer QOpenGLContext QOpenGLContextGroup "
    "QOpenGLFramebufferObject QOpenGLFramebufferObjectFormat QOpenGLFunctions "
    "QOpenGLPaintDevice QOpenGLShader QOpenGLShaderProgram QOpenGLTexture QOpenGLTimeMonitor "
    "QOpenGLTimerQuery QOpenGLVersionProfile QOpenGLVertexArrayObject QOpenGLWidget "
    "QOpenGLWindow QPageLayout QPageSetupDialog QPageSize QPagedPaintDevice QPaintDevice "
    "QPaintDeviceWindow QPaintEngine QPaintEngineState QPaintEvent QPainter QPainterPath "
    "QPainterPathStroker QPalette QPanGesture QPdfWriter QPen QPicture QPictureFormatPlugin "
    "QPictureIO QPinchGesture QPixelFormat QPixmap QPixmapCache QPlainTextDocumentLayout "
    "QPlainTextEdit QPlatformSurfaceEvent QPolygon QPolygonF QPrintDialog QPrintEngine "
    "QPrintPreviewDialog QPrintPreviewWidget QPrinter QPrinterInfo QProgressBar "
    "QProgressDialog QProxyStyle QPushButton QQuaternion QRadialGradient QRadioButton "
    "QRasterWindow QRawFont QRegExpValidator QRegion QRegularExpressionValidator QResizeEvent "
    "QRgba64 QRubberBand QScreen QScreenOrientationChangeEvent QScrollArea QScrollBar "
    "QScrollEvent QScrollPrepareEvent QScroller QScrollerProperties QSessionManager QShortcut "
    "QShortcutEvent QShowEvent QSizeGrip QSizePolicy QSlider QSortFilterProxyModel "
    "QSpacerItem QSpinBox QSplashScreen QSplitter QSplitterHandle QStackedLayout "
    "QStackedWidget QStandardItem QStandardItemModel QStaticText QStatusBar QStatusTipEvent "
    "QStringListModel QStyle QStyleFactory QStyleHintReturn QStyleHintReturnMask "
    "QStyleHintReturnVariant QStyleHints QStyleOption QStyleOptionButton QStyleOptionComboBox "
    "QStyleOptionDockWidget QStyleOptionDockWidgetV2 QStyleOptionFocusRect QStyleOptionFrame "
    "QStyleOptionFrameV2 QStyleOptionFrameV3 QStyleOptionGraphicsItem QStyleOptionGroupBox "
    "QStyleOptionHeader QStyleOptionMenuItem QStyleOptionProgressBar "
    "QStyleOptionProgressBarV2 QStyleOptionRubberBand QStyleOptionSizeGrip QStyleOptionSlider "
    "QStyleOptionSpinBox QStyleOptionTab QStyleOptionTabBarBase QStyleOptionTabBarBaseV2 "
    "QStyleOptionTabV2 QStyleOptionTabV3 QStyleOptionTabWidgetFrame "
    "QStyleOptionTabWidgetFrameV2 QStyleOptionTitleBar QStyleOptionToolBar "
    "QStyleOptionToolBox QStyleOptionToolBoxV2 QStyleOptionToolButton QStyleOptionViewItem "
    "QStyleOptionViewItemV2 QStyleOptionViewItemV3 QStyleOptionViewItemV4 QStylePainter "
    "QStylePlugin QStyledItemDelegate QSurface QSurfaceFormat QSwipeGesture "
    "QSyntaxHighlighter QSystemTrayIcon QTabBar QTabWidget QTableView QTableWidget "
    "QTableWidgetItem QTableWidgetSelectionRange QTabletEvent QTapAndHoldGesture QTapGesture "
    "QTextBlock QTextBlockFormat QTextBlockGroup QTextBlockUserData QTextBrowser "
    "QTextCharFormat QTextCursor QTextDocument QTextDocumentFragment QTextDocumentWriter "
    "QTextEdit QTextFormat QTextFragment QTextFrame QTextFrameFormat QTextImageFormat "
    "QTextInlineObject QTextItem QTextLayout QTextLength QTextLine QTextList QTextListFormat "
    "QTextObject QTextOption QTextTable QTextTableCell QTextTableCellFormat QTextTableFormat "
    "QTileRules QTimeEdit QToolBar QToolBarChangeEvent QToolBox QToolButton QToolTip "
    "QTouchDevice QTouchEvent QTransform QTreeView QTreeWidget QTreeWidgetItem QUndoCommand "
    "QUndoGroup QUndoStack QUndoView QVBoxLayout QValidator QVector2D QVector3D QVector4D "
    "QWhatsThis QWhatsThisClickedEvent QWheelEvent QWidget QWidgetAction QWidgetItem QWindow "
    "QWindowStateChangeEvent QWizard QWizardPage QtGui. QtGui PythonQt ActiveQt Qt3DAnimation "
    "Qt3DCore Qt3DExtras Qt3DInput Qt3DLogic Qt3DQuick Qt3DQuickAnimation Qt3DQuickExtras "
    "Qt3DQuickInput Qt3DQuickRender Qt3DQuickScene2D Qt3DRender QtANGLE "
    "QtAccessibilitySupport QtBluetooth QtCharts QtConcurrent QtCore QtDBus QtDesigner "
    "QtDesignerComponents QtDeviceDiscoverySupport QtEdidSupport QtEglSupport "
    "QtEventDispatcherSupport QtFbSupport QtFontDatabaseSupport QtGamepad QtGui QtHelp "
    "QtLocation QtMultimedia QtMultimediaQuick QtMultimediaWidgets QtNetwork QtNfc QtOpenGL "
    "QtOpenGLExtensions QtPacketProtocol QtPlatformCompositorSupport QtPlatformHeaders "
    "QtPositioning QtPositioningQuick QtPrintSupport QtQml QtQmlDebug QtQmlModels "
    "QtQmlWorkerScript QtQuick QtQuickControls2 QtQuickParticles QtQuickShapes "
    "QtQuickTemplates2 QtQuickTest QtQuickWidgets QtRemoteObjects QtRepParser QtScxml "
    "QtSensors QtSerialBus QtSerialPort QtSql QtSvg QtTest QtTextToSpeech QtThemeSupport "
    "QtUiPlugin QtUiTools QtVulkanSupport QtWebChannel QtWebEngine QtWebEngineCore "
    "QtWebEngineWidgets QtWebSockets QtWebView QtWidgets QtWinExtras "
    "QtWindowsUIAutomationSupport QtXml QtXmlPatterns zx";

// Splits at single blanks and drops empty parts, so a doubled blank does no harm: an empty word
// would otherwise reach the keyword rule and could match anywhere. The order of the text is kept.
// The lists must stay within Latin-1, since each byte is read as one character.
QStringList words(const char* text) {
  return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// For rules that are not word lists. No pattern options are set: matching is case-sensitive, a
// point does not match a line break, and "$" stands for the end of the whole text given, not of
// each line in it. The patterns below therefore suit text that is handed over line by line.
widget::HighlightRule pattern(const QString& expression, const QColor& colour) {
  return {QRegularExpression(expression), colour};
}

}  // namespace

// White on black, for the line column and the text alike. The rule colours further down are bright
// because they are drawn on this background, and the operator rule uses the same white as
// editorText. Changing the text colour here alone would make operators stand out from the plain
// text around them.
widget::CodeEditorDesign design() {
  widget::CodeEditorDesign made;
  made.lineColumnText = QColor(0xff, 0xff, 0xff);
  made.lineColumnBackground = QColor(0x00, 0x00, 0x00);
  made.editorText = QColor(0xff, 0xff, 0xff);
  made.editorBackground = QColor(0x00, 0x00, 0x00);
  return made;
}

namespace {

// Does the slow work and keeps nothing, so each call would compile everything again;
// highlightRules calls it from a static initialiser to have it run once.
QList<widget::HighlightRule> buildHighlightRules() {
  using widget::HighlightRule;
  // Shared by the Python keywords and the separate import and from rule, so the two agree on those
  // words whichever is applied last.
  const QColor yellow(0xff, 0xff, 0x00);
  // Shared by the Qt names and the last rule, which covers True and False.
  const QColor green(0x00, 0xff, 0x00);
  // One colour for strings and numbers, so a digit inside a string looks the same whichever of the
  // two rules colours it.
  const QColor literal(0xff, 0x40, 0xff);
  // Words go in as pattern text: the point of "QtGui." and "pprint.pprint" matches any
  // character, which panel authors have come to see.
  constexpr bool escape = false;
  // Order matters where rules overlap: True and False are yellow in the first rule and green in
  // the last. The quote patterns are lazy, so "a" + "b" gives two strings rather than one from the
  // first quote to the last. Numbers are pieced together: in 12.5 the single-digit rule takes 1, 2
  // and 5, and the three after it take "2.", ".5" and "2.5", which covers the point. A point with
  // no digit beside it, as in a.b, stays uncoloured by them. The comment pattern runs from the
  // first "#" to the end.
  QList<HighlightRule> rules{
      HighlightRule::keywords(words(pythonKeywords), yellow, escape),
      HighlightRule::keywords(words(builtinFunctions), QColor(0xad, 0xb9, 0xff), escape),
      HighlightRule::keywords(words(qtNames), green, escape),
      HighlightRule::keywords({QStringLiteral("import"), QStringLiteral("from")}, yellow, escape),
      pattern(QStringLiteral("[\\=\\+\\-\\*\\/\\%]"), QColor(0xff, 0xff, 0xff)),
      pattern(QStringLiteral("\".*?\""), literal),
      pattern(QStringLiteral("'.*?'"), literal),
      pattern(QStringLiteral("\\d"), literal),
      pattern(QStringLiteral("\\d\\."), literal),
      pattern(QStringLiteral("\\.\\d"), literal),
      pattern(QStringLiteral("\\d\\.\\d"), literal),
      pattern(QStringLiteral("#.*$"), QColor(0x00, 0xff, 0xff)),
      HighlightRule::keywords({QStringLiteral("True"), QStringLiteral("False")}, green, escape),
  };
  // Compiles each pattern now instead of at some later match, so the cost falls on the building
  // call and not on an editor at work. as_const keeps the loop from detaching the list; optimize
  // can be called on a constant pattern, and copies made later share the compiled form.
  for (const HighlightRule& rule : std::as_const(rules)) rule.pattern.optimize();
  return rules;
}

}  // namespace

// May be called from several threads at once: C++ runs the initialiser of a local static once, and
// other callers wait until it is done. A caller that arrives during the first build therefore
// blocks for the rest of it, the GUI thread included.
QList<widget::HighlightRule> highlightRules() {
  // Compiling the 467 names takes about 150 ms: done once, by the first caller (a pool task),
  // and shared by the copies every editor gets.
  static const QList<widget::HighlightRule> rules = buildHighlightRules();
  // Returned by value, but QList shares its data until someone writes, so the copy costs little
  // and a caller that changes its list leaves the static one as it was.
  return rules;
}

}  // namespace ui
