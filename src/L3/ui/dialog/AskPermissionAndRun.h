#pragma once

#include <QString>
#include <functional>

namespace ui::dialog {

// Asks a Yes/No question and runs the action on Yes. A check box lets the user stop being asked:
// the application's settings store then holds false under settingsKey (the whole key, beginning
// "showDialog/") and later calls run the action at once. The key is written whenever the box is
// toggled, whichever button follows; a missing key or true asks. The action must not be empty.
void askPermissionAndRun(const QString& title, const QString& text, const QString& informativeText,
                         const QString& settingsKey, const std::function<void()>& action);

}  // namespace ui::dialog
