#pragma once

#include <QString>

namespace ui {

// The user's desktop folder, or the home folder where the desktop one does not exist: a file
// dialog started in a folder that does not exist proposes that folder's name as the file name.
QString desktopFolder();

}  // namespace ui
