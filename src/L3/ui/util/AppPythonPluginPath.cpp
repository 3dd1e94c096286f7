#include "ui/util/AppPythonPluginPath.h"

#include <QDir>

#include "util/PythonContext.h"

namespace ui {

QString appPythonPluginPath() {
  // One root for every kind of plug-in: the one the embedded Python's search path names.
  return QDir(util::pluginsDirectory()).absolutePath();
}

QString appPythonPluginPath(const QString& programFolder) {
  QDir folder(programFolder);
  if (!folder.cdUp()) return QString();
  return folder.absoluteFilePath(QStringLiteral("share/kiln/plugins"));
}

}  // namespace ui
