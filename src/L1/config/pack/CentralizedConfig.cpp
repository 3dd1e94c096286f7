/*
 * Stores, reads and resets nothing. Making an entry with a key marks it invalid and turns support
 * for central preferences off; the prototype's empty key skips both steps.
 */
#include "config/pack/CentralizedConfig.h"

#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "exception/MakeShared.h"

namespace config::pack {

// One value shared by all entries, and publicly writable.
int CentralizedConfig::cacheTimeoutInMsecs_ = constants::defaultCacheTimeout;

CentralizedConfig::CentralizedConfig() : CentralizedConfig(prototypeDetail()) {}

CentralizedConfig::CentralizedConfig(const type::ConfigDetail& detail) : IConfig(detail) {
  if (detail.key.isEmpty()) return;  // the prototype looks nothing up
  // Done before the override, so the entry is already invalid when the registry is rebuilt.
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
