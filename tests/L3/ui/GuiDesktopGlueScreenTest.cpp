// On a real X server (Xvfb, each test runs itself again there): the global hot key pressed by
// another client (xdotool), a grab another client holds, the title-bar hint, and screenshots of
// the Preferences dialog and the external viewer dialogs.

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "XvfbScreen.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "platform/GlobalKeyboardShortcut.h"
#include "platform/TitleBarColor.h"
#include "platform/X11Display.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/MiniJobsView.h"
#include "ui/SettingsView.h"
#include "ui/dialog/AddExternalViewerDialog.h"
#include "ui/dialog/ConfigureExternalViewersDialog.h"
#include "ui/widget/ShortcutRecorderWidget.h"

namespace desktop_glue_screen_test {

using platform::ShortcutRegistration;

// Presses keys as another client of the server would.
void xdotool(const char* keys) {
  // The call blocks until xdotool has exited, so this thread handles no events meanwhile and
  // callers wait with becomes() afterwards. A failed assertion leaves only this helper; the
  // calling test goes on.
  ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("key"), QString::fromLatin1(keys)}),
            0)
      << keys;
}

// Lets events run until the condition holds; false when it never did.
bool becomes(const std::function<bool()>& condition) {
  // At most 200 waits of 10 ms, about two seconds. The condition is asked before the first wait
  // and once more at the end, so it must bear being called repeatedly.
  for (int i = 0; i < 200 && !condition(); ++i) QTest::qWait(10);
  return condition();
}

// The configuration and the registered hot key are static state shared by all tests of the
// process, so each test starts from a reset configuration and gives up its hot key at the end.
class GuiDesktopGlueScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    config::InternalConfigManager::overrideSupportsCentralizedPreferences(false);
    config::ConfigManager::reset();
    config::ConfigManager::cancelSynchronise();
  }
  // This also runs when an assertion ended the test early, so no callback that refers to a test's
  // locals stays registered for the next one.
  void TearDown() override { platform::GlobalHotKey::unregisterShortcut(); }
};

TEST_F(GuiDesktopGlueScreen, HotKeyTogglesTheMiniWindowAlsoWithLocks) {
  KILN_ON_XVFB_SCREEN("KILN_DESKTOP_GLUE_SCREEN",
                      "GuiDesktopGlueScreen.HotKeyTogglesTheMiniWindowAlsoWithLocks");
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    GTEST_SKIP() << "xdotool is not installed";
  ASSERT_TRUE(platform::GlobalHotKey::available());
  ui::KilnUIMainWindow window;
  ui::MiniJobsView* mini = window.miniJobsView();
  ASSERT_EQ(platform::registerGlobalKeyboardShortcut(QStringLiteral("CTRL+SHIFT+J"), &window),
            ShortcutRegistration::Registered);
  // The hot key toggles, so the checks below depend on this start: shown, hidden, shown under Num
  // Lock, hidden under Caps Lock.
  ASSERT_FALSE(mini->isVisible());
  xdotool("ctrl+shift+j");
  EXPECT_TRUE(becomes([mini] { return mini->isVisible(); }));
  xdotool("ctrl+shift+j");
  EXPECT_TRUE(becomes([mini] { return !mini->isVisible(); }));
  // X reports the locks as modifier bits and a key grab matches its modifiers exactly, so a grab
  // of Ctrl+Shift alone would miss this press. Each lock key is pressed again afterwards to switch
  // it off, which keeps the two cases apart and leaves the later presses without locks.
  xdotool("Num_Lock");
  xdotool("ctrl+shift+j");
  EXPECT_TRUE(becomes([mini] { return mini->isVisible(); }));
  xdotool("Num_Lock");
  xdotool("Caps_Lock");
  xdotool("ctrl+shift+j");
  EXPECT_TRUE(becomes([mini] { return !mini->isVisible(); }));
  xdotool("Caps_Lock");

  // Only the one combination: others and a released key do nothing.
  int presses = 0;
  // Registering a second combination replaces the first; no explicit unregistering is needed in
  // between.
  ASSERT_EQ(platform::GlobalHotKey::registerShortcut(QStringLiteral("ALT+CTRL+7"),
                                                     [&presses] { ++presses; }),
            ShortcutRegistration::Registered);
  // The presses that must do nothing come first and the awaited one last. Once the count has
  // moved, the earlier ones have had their turn, so a count of exactly 1 and a hidden mini window
  // are not just the result of looking too soon.
  xdotool("ctrl+7");
  xdotool("ctrl+shift+j");  // the hot key before was released
  xdotool("alt+ctrl+7");
  EXPECT_TRUE(becomes([&presses] { return presses > 0; }));
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(mini->isVisible());
}

