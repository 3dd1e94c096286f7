/*
 * Forwards the free launching functions to one process-wide ILauncher, a SystemLauncher made on
 * first use unless setLauncher puts another in its place. The settings folder is opened through
 * openFolder, so a replacement launcher receives that request too.
 */
#include "platform/Launch.h"

#include <QFileInfo>
#include <QSettings>

#include "config/InternalConfigManager.h"
#include "platform/SystemLauncher.h"

namespace platform {
namespace {

std::shared_ptr<ILauncher>& current() {
  static std::shared_ptr<ILauncher> launcher = std::make_shared<SystemLauncher>();
  return launcher;
}

}  // namespace

void startProcess(const QString& program, const QStringList& arguments) {
  launcher()->startProcess(program, arguments);
}

void openFolder(const QString& folder) {
  launcher()->openFolder(folder);
}

void openUrl(const QUrl& url) {
  launcher()->openUrl(url);
}

void openSettingsFolder() {
  openFolder(QFileInfo(config::InternalConfigManager::settings(false)->fileName()).absolutePath());
}

void startProcessInShell(const QString& program, const QStringList& arguments,
                         const QMap<QString, QString>& environment) {
  launcher()->startProcessInShell(program, arguments, environment);
}

std::shared_ptr<ILauncher> launcher() {
  return current();
}

std::shared_ptr<ILauncher> setLauncher(std::shared_ptr<ILauncher> launcher) {
  if (!launcher) launcher = std::make_shared<SystemLauncher>();
  // After the swap the parameter holds the former launcher, which is returned so that the caller
  // can put it back later.
  current().swap(launcher);
  return launcher;
}

}  // namespace platform
