#pragma once

#include <QString>

namespace ui::util {

// The built-in plug-in root: "Resources/plugins" in the parent of the program's folder, as an
// absolute path; empty when that parent cannot be entered. The folder need not exist.
QString appPythonPluginPath();
// The same for a program in the given folder.
QString appPythonPluginPath(const QString& programFolder);

}  // namespace ui::util
