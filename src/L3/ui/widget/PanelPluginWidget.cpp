/*
 * Hosts a panel whose layout is built by a Python script, with an editor for that script beside
 * it. The constructor loads the file into the editor and calls buildUI(), which runs the editor's
 * text, not the file, and puts the resulting layout into a fresh content widget. Edits, theme
 * changes and the main window's settings signal restart one timer, and its timeout builds again.
 * save() alone writes the text back to the file. Script output goes to two text panes, and a build
 * failure goes to the log.
 */
#include "ui/widget/PanelPluginWidget.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSpacerItem>
#include <QSplitter>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "exception/EbzAssert.h"
#include "image/ButtonIcon.h"
#include "logging/LogManager.h"
#include "plugin/PluginManager.h"
#include "ui/IMainWindow.h"
#include "ui/ThemeManager.h"
#include "ui/WindowSignals.h"
#include "ui/dialog/Prompter.h"
#include "ui/util/HighlightRules.h"
#include "ui/widget/CodeEditor.h"
#include "ui/widget/util/MainWindowPalette.h"
#include "util/PythonContext.h"
#include "util/Username.h"
#include "util/python/PythonQt.h"

namespace ui::widget {

namespace {

// Long enough to let a burst of typing end before the script runs again.
constexpr int rebuildDelayMs = 2000;

// The traceback of a failure is kept aside for the log.
const char* const buildSnippet =
    "error = ''\n"
    "_kiln_traceback = ''\n"
    "try:\n"
    "  layout = plugin.build_layout()\n"
    "except Exception as e:\n"
    "  error = str(e)\n"
    "  _kiln_traceback = __import__('traceback').format_exc()";

// Read at each construction: the answer rests on the account the process runs as, never on
// USER, since the editor runs code that every user's panel then runs.
bool isPipelineDeveloper() {
  const type::ConfigDetail& developers = config::constants::configPipelineDevelopers;
  // Without a configured list nobody counts as a developer.
  if (!config::ConfigManager::contains(developers)) return false;
  return config::ConfigManager::config(developers)
      ->value()
      .toStringList()
      .contains(util::username());
}

QFrame* plainFrame(QWidget* parent, const char* name) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QString::fromLatin1(name));
  frame->setFrameShape(QFrame::NoFrame);
  frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return frame;
}

QToolButton* smallButton(QWidget* parent, const char* name, const char* text) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setFixedSize(21, 21);
  button->setText(QString::fromLatin1(text));
  return button;
}

// A titled read-only pane of the splitter.
QFrame* textFrame(QWidget* parent, const char* name, const QString& title, QPlainTextEdit*& text,
                  const char* textName) {
  QFrame* frame = plainFrame(parent, name);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(title, frame));
  // Written through the reference, so the caller's Form member points at the new pane.
  text = new QPlainTextEdit(frame);
  text->setObjectName(QString::fromLatin1(textName));
  text->setReadOnly(true);
  layout->addWidget(text);
  return frame;
}

}  // namespace

// The pointers own nothing: the widgets belong to their Qt parents and outlive this struct, which
// goes with the panel's members before QWidget's destructor deletes the children.
struct PanelPluginWidget::Form {
  QVBoxLayout* verticalLayout = nullptr;
  QToolButton* saveButton = nullptr;
  QToolButton* editPluginButton = nullptr;
  QFrame* ideFrame = nullptr;
  CodeEditor* codeEditor = nullptr;
  QFrame* outputFrame = nullptr;
  QPlainTextEdit* outputText = nullptr;
  QFrame* errorFrame = nullptr;
  QPlainTextEdit* errorText = nullptr;
  QFrame* pluginFrame = nullptr;
  QWidget* pluginWidget = nullptr;

