#pragma once

#include <QString>

#include "util/python/PythonQtObjectPtr.h"

// Python contexts: modules prepared so that each sees the application's import path, the
// standard imports, the application's classes, the farm's package zx pointed at the supervisor
// in use, and the namespace object kilnui. Made and used on the GUI thread.
namespace util {

// The interpreter's main module, prepared on the first call.
PythonQtObjectPtr getMainKilnPythonContext();
// A new module of its own, prepared at once; it lives while a holder keeps it.
PythonQtObjectPtr createNewKilnPythonContext();
// Runs in the context every file whose path ends in ".py" under the plug-ins folder's
// subdirectory (sub-folders too), in order of their paths; a file that does not open is logged,
// one that others could change (util::codeChangeableByOthers) is skipped with a warning.
void loadPythonFilesFromStandardDirectory(PythonQtObjectPtr context, const QString& subdirectory);

// Runs the preparation in a context; each step that fails prints its traceback and the next
// step runs.
void initializeKilnPythonContext(const PythonQtObjectPtr& context);
// share/kiln beside the program's folder (a process setting), and its "plugins" folder.
QString resourcesDirectory();
QString pluginsDirectory();

}  // namespace util