TEST_F(GuiDesktopGlueScreen, HotKeyHeldByAnotherClientIsTaken) {
  KILN_ON_XVFB_SCREEN("KILN_DESKTOP_GLUE_SCREEN",
                      "GuiDesktopGlueScreen.HotKeyHeldByAnotherClientIsTaken");
  // Grabs belong to a connection, so a second one from this same process counts as another client.
  // The null name takes the display from DISPLAY.
  xcb_connection_t* other = xcb_connect(nullptr, nullptr);
  // xcb_connect returns an object even when it fails; only this call tells.
  ASSERT_FALSE(xcb_connection_has_error(other));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
  xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
  // Grabs are made by keycode, which depends on the keyboard map, so the keysym is looked up
  // first. The list ends with XCB_NO_SYMBOL and is the caller's to free.
  xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 0x6c);  // l
  ASSERT_TRUE(codes && codes[0] != XCB_NO_SYMBOL);
  const xcb_keycode_t code = codes[0];
  std::free(codes);
  xcb_key_symbols_free(symbols);
  // The check waits for the server's answer, so the grab is certainly held before the registration
  // below is tried. A null error means success.
  xcb_generic_error_t* error = xcb_request_check(
      other, xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT, code,
                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  ASSERT_EQ(error, nullptr);

  // The server refuses a second client the same key with the same modifiers on the same window.
  // Only the combination without locks is held here, and that alone is enough for Taken.
  EXPECT_EQ(platform::GlobalHotKey::registerShortcut(QStringLiteral("CTRL+SHIFT+L"), [] {}),
            ShortcutRegistration::Taken);
  xcb_disconnect(other);  // its grab goes with it
  // Success here also shows that the refused attempt left nothing behind that blocks a later one.
  EXPECT_EQ(platform::GlobalHotKey::registerShortcut(QStringLiteral("CTRL+SHIFT+L"), [] {}),
            ShortcutRegistration::Registered);
}

TEST_F(GuiDesktopGlueScreen, HotKeyRecordedInThePreferences) {
  KILN_ON_XVFB_SCREEN("KILN_DESKTOP_GLUE_SCREEN",
                      "GuiDesktopGlueScreen.HotKeyRecordedInThePreferences");
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    GTEST_SKIP() << "xdotool is not installed";
  ui::KilnUIMainWindow window;  // the registry's main window
  ui::SettingsView view;
  EXPECT_EQ(view.shortcutStatus()->text(), "");
  // Qt delivers this key straight to the widget without passing the X server; the xdotool press
  // below does pass it and so needs a real grab.
  QTest::keyClick(view.shortcutRecorder(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(
      config::ConfigManager::config(config::constants::configUIMiniUIShortcut)->value().toString(),
      "CTRL+ALT+K");
  EXPECT_EQ(view.shortcutStatus()->text(), "");
  // The test registers nothing itself: recording the keys alone must have stored the setting and
  // made the hot key live.
  xdotool("ctrl+alt+k");
  EXPECT_TRUE(becomes([&window] { return window.miniJobsView()->isVisible(); }));
}

// Reads a text property back from the server. "?" means that the atom or the property could not be
// read, while a window that merely lacks a known property gives an empty string.
QString windowProperty(unsigned long long window, const char* name) {
  xcb_connection_t* connection = platform::x11Connection();
  // The 1 asks for existing atoms only. An unknown name still gets a reply, holding atom 0; the
  // property request then fails and ends in "?" as well.
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, strlen(name), name), nullptr);
  if (!atom) return "?";
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, static_cast<xcb_window_t>(window),
                                              atom->atom, XCB_ATOM_ANY, 0, 64),
                             nullptr);
  std::free(atom);
  if (!reply) return "?";
  // The value carries no terminating null, so its length must be passed. The request's 64 counts
  // units of four bytes: at most 256 bytes are read.
  const QString value = QString::fromLatin1(static_cast<const char*>(xcb_get_property_value(reply)),
                                            xcb_get_property_value_length(reply));
  std::free(reply);
  return value;
}