  // Stacks the button row, the editing area and the plug-in area in one vertical layout. buildUI()
  // later appends its content to the same layout, so that content comes below them.
  void setupUi(QWidget* form) {
    form->setObjectName(QStringLiteral("PanelPluginWidget"));
    form->setWindowTitle(QStringLiteral("Form"));
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("editButtonLayout"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    saveButton = smallButton(form, "saveButton", "S");
    editPluginButton = smallButton(form, "editPluginButton", "E");
    editPluginButton->setCheckable(true);
    buttons->addWidget(saveButton);
    buttons->addWidget(editPluginButton);
    verticalLayout->addLayout(buttons);

    ideFrame = plainFrame(form, "ideFrame");
    auto* ideLayout = new QVBoxLayout(ideFrame);
    ideLayout->setContentsMargins(0, 0, 0, 0);
    QFrame* ideSplitter = plainFrame(ideFrame, "ideSplitter");
    ideLayout->addWidget(ideSplitter);
    auto* splitterLayout = new QVBoxLayout(ideSplitter);
    splitterLayout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Vertical, ideSplitter);
    splitter->setObjectName(QStringLiteral("splitter"));
    // Keeps a pane from being dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    splitterLayout->addWidget(splitter);
    codeEditor = new CodeEditor(splitter);
    codeEditor->setObjectName(QStringLiteral("codeEditor"));
    codeEditor->setMinimumHeight(250);
    splitter->addWidget(codeEditor);
    outputFrame =
        textFrame(splitter, "outputFrame", QStringLiteral("Output"), outputText, "outputText");
    splitter->addWidget(outputFrame);
    errorFrame = textFrame(splitter, "errorFrame", QStringLiteral("Error"), errorText, "errorText");
    errorText->setFrameShape(QFrame::StyledPanel);
    splitter->addWidget(errorFrame);
    splitter->addWidget(
        new QLabel(QStringLiteral("Note: Output and error goes to the Console panel."), splitter));
    verticalLayout->addWidget(ideFrame);

    pluginFrame = plainFrame(form, "pluginFrame");
    auto* pluginLayout = new QVBoxLayout(pluginFrame);
    pluginLayout->setContentsMargins(0, 0, 0, 0);
    pluginWidget = new QWidget(pluginFrame);
    pluginWidget->setObjectName(QStringLiteral("pluginWidget"));
    pluginLayout->addWidget(pluginWidget);
    verticalLayout->addWidget(pluginFrame);
  }
};

PanelPluginWidget::PanelPluginWidget(const QString& path, QWidget* parent)
    : QWidget(parent),
      _form(std::make_unique<Form>()),
      _context(util::createNewKilnPythonContext()),
      _path(path) {
  Form& form = *_form;
  form.setupUi(this);
  form.outputFrame->hide();
  form.errorFrame->hide();
  form.editPluginButton->setVisible(isPipelineDeveloper());
  _editIconSize = form.editPluginButton->iconSize();
  // setFixedSize() in smallButton() has already resized the button, so this is 21 by 21 although
  // the button has never been shown. The sizes are taken once, before the first icon is made, and
  // serve every theme change.
  _editButtonSize = form.editPluginButton->size();
  // Without write access the script can still be edited and tried out in the panel, but not saved.
  // setThemeColors() reads this state to choose the icon's colour.
  if (!QFileInfo(path).isWritable()) form.saveButton->setEnabled(false);
  form.saveButton->hide();
  // The empty placeholder counts as the first content, so the first build replaces it just as
  // later builds replace their forerunner.
  _content = form.pluginWidget;

  // Done before the first buildUI(), whose script runs in this same context.
  util::loadPythonFilesFromStandardDirectory(_context, QStringLiteral("python"));

  EBZ_ASSERT(QFileInfo::exists(path), QStringLiteral("Plugin at path %1 does not exist").arg(path));
  QFile file(path);
  if (file.open(QIODevice::ReadOnly))
    form.codeEditor->setPlainText(QString::fromUtf8(file.readAll()));
  file.close();
  form.codeEditor->document()->setDefaultFont(config::InternalConfigManager::fixedFont());
  form.codeEditor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  form.codeEditor->setDesign(ui::design());

  // Every panel needs its own copy of the 575-word rules: built on the pool, handed back on
  // this thread unless the widget has gone meanwhile.
  const QPointer<PanelPluginWidget> self(this);
  QThreadPool::globalInstance()->start([self] {
    const QList<HighlightRule> rules = ui::highlightRules();
    // The receiver is qApp, not the panel, because the panel may be deleted on the GUI thread
    // while the pool is still working. The pool thread only carries self along and never looks
    // inside it.
    QMetaObject::invokeMethod(
        qApp,
        [self, rules] {
          // self turns null only in the base class's destructor, when _form is already gone.
          // _destroyed covers the time in between.
          if (self && !self->_destroyed) self->_form->codeEditor->setHighlightRules(rules);
        },
        Qt::QueuedConnection);
  });

  form.codeEditor->setStyleSheet(QStringLiteral("color: #DDDDDD; background-color: #111111;"));
  // One timeout gives one build; the timer then rests until the next change starts it.
  _rebuildTimer.setSingleShot(true);
  connect(&_rebuildTimer, &QTimer::timeout, this, &PanelPluginWidget::buildUI);
  connect(form.saveButton, &QToolButton::clicked, this, &PanelPluginWidget::save);
  connect(form.editPluginButton, &QToolButton::toggled, this, [this](bool checked) {
    _form->saveButton->setVisible(checked);
    _form->ideFrame->setVisible(checked);
  });
  // toggled() has not fired yet, so the starting state has to be set by hand.
  form.ideFrame->setVisible(form.editPluginButton->isChecked());

  // The highlighter's colouring changes the document too (the rules arriving from the pool
  // rehighlight it), and that is no edit: only a change of the text rebuilds.
  _editorText = form.codeEditor->toPlainText();
  // Connected after the file's text has been loaded, so loading starts no rebuild. The constructor
  // makes the first build itself.
  connect(form.codeEditor, &QPlainTextEdit::textChanged, this, [this] {
    QString text = _form->codeEditor->toPlainText();
    if (text == _editorText) return;
    _editorText = std::move(text);
    restartRebuildTimer();
  });
  // Without a dock window, or a main window that offers signals, the panel still follows edits and
  // theme changes.
  if (plugin::PluginManager::me()->dockWindow()) {
    ui::IMainWindow* window = plugin::PluginManager::me()->mainWindowInterface();
    if (WindowSignals* announced = window ? window->windowSignals() : nullptr)
      connect(announced, &WindowSignals::endSettings, this,
              &PanelPluginWidget::restartRebuildTimer);
  }
  // A theme change acts twice: the rebuild waits for the timer, so that the script can build for
  // the new theme, while the editor's colours and the icons follow at once.
  connect(ThemeManager::self(), &ThemeManager::themeChanged, this,
          &PanelPluginWidget::restartRebuildTimer);
  connect(ThemeManager::self(), &ThemeManager::themeChanged, this,
          &PanelPluginWidget::setThemeColors);

  setThemeColors();
  // Comes last because it needs the editor's text, the loaded context and the placeholder. It runs
  // directly, so the panel does not start out empty for the length of the delay.
  buildUI();
}

