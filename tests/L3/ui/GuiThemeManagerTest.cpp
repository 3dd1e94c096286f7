// Themes: the sheet a theme installs, the colours it declares, the themes a window finds, and
// the status filter buttons that follow them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>

#include "QtPrinters.h"
#include "ScopedConfigValue.h"
#include "config/Constants.h"
#include "exception/AssertionFailureError.h"
#include "model/FrameModel.h"
#include "ui/ThemeManager.h"
#include "ui/widget/LightToolButton.h"

namespace {

using ui::ThemeManager;
namespace constants = config::constants;

// Registers the text under the name, applies it and reads back the application-wide sheet. Nothing
// is undone afterwards: the sheet, the registered themes and the colours stay as they are for
// whatever test runs next in the process.
QString applied(const QString& name, const QString& text) {
  ThemeManager::addTheme(name, text);
  ThemeManager::applyTheme(name);
  return qApp->styleSheet();
}

// The theme field is the source text handed to addTheme, and installed is the exact sheet expected
// back, line breaks included.
struct SheetCase {
  const char* what;
  const char* theme;
  const char* installed;
};

// Variables are replaced longest name first, in one pass per name. Were @bg replaced before
// @bgDark, the first case would yield "#202020Dark". With @long holding @a, the @long pass leaves
// @a behind and the later @a pass makes it red. The other way round, the @long pass is already
// over when @a brings in a new @long, so that text stays.
TEST(GuiThemeManager, InstallsTheSheetWithDefinitionsDroppedAndVariablesReplaced) {
  const SheetCase cases[] = {
      {"a longer name is replaced before the name it begins with",
       "@bg: #202020;\n@bgDark: #101010;\nQWidget { background: @bgDark; color: @bg; }",
       "QWidget { background: #101010; color: #202020; }"},
      {"a value naming a shorter variable is replaced next",
       "@long: @a;\n@a: red;\nQLabel { color: @long; }\nQFrame { color: @a; }",
       "QLabel { color: red; }\nQFrame { color: red; }"},
      {"a value naming a longer variable is not replaced again",
       "@a: @long;\n@long: red;\nQLabel { color: @a; }", "QLabel { color: @long; }"},
      {"a value with a blank inside is no definition",
       "@border: 1px solid;\nQFrame { border: @border; }",
       "@border: 1px solid;\nQFrame { border: @border; }"},
      {"text after the semicolon is ignored, blanks before it allowed",
       "  @fg: white ; trailing words\nQLabel { color: @fg; }", "QLabel { color: white; }"},
      {"a later definition wins", "@c: red;\n@c: blue;\nQLabel { color: @c; }",
       "QLabel { color: blue; }"},
      {"empty lines and order are kept", "QLabel {}\n\n@x: 1px;\nQFrame { margin: @x; }",
       "QLabel {}\n\nQFrame { margin: 1px; }"},
      {"declarations stay in the installed sheet",
       "@run: #00ff00;\n* { job-status-color-running: @run; }",
       "* { job-status-color-running: #00ff00; }"},
  };
  for (const auto& c : cases) {
    // Every case reuses the name "sheet", so this also relies on addTheme replacing the text
    // stored under an existing name.
    EXPECT_EQ(applied(QStringLiteral("sheet"), QString::fromUtf8(c.theme)),
              QString::fromUtf8(c.installed))
        << c.what;
  }
}

TEST(GuiThemeManager, StatusMapsHoldEveryStatusFromTheStart) {
  // Themes only add or overwrite, so the seeded names are there whatever ran before; the empty
  // name, which no declaration can name, keeps its transparent seed.
  const auto& jobs = ThemeManager::jobStatusColorMap();
  const auto& workers = ThemeManager::workerStatusColorMap();
  // Presence is asserted by contains(), because value() on a missing key would quietly return a
  // default QColor.
  for (const char* status : {"complete", "failed", "killed", "dying", "", "blocked"}) {
    ASSERT_TRUE(jobs.contains(QString::fromLatin1(status))) << status;
  }
  for (const char* status : {"locked", "idle", "registering", ""}) {
    ASSERT_TRUE(workers.contains(QString::fromLatin1(status))) << status;
  }
  // A null QString equals an empty one, so this reads the entry whose presence was checked with ""
  // above.
  EXPECT_EQ(jobs.value(QString()), QColor(Qt::transparent));
  EXPECT_EQ(workers.value(QString()), QColor(Qt::transparent));
}

// The @background line does double duty: it is a variable definition, and it also sets
// backgroundColor(). The colours live in shared state, so the second theme is judged by what it
// leaves of the first.
TEST(GuiThemeManager, DeclarationsSetColoursAndLaterThemesOnlyAddOrOverwrite) {
  applied(QStringLiteral("first"),
          QStringLiteral("@background: #123456;\n"
                         "* { job-status-color-running: #00ff00; worker-status-color-down: red;\n"
                         "  job-status-color-failed: #ff0000 ; title-bar-color: #abcdef; }"));
  EXPECT_EQ(ThemeManager::jobStatusColorMap().value("running"), QColor("#00ff00"));
  EXPECT_EQ(ThemeManager::workerStatusColorMap().value("down"), QColor("red"));
  EXPECT_EQ(ThemeManager::backgroundColor(), QColor("#123456"));
  EXPECT_EQ(ThemeManager::titleBarColor(), QColor("#abcdef"));
  // A blank before the semicolon is no declaration.
  EXPECT_NE(ThemeManager::jobStatusColorMap().value("failed"), QColor("#ff0000"));

  // A declared value that does not parse as a colour still overwrites the entry: running goes from
  // green to an invalid colour instead of keeping the green.
  applied(QStringLiteral("second"), QStringLiteral("* { job-status-color-running: notacolour; "
                                                   "worker-status-color-newstate: #010203; }"));
  EXPECT_EQ(ThemeManager::workerStatusColorMap().value("down"), QColor("red")) << "kept";
  EXPECT_FALSE(ThemeManager::jobStatusColorMap().value("running").isValid()) << "stored invalid";
  EXPECT_EQ(ThemeManager::workerStatusColorMap().value("newstate"), QColor("#010203"));
  EXPECT_EQ(ThemeManager::backgroundColor(), QColor("#123456")) << "no @background: kept";
  EXPECT_EQ(ThemeManager::titleBarColor(), QColor(Qt::transparent)) << "reset by each theme";
  EXPECT_EQ(ThemeManager::currentTheme(), QStringLiteral("second"));
}

TEST(GuiThemeManager, ApplyingSignalsAndReappliesTheCurrentTheme) {
  // The spy has to exist before the first apply to catch both signals: one from applied() and one
  // from applyTheme() without a name. The count of 2 leaves no room for a signal from addTheme.
  QSignalSpy changed(ThemeManager::self(), &ThemeManager::themeChanged);
  applied(QStringLiteral("again"), QStringLiteral("QLabel { color: red; }"));
  // Replacing the text of the current theme is not enough by itself; applyTheme() without a name
  // looks the current theme up again and installs the new text.
  ThemeManager::addTheme(QStringLiteral("again"), QStringLiteral("QLabel { color: blue; }"));
  ThemeManager::applyTheme();
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLabel { color: blue; }"));
}

// Counts the style changes a widget is told of.
class StyleChanges : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::StyleChange) ++count;
    // Returning false passes the event on to the widget, so counting does not keep it from
    // restyling.
    return false;
  }
};

