#pragma once

#include <QString>

namespace ui {

// The built-in plug-in root of menus, panels, submission forms and themes: the folder "plugins"
// of the application's resources (share/kiln beside the program's folder), as an absolute path.
// The folder need not exist.
QString appPythonPluginPath();
// The same for a program in the given folder: "share/kiln/plugins" in the folder's parent;
// empty when that parent cannot be entered.
QString appPythonPluginPath(const QString& programFolder);

}  // namespace ui
