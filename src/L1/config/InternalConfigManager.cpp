#include "config/InternalConfigManager.h"

#include <QStandardPaths>

#include "config/Constants.h"
#include "exception/EbzAssert.h"

namespace config {

InternalConfigManager::InternalConfigManager() {
  _settings.insert(
      constants::configInternalKilnUILogPath,
      QStringLiteral("%1/%2").arg(QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
                                  constants::configInternalKilnUILogName));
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

}  // namespace config
