#include "config/ConfigManager.h"

#include "config/pack/MemoryConfig.h"
#include "exception/EbzAssert.h"
#include "exception/MakeShared.h"

namespace config {

std::shared_ptr<ConfigManager> ConfigManager::me() {
  static const std::shared_ptr<ConfigManager> instance(new ConfigManager);
  return instance;
}

std::shared_ptr<IConfig>& ConfigManager::config(const type::ConfigDetail& detail) {
  QMutexLocker locker(&_lock);
  std::shared_ptr<IConfig>& entry = _configs[detail.area][detail.key];
  if (!entry && !detail.defaultValue.isNull()) {
    entry = exception::makeShared<pack::MemoryConfig>(detail);
    entry->setValue(detail.defaultValue);
  }
  EBZ_ASSERT(entry != nullptr,
             QStringLiteral("Config not registered: %1::%2").arg(detail.area, detail.key));
  return entry;
}

}  // namespace config
