#pragma once

#include <memory>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/impl/MemoryConfig.h"

namespace kilntest {

// The administrator flag is read from the farm at each read: a test puts an entry of its own
// value in its place while alive.
class ScopedAdministrator {
 public:
  explicit ScopedAdministrator(bool admin)
      : _slot(config::ConfigManager::config(config::constants::configKilnIsAdmin)), _saved(_slot) {
    _slot = std::make_shared<config::impl::MemoryConfig>(config::constants::configKilnIsAdmin);
    _slot->setValue(admin, true);
  }
  ~ScopedAdministrator() {
    config::ConfigManager::catalog()[config::constants::configKilnIsAdmin.area]
                                    [config::constants::configKilnIsAdmin.key] = _saved;
  }
  ScopedAdministrator(const ScopedAdministrator&) = delete;
  ScopedAdministrator& operator=(const ScopedAdministrator&) = delete;

  // Changes the flag while the scope lasts.
  void set(bool admin) { _slot->setValue(admin, true); }

 private:
  std::shared_ptr<config::IConfig>& _slot;
  std::shared_ptr<config::IConfig> _saved;
};

}  // namespace kilntest