// Applying the sheet that is installed already does not install it again: a second install
// restyles every widget Qt's style cache holds, which crashed the window built after others
// were destroyed. The theme still counts as applied.
TEST(GuiThemeManager, ApplyingTheInstalledSheetAgainLeavesTheWidgetsAlone) {
  applied(QStringLiteral("same"), QStringLiteral("QLabel { color: red; }"));
  QLabel label(QStringLiteral("styled"));
  label.show();
  // Polishing happens before the filter is installed, so style events from the label's first setup
  // are not counted.
  label.ensurePolished();
  StyleChanges changes;
  label.installEventFilter(&changes);
  QSignalSpy changed(ThemeManager::self(), &ThemeManager::themeChanged);
  ThemeManager::applyTheme();
  ThemeManager::applyTheme(QStringLiteral("same"));
  // No style change but two signals: skipping the install must not skip the notification, which
  // listeners may need even when the sheet is unchanged.
  EXPECT_EQ(changes.count, 0);
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(ThemeManager::currentTheme(), QStringLiteral("same"));
  // Another text is installed and restyles the widgets.
  applied(QStringLiteral("other"), QStringLiteral("QLabel { color: blue; }"));
  // At least one, since how many StyleChange events a restyle sends is up to Qt.
  EXPECT_GE(changes.count, 1);
}

