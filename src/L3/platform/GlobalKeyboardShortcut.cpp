/*
 * Ties one system-wide shortcut to the main window's mini job view and words the outcome of
 * registering it for the user. The key handling itself is left to GlobalHotKey.
 */
#include "platform/GlobalKeyboardShortcut.h"

#include <QCoreApplication>
#include <QPointer>

#include "ui/KilnUIMainWindow.h"

namespace platform {

ShortcutRegistration registerGlobalKeyboardShortcut(const QString& shortcut,
                                                    ui::KilnUIMainWindow* mainWindow) {
  // The callback can outlive the window. QPointer turns null when the window is destroyed, so a
  // later key press does nothing.
  const QPointer<ui::KilnUIMainWindow> window(mainWindow);
  return GlobalHotKey::registerShortcut(shortcut, [window] {
    if (window) window->toggleMiniJobView();
  });
}

// The window is ignored: GlobalHotKey is told only to unregister, not for whom.
void unregisterGlobalKeyboardShortcut(const ui::KilnUIMainWindow*) {
  GlobalHotKey::unregisterShortcut();
}

QString shortcutRegistrationText(ShortcutRegistration registration) {
  switch (registration) {
    case ShortcutRegistration::Registered:
      return {};
    case ShortcutRegistration::Invalid:
      // Translations are looked up under the "SettingsView" context, so changing it or the text
      // loses them.
      return QCoreApplication::translate(
          "SettingsView", "Shortcut needs modifier keys and a letter or digit as last key");
    case ShortcutRegistration::Taken:
      return QCoreApplication::translate("SettingsView",
                                         "Shortcut already taken by another application");
    case ShortcutRegistration::NotAvailable:
      return QCoreApplication::translate("SettingsView",
                                         "Global shortcut not available on this display");
  }
  return {};
}

}  // namespace platform
