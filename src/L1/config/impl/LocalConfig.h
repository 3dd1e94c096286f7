#pragma once

#include "config/IConfig.h"

namespace config::impl {

// An entry whose value lives in the per-user settings file under the entry's key alone. The
// settings are opened for each read and write. In the no-state mode (unless a settings file is
// named) reads give the default.
class LocalConfig : public IConfig {
  Q_OBJECT

 public:
  // The registry's prototype: area "Internal", no key; it stores and reads nothing.
  LocalConfig();
  // Writes the default to the settings when they lack the key.
  explicit LocalConfig(const type::ConfigDetail& detail);

  void storeLocalConfig();

 protected:
  void store_() override;
  void restore_() override;
  void reset_() override;
  QString type_() const override;
  std::shared_ptr<IConfig> makeConfig_(const type::ConfigDetail& detail) const override;
};

}  // namespace config::impl