TEST(GuiThemeManager, UnknownThemeFailsAndChangesNothing) {
  applied(QStringLiteral("kept"), QStringLiteral("QLabel { color: green; }"));
  QSignalSpy changed(ThemeManager::self(), &ThemeManager::themeChanged);
  try {
    ThemeManager::applyTheme(QStringLiteral("Nowhere"));
    // Reached only if applyTheme returns normally; FAIL() records the failure and leaves the test.
    FAIL() << "no assertion";
  } catch (const exception::AssertionFailureError& error) {
    EXPECT_EQ(error.furtherInformation(), QStringLiteral("No such theme Nowhere"));
  }
  // Signal, current name and installed sheet are checked separately, so a lookup that failed after
  // part of the switch was made would show here.
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(ThemeManager::currentTheme(), QStringLiteral("kept"));
  EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLabel { color: green; }"));
}

TEST(GuiThemeManager, ShippedBlueThemeDeclaresEveryStatus) {
  // KILN_SOURCE_DIR is a string literal joined to the path at compile time, so the theme is read
  // from the source tree.
  QFile file(QStringLiteral(KILN_SOURCE_DIR "/resources/plugins/themes/Blue.qss"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  applied(QStringLiteral("Blue"), QString::fromUtf8(file.readAll()));
  // Walking the map itself, not a fixed list, means that a status added to it later is checked as
  // well.
  for (auto it = ThemeManager::jobStatusColorMap().cbegin();
       it != ThemeManager::jobStatusColorMap().cend(); ++it) {
    // The empty name is left out because its seeded colour is transparent, with alpha 0.
    if (!it.key().isEmpty() && it.key() != QStringLiteral("newstate")) {
      EXPECT_NE(it.value().alpha(), 0) << it.key().toStdString();
    }
  }
  // An @ left over means a variable without a definition, or a definition line that was not
  // recognised, such as one whose value holds a blank.
  EXPECT_FALSE(qApp->styleSheet().contains(QLatin1Char('@')));
}

// Every shipped theme draws the menus' separators and sections as a line: some row of the
// separator stands out from the menu's background along most of its width. They read as blank
// rows.
TEST(GuiThemeManager, ShippedThemesDrawMenuSeparatorsAsLines) {
  const QDir themes(QStringLiteral(KILN_SOURCE_DIR "/resources/plugins/themes"));
  const QStringList files = themes.entryList({QStringLiteral("*.qss")}, QDir::Files);
  // With no files found the loop below would check nothing and still pass.
  ASSERT_FALSE(files.isEmpty());
  // The guard also runs when an ASSERT leaves the test early, so the last shipped theme does not
  // stay installed for later tests.
  const auto restore = qScopeGuard([] { applied(QStringLiteral("plain"), QString()); });
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    QFile file(themes.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    applied(QFileInfo(name).baseName(), QString::fromUtf8(file.readAll()));
    QMenu menu;
    QAction* item = menu.addAction(QStringLiteral("Wrangler"));
    QAction* separator = menu.addSeparator();
    menu.addAction(QStringLiteral("Admin"));
    QAction* section = menu.addSection(QStringLiteral("Tools"));
    menu.addAction(QStringLiteral("Save Layout"));
    // The sheet must be in effect before the size is computed, as its padding and margins change
    // the row geometry. grab() then renders the menu without showing it.
    menu.ensurePolished();
    menu.adjustSize();
    const QImage image = menu.grab().toImage();
    const QRect itemRect = menu.actionGeometry(item);
    // The background is sampled near the right end of the first row, past its label, so that a
    // text pixel is not taken for the background.
    const QColor background = image.pixelColor(itemRect.right() - 2, itemRect.center().y());
    for (QAction* line : {separator, section}) {
      const QRect rect = menu.actionGeometry(line);
      ASSERT_FALSE(rect.isEmpty());
      // Holds the highest number of differing pixels found in any single row, not an unbroken run,
      // so a dashed line can pass too. All rows are scanned because each theme may place its line
      // at another height. For a rectangle 120 wide, one row needs at least 60 such pixels.
      int longest = 0;
      for (int y = rect.top(); y <= rect.bottom(); ++y) {
        int differing = 0;
        for (int x = rect.left(); x <= rect.right(); ++x) {
          // Lighter or darker by a sixth of the range: the style's own line, dark on a dark
          // theme, was a seventeenth.
          if (std::abs(image.pixelColor(x, y).lightness() - background.lightness()) >= 40)
            ++differing;
        }
        longest = std::max(longest, differing);
      }
      EXPECT_GE(longest, rect.width() / 2) << (line == section ? "section" : "separator");
    }
  }
}

// ---- status buttons --------------------------------------------------------------------

struct ButtonCase {
  const char* what;
  // The two settings written to the configuration for the case; context and status below are the
  // arguments of the call, and hidden, text and hasIcon are expected results.
  bool labels;
  bool icons;
  const char* context;
  const char* status;
  bool hidden;
  Qt::ToolButtonStyle style;
  const char* text;
  // Separate from icons because a status may have no icon of its own: dying and registering stay
  // without one although icons are switched on.
  bool hasIcon;
};

TEST(GuiThemeManager, StatusButtonFollowsTheLabelAndIconSettings) {
  // The expected sizes below derive from this 20, for example 20 + 6 = 26 for a button without a
  // label.
  kilntest::ScopedConfigValue size(constants::configUIStatusButtonIconSize, 20);
  const ButtonCase cases[] = {
      {"neither", false, false, "job", "running", true, Qt::ToolButtonIconOnly, "", false},
      {"icons only", false, true, "job", "running", false, Qt::ToolButtonIconOnly, "", true},
      {"labels only", true, false, "job", "running", false, Qt::ToolButtonIconOnly, "Running",
       false},
      {"both", true, true, "worker", "idle", false, Qt::ToolButtonTextUnderIcon, "Idle", true},
      {"no status icon", false, true, "job", "dying", false, Qt::ToolButtonIconOnly, "", false},
      {"worker status without icon", false, true, "worker", "registering", false,
       Qt::ToolButtonIconOnly, "", false},
  };
  const QFontMetrics metrics(QApplication::font());
  // Labelled buttons take their width from the word "Complete", not from their own text, so they
  // all come out equally wide.
  const QRect complete = metrics.boundingRect(QStringLiteral("Complete"));
  for (const auto& c : cases) {
    kilntest::ScopedConfigValue labels(constants::configUIStatusButtonShowLabels, c.labels);
    kilntest::ScopedConfigValue icons(constants::configUIStatusButtonShowIcons, c.icons);
    // The parent is never shown, so isVisible() would be false in every case; isHidden() still
    // tells whether the button itself was hidden.
    QWidget parent;
    ui::widget::LightToolButton button(&parent);
    ThemeManager::configureStatusButton(&button, QString::fromLatin1(c.context),
                                        QString::fromLatin1(c.status), QString());
    EXPECT_EQ(button.isHidden(), c.hidden) << c.what;
    if (c.hidden) continue;
    EXPECT_EQ(button.text(), QString::fromLatin1(c.text)) << c.what;
    EXPECT_EQ(button.toolTip().toLower(), QString::fromLatin1(c.status)) << c.what;
    EXPECT_EQ(button.toolButtonStyle(),
              c.labels ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly)
        << c.what;
    EXPECT_EQ(!button.icon().isNull(), c.hasIcon) << c.what;
    // The light follows the icon setting, not the icon: dying has no icon but still shows its
    // light.
    EXPECT_EQ(button.showLight(), c.icons) << c.what;
    // If "Complete" measured 55 by 14, a labelled button would be 61 wide (55 + 6) and 44 high (20
    // + 14 + 10).
    const QSize expected =
        c.labels ? QSize(std::max(complete.width(), 20) + 6, 20 + complete.height() + 10)
                 : QSize(26, 26);
    if (c.icons) {
      EXPECT_EQ(button.minimumSize(), expected) << c.what;
      EXPECT_EQ(button.maximumSize(), expected) << c.what;
      EXPECT_EQ(button.iconSize(), QSize(20, 20)) << c.what;
    } else {
      // Without icons only the width is fixed; QWIDGETSIZE_MAX is Qt's default maximum, meaning no
      // limit.
      EXPECT_EQ(button.minimumWidth(), expected.width()) << c.what;
      EXPECT_EQ(button.maximumWidth(), expected.width()) << c.what;
      EXPECT_EQ(button.maximumHeight(), QWIDGETSIZE_MAX) << c.what << ": free height";
    }
  }
}

QColor iconCentre(const ui::widget::LightToolButton& button) {
  // The play glyph of the running icon is filled at its centre.
  const QImage image = button.icon().pixmap(QSize(64, 64)).toImage();
  return image.pixelColor(30, 32);
}

TEST(GuiThemeManager, StatusButtonIconTakesTheThemeHueOnlyWhenAsked) {
  kilntest::ScopedConfigValue icons(constants::configUIStatusButtonShowIcons, true);
  kilntest::ScopedConfigValue labels(constants::configUIStatusButtonShowLabels, false);
  // The accessor returns a reference to the live map, so the colour can be set without a theme. It
  // stays there after the test.
  ThemeManager::jobStatusColorMap()[QStringLiteral("running")] = QColor(0, 0, 255);
  const QColor text = QApplication::palette().color(QPalette::WindowText);
  for (const bool hue : {true, false}) {
    kilntest::ScopedConfigValue useHue(constants::configUIStatusButtonsUseThemeHue, hue);
    ui::widget::LightToolButton button;
    ThemeManager::configureStatusButton(&button, QStringLiteral("job"), QStringLiteral("running"),
                                        QString());
    const QColor centre = iconCentre(button);
    if (hue) {
      EXPECT_GT(centre.blue(), centre.red()) << "tinted blue";
      // Full saturation means the pixel is pure hue, with no grey mixed in from the icon's own
      // drawing.
      EXPECT_EQ(centre.hslSaturation(), 255);
    } else {
      EXPECT_EQ(centre.rgb(), text.rgb()) << "window-text colour";
    }
  }
}

TEST(GuiThemeManager, CheckingAStatusButtonLightensItsBackground) {
  // Written through the returned reference; the button reads this colour when it is toggled.
  ThemeManager::backgroundColor() = QColor(0x20, 0x40, 0x60);
  ui::widget::LightToolButton button;
  EXPECT_TRUE(button.isCheckable());
  // The button has no sheet of its own until it is first toggled.
  EXPECT_TRUE(button.styleSheet().isEmpty());
  button.click();
  EXPECT_TRUE(button.isChecked());
  // lighter(150) multiplies the HSV value by 1.5, so #204060 becomes roughly #306090.
  EXPECT_TRUE(button.styleSheet().contains(QColor(0x20, 0x40, 0x60).lighter(150).name()));
  button.click();
  EXPECT_FALSE(button.isChecked());
  // Unchecking does not clear the sheet; it writes the plain background colour in its place.
  EXPECT_TRUE(button.styleSheet().contains(QStringLiteral("background-color: #204060;")));
}

// The frames and instances of the job details take the theme's job status colours.
TEST(GuiThemeManager, RecordModelsPaintRowsWithTheJobStatusColours) {
  applied(QStringLiteral("records"), QStringLiteral("* { job-status-color-running: #00ff00; }"));
  auto job = std::make_shared<type::KilnJob>();
  // The rows follow the order of the agenda: row 0 is running, and row 1 has a status for which
  // the theme declares no colour.
  for (const char* status : {"running", "unheard-of"}) {
    type::KilnWork work;
    work.status = QString::fromLatin1(status);
    job->agenda.append(work);
  }
  model::FrameModel frames;
  frames.update(job);
  EXPECT_EQ(frames.index(0, 9).data(Qt::BackgroundRole).value<QColor>(), QColor("#00ff00"));
  // A status without a colour must give no valid background, which leaves the row to the view's
  // normal painting.
  EXPECT_FALSE(frames.index(1, 0).data(Qt::BackgroundRole).value<QColor>().isValid());
}

}  // namespace