TEST_F(GuiDesktopGlueScreen, TitleBarHintFollowsTheColour) {
  KILN_ON_XVFB_SCREEN("KILN_DESKTOP_GLUE_SCREEN",
                      "GuiDesktopGlueScreen.TitleBarHintFollowsTheColour");
  QWidget plain;
  plain.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
  // Lightness is the mean of the largest and smallest channel: (40 + 30) / 2 of 255, about 0.14,
  // hence dark. Pure red gives 0.5 and already counts as light, though its luma is only about 0.3.
  platform::setTitleBarColor(plain.winId(), QColor(30, 30, 40));
  EXPECT_EQ(windowProperty(plain.winId(), "_GTK_THEME_VARIANT"), "dark");
  platform::setTitleBarColor(plain.winId(), QColor(255, 0, 0));  // lightness 0.5
  EXPECT_EQ(windowProperty(plain.winId(), "_GTK_THEME_VARIANT"), "light");

  ui::KilnUIMainWindow window;  // not shown yet: the hint is there when it maps
  window.setTitleBarColor(QColor(Qt::black));
  EXPECT_EQ(windowProperty(window.winId(), "_GTK_THEME_VARIANT"), "dark");
  // Any colour of alpha 0 leaves the title bar alone, whatever its red, green and blue.
  for (const QColor& invisible :
       {QColor(Qt::transparent), QColor(255, 255, 255, 0), QColor(255, 0, 0, 0)}) {
    // The hint is still dark from the black before. White and red would turn it light if alpha
    // were ignored; Qt::transparent is black underneath and could not show that by itself.
    window.setTitleBarColor(invisible);
    EXPECT_EQ(windowProperty(window.winId(), "_GTK_THEME_VARIANT"), "dark")
        << invisible.name(QColor::HexArgb).toStdString();
  }
}

TEST_F(GuiDesktopGlueScreen, ScreenshotsOfPreferencesAndViewerDialogs) {
  KILN_ON_XVFB_SCREEN("KILN_DESKTOP_GLUE_SCREEN",
                      "GuiDesktopGlueScreen.ScreenshotsOfPreferencesAndViewerDialogs");
  const QString folder = QCoreApplication::applicationDirPath();
  // Each value joins the enabled flag, the program and its arguments, the same data as the viewers
  // built further down. It is set before the view is created.
  config::ConfigManager::config(config::constants::configUIExternalViewers)
      ->setValue(QVariantMap{{"rv", "true%SEPARATOR%/usr/bin/rv%SEPARATOR%{FRAME_PATH}"},
                             {"djv", "false%SEPARATOR%/usr/bin/djv%SEPARATOR%{FRAME_FILEPATH}"}});
  {
    ui::SettingsView view;
    view.resize(700, 560);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (int tab = 0; tab < view.tabWidget()->count(); ++tab) {
      view.tabWidget()->setCurrentIndex(tab);
      // Gives the newly chosen page time to paint before the screen is read.
      QTest::qWait(50);
      const QImage shot = kilntest::checkedScreenImage(view, "KILN_PREFERENCES_SHOT");
      const QString file =
          QStringLiteral("%1/preferences-%2.png").arg(folder, view.tabWidget()->tabText(tab));
      EXPECT_TRUE(shot.save(file)) << file.toStdString();
    }
  }
  QMap<QString, type::ExternalViewer> viewers;
  viewers.insert("rv", type::ExternalViewer("rv", "/usr/bin/rv", "{FRAME_PATH}", true));
  viewers.insert("djv", type::ExternalViewer("djv", "/usr/bin/djv", "{FRAME_FILEPATH}", false));
  ui::dialog::ConfigureExternalViewersDialog list(viewers);
  ui::dialog::AddExternalViewerDialog edit(QStringLiteral("rv"), QStringLiteral("/usr/bin/rv"),
                                           QStringLiteral("-fps 24 \"{FRAME_HASHED_FILEPATH}\""));
  // Both dialogs are handled as plain widgets; show() returns at once, where exec() would block
  // the test.
  for (const auto& [dialog, name] :
       {std::pair<QWidget*, const char*>{&list, "external-viewers"}, {&edit, "external-viewer"}}) {
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTest::qWait(50);
    const QImage shot = kilntest::checkedScreenImage(*dialog, "KILN_VIEWERS_SHOT");
    EXPECT_TRUE(shot.save(QStringLiteral("%1/%2.png").arg(folder, QLatin1String(name))));
  }
}

}  // namespace desktop_glue_screen_test
