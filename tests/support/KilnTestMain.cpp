// The main of the application's test binaries: a QApplication for widget, timer and event-loop
// tests, on the offscreen platform so no display is needed (also while ctest lists the tests).
// Settings files go to a folder of the run's own: the user's real ones are never read or written.
// The application object is shared by every test of the process: each finds its look (style
// sheet, font, palette) as the test before found it, whatever that one installed, such as the
// theme and font a main window applies.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QTemporaryDir>

namespace {

class ApplicationLookPerTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    _styleSheet = qApp->styleSheet();
    _font = QApplication::font();
    _palette = QApplication::palette();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    if (qApp->styleSheet() != _styleSheet) qApp->setStyleSheet(_styleSheet);
    if (QApplication::font() != _font) QApplication::setFont(_font);
    if (QApplication::palette() != _palette) QApplication::setPalette(_palette);
  }

  QString _styleSheet;
  QFont _font;
  QPalette _palette;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir configHome;
  if (!configHome.isValid()) return 2;
  qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
#ifdef __SANITIZE_ADDRESS__
  // Python's own allocator keeps objects in arenas the leak checker does not read: what only a
  // Python object holds (a bound class, a plug-in's arguments) would show as leaked.
  if (qEnvironmentVariableIsEmpty("PYTHONMALLOC")) qputenv("PYTHONMALLOC", "malloc");
#endif
  testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ApplicationLookPerTest);
  return RUN_ALL_TESTS();
}
