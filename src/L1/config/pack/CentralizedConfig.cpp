#include "config/pack/CentralizedConfig.h"

#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "exception/MakeShared.h"

namespace config::pack {

int CentralizedConfig::cacheTimeoutInMsecs_ = constants::defaultCacheTimeout;

namespace {

type::ConfigDetail centralPrototypeDetail() {
  type::ConfigDetail detail;
  detail.area = constants::configInternalAreaName;
  detail.defaultValue = false;
  return detail;
}

}  // namespace

CentralizedConfig::CentralizedConfig() : IConfig(centralPrototypeDetail()) {}

CentralizedConfig::CentralizedConfig(const type::ConfigDetail& detail) : IConfig(detail) {
  if (detail.area.isEmpty()) return;
  setValid(false);
  InternalConfigManager::overrideSupportsCentralizedPreferences(false);
}

// Without a preference nothing is stored or read.
void CentralizedConfig::store_() {}

void CentralizedConfig::restore_() {}

void CentralizedConfig::reset_() {}

QString CentralizedConfig::type_() const {
  return constants::configCentralizedConfigTypeName;
}

std::shared_ptr<IConfig> CentralizedConfig::makeConfig_(const type::ConfigDetail& detail) const {
  return exception::makeShared<CentralizedConfig>(detail);
}

}  // namespace config::pack
