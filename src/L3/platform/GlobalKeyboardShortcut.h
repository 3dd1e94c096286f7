#pragma once

#include <QString>

#include "platform/GlobalHotKey.h"

namespace ui {
class KilnUIMainWindow;
}

namespace platform {

// The system-wide hot key that shows or hides the window's mini jobs window; a window gone by
// the time the key is pressed is left alone.
ShortcutRegistration registerGlobalKeyboardShortcut(const QString& shortcut,
                                                    ui::KilnUIMainWindow* mainWindow);
// Releases it; there is one for the process, whichever window registered it.
void unregisterGlobalKeyboardShortcut(const ui::KilnUIMainWindow* mainWindow);

// The row text of the registration's answer; empty for Registered.
QString shortcutRegistrationText(ShortcutRegistration registration);

}  // namespace platform