PanelPluginWidget::~PanelPluginWidget() {
  // Set first, so that a signal arriving while the panel is torn down can neither restart the
  // timer nor reach the form from the queued highlighting call.
  _destroyed = true;
  _rebuildTimer.stop();
  _buildingAllowed = false;
}

CodeEditor* PanelPluginWidget::editor() const {
  return _form->codeEditor;
}

QToolButton* PanelPluginWidget::editButton() const {
  return _form->editPluginButton;
}

QToolButton* PanelPluginWidget::saveButton() const {
  return _form->saveButton;
}

QWidget* PanelPluginWidget::ideFrame() const {
  return _form->ideFrame;
}

QPlainTextEdit* PanelPluginWidget::outputText() const {
  return _form->outputText;
}

QPlainTextEdit* PanelPluginWidget::errorText() const {
  return _form->errorText;
}

void PanelPluginWidget::restartRebuildTimer() {
  if (_destroyed) return;
  // A wait already under way starts over: changes at 0 s and 1.5 s give a single build at 3.5 s.
  _rebuildTimer.stop();
  _rebuildTimer.start(rebuildDelayMs);
}

void PanelPluginWidget::appendOutput(QPlainTextEdit* pane, const QString& text) {
  // The user may have clicked elsewhere in the pane, and text is inserted at the cursor.
  // insertPlainText() starts no new paragraph, so a line that Python prints in pieces stays one
  // line. The second move scrolls to the new text.
  pane->moveCursor(QTextCursor::End);
  pane->insertPlainText(text);
  pane->moveCursor(QTextCursor::End);
}

