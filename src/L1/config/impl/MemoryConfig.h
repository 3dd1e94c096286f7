#pragma once

#include "config/IConfig.h"

namespace config::impl {

// An entry whose value lives in the object only, for the length of the process.
class MemoryConfig : public IConfig {
  Q_OBJECT

 public:
  explicit MemoryConfig(const type::ConfigDetail& detail);

 protected:
  void store_() override;
  void restore_() override;
  void reset_() override;
  QString type_() const override;
  std::shared_ptr<IConfig> makeConfig_(const type::ConfigDetail& detail) const override;

 private:
  QVariant _default;
};

}  // namespace config::impl
