#pragma once

#include "config/IConfig.h"

namespace config::pack {

// An entry kept in the central preference store as the login user's preference of its key.
// The store does not exist yet: an entry made for a catalogue entry finds no preference, is
// invalid, and reports the store unusable, which switches central preferences off and rebuilds
// the registry with local entries (as the store itself will when it cannot connect).
class CentralizedConfig : public IConfig {
  Q_OBJECT

 public:
  // The registry's prototype: area "Internal", no key.
  CentralizedConfig();
  explicit CentralizedConfig(const type::ConfigDetail& detail);

  // Milliseconds a read value is kept before the preference is read again.
  static int cacheTimeoutInMsecs_;

 protected:
  void store_() override;
  void restore_() override;
  void reset_() override;
  QString type_() const override;
  std::shared_ptr<IConfig> makeConfig_(const type::ConfigDetail& detail) const override;
};

}  // namespace config::pack
