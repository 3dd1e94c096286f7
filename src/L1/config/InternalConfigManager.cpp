#include "config/InternalConfigManager.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "config/Constants.h"
#include "exception/EbzAssert.h"

namespace config {

InternalConfigManager::InternalConfigManager() {
  _settings.insert(
      constants::configInternalKilnUILogPath,
      QStringLiteral("%1/%2").arg(QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
                                  constants::configInternalKilnUILogName));
  // share/kiln beside the program's folder (/usr/local/bin -> /usr/local/share/kiln).
  const QString programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  _settings.insert(constants::configInternalKilnResourcesPath,
                   QDir::cleanPath(programFolder + QStringLiteral("/../share/kiln")));
}

std::shared_ptr<InternalConfigManager> InternalConfigManager::me() {
  static const std::shared_ptr<InternalConfigManager> instance(new InternalConfigManager);
  return instance;
}

QString InternalConfigManager::config(const QString& key) {
  const std::shared_ptr<InternalConfigManager> self = me();
  QReadLocker locker(&self->_lock);
  const auto found = self->_settings.constFind(key);
  EBZ_ASSERT(found != self->_settings.constEnd(),
             QStringLiteral("Invalid config requested '%1'").arg(key));
  return *found;
}

void InternalConfigManager::setConfig(const QString& key, const QString& value) {
  const std::shared_ptr<InternalConfigManager> self = me();
  QWriteLocker locker(&self->_lock);
  self->_settings.insert(key, value);
}

QString InternalConfigManager::supervisorAddress() {
  const std::shared_ptr<InternalConfigManager> self = me();
  QReadLocker locker(&self->_lock);
  return self->_supervisorAddress;
}

void InternalConfigManager::setSupervisorAddress(const QString& address) {
  const std::shared_ptr<InternalConfigManager> self = me();
  {
    QWriteLocker locker(&self->_lock);
    self->_supervisorAddress = address;
  }
  emit self->supervisorAddressUpdated(address);
}

}  // namespace config