// Runs the script, asks its plug-in for a layout and swaps the panel's content for it. The old
// content goes even when the new build fails, so a broken script shows an empty panel rather than
// an outdated one.
void PanelPluginWidget::buildUI() {
  if (!_buildingAllowed) return;
  Form& form = *_form;
  // Once for the widget's life, so that each line printed shows once however often it rebuilds.
  if (!_outputConnected) {
    _outputConnected = true;
    // There is one PythonQt instance for the whole process, so the panes receive whatever Python
    // prints, not just the output of this panel's script.
    connect(PythonQt::self(), &PythonQt::pythonStdOut, this,
            [this](const QString& text) { appendOutput(_form->outputText, text); });
    connect(PythonQt::self(), &PythonQt::pythonStdErr, this,
            [this](const QString& text) { appendOutput(_form->errorText, text); });
  }
  // Emptied before the script runs, so that output from an earlier build is not taken for this
  // one's.
  form.outputText->clear();
  form.errorText->clear();

  // fileInput evaluates the text as a whole file of statements rather than one expression. The
  // path serves as the file name in tracebacks.
  _context.evalScript(form.codeEditor->toPlainText(), PythonQtObjectPtr::fileInput, _path);
  // The script has to define a class of this name that can be created without arguments and has a
  // build_layout() method.
  _context.evalScript(QStringLiteral("plugin = UserUIPlugin()"));
  // A failed call must not find the layout of the build before, deleted below.
  _context.removeVariable(QStringLiteral("layout"));
  // The snippet catches the exception itself, so a failure arrives as text in a variable. It
  // empties that variable first, so after a success the text is empty.
  _context.evalScript(QString::fromLatin1(buildSnippet));
  logBuildFailure(_context.getVariable(QStringLiteral("_kiln_traceback")).toString());

  if (_content) {
    // The placeholder lies in the plug-in frame's own layout, so for it this finds nothing and the
    // deletion alone takes it out.
    form.verticalLayout->removeWidget(_content);
    delete _content;
  }
  // Python hands the layout over: from here it belongs to the new content widget.
  auto* layout =
      qobject_cast<QLayout*>(_context.getVariable(QStringLiteral("layout")).value<QObject*>());
  // The cast gives null both when build_layout() failed and when it returned something other than
  // a layout.
  if (!layout) return;
  auto* content = new QWidget(this);
  content->setObjectName(QStringLiteral("panelContent"));
  // Also makes the widgets in the layout children of the content widget, so the next build deletes
  // them along with it.
  content->setLayout(layout);
  form.verticalLayout->addWidget(content);
  _content = content;
}

// The panel stays empty without a word, as a failed build leaves it; the author finds why in the
// log. A failure that every rebuild repeats is logged once.
void PanelPluginWidget::logBuildFailure(const QString& traceback) {
  // A success passes an empty text and so resets the memory: the same failure twice in a row is
  // logged once, but failure, success and the same failure again are logged twice.
  if (traceback == _loggedFailure) return;
  _loggedFailure = traceback;
  if (traceback.isEmpty()) return;
  KILN_LOG(
      config::constants::logLevelWarning,
      QStringLiteral("Panel plugin %1: build_layout failed\n%2").arg(_path, traceback.trimmed()));
}

void PanelPluginWidget::setThemeColors() {
  const QColor text = mainWindowColour(QPalette::WindowText);
  const QColor window = mainWindowColour(QPalette::Window);
  // Changes a copy of the current design, so that its other settings are kept.
  CodeEditorDesign design = _form->codeEditor->design();
  design.lineColumnBackground = window;
  design.lineColumnText = text;
  _form->codeEditor->setDesign(design);

  image::buildButtonIcon(_form->editPluginButton, QStringLiteral("edit.png"), _editButtonSize,
                         _editIconSize, text, text);
  QColor save = text;
  // Keeps the hue and saturation of the text colour but sets the lightness to a tenth, so light
  // text such as #DDDDDD gives a nearly black icon that looks switched off.
  if (!_form->saveButton->isEnabled())
    save = QColor::fromHslF(text.hslHueF(), text.hslSaturationF(), 0.1f, 1.0f);
  image::buildButtonIcon(_form->saveButton, QStringLiteral("save.png"), _editButtonSize,
                         _editIconSize, save, save);
}

void PanelPluginWidget::save() {
  const QByteArray text = _form->codeEditor->toPlainText().toUtf8();
  // Read before anything is written, because the finished file is a new one moved into place and
  // would not bring the old permissions along.
  const QFile::Permissions mode = QFile::permissions(_path);
  // Written aside and moved over the file only when complete, so a failure leaves the file as
  // it was. A folder that takes no new file (its rights, an immutable flag) has the file written
  // in place instead. The user hears of a failure.
  QSaveFile aside(_path);
  bool saved = false;
  QString error;
  if (aside.open(QIODevice::WriteOnly)) {
    // A failed write is remembered by QSaveFile: commit() then returns false and the old file
    // stays.
    aside.write(text);
    saved = aside.commit();
    error = aside.errorString();
  } else {
    QFile inPlace(_path);
    // Each step runs only if the one before it succeeded. The byte count reveals a partial write,
    // and flush() brings out errors that buffering would otherwise hold back until the file is
    // closed.
    saved = inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
            inPlace.write(text) == text.size() && inPlace.flush();
    error = inPlace.errorString();
  }
  // An empty mode means that no permissions could be read, and setting it would take every right
  // away from the file.
  if (saved && mode) QFile::setPermissions(_path, mode);
  if (!saved) {
    dialog::Prompter::current().warning(
        this, QStringLiteral("Save Panel"),
        QStringLiteral("The panel could not be saved to %1: %2").arg(_path, error));
  }
}

}  // namespace ui::widget
