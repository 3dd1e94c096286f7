#include "ui/util/AppPythonPluginPath.h"

#include <QCoreApplication>
#include <QDir>

namespace ui::util {

QString appPythonPluginPath() {
  return appPythonPluginPath(QCoreApplication::applicationDirPath());
}

QString appPythonPluginPath(const QString& programFolder) {
  QDir folder(programFolder);
  if (!folder.cdUp()) return QString();
  return folder.absoluteFilePath(QStringLiteral("Resources/plugins"));
}

}  // namespace ui::util
