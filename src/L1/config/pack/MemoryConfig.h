#pragma once

#include "config/IConfig.h"

namespace config::pack {

// An entry whose value lives in memory only, for the length of the process.
class MemoryConfig : public IConfig {
  Q_OBJECT

 public:
  explicit MemoryConfig(const type::ConfigDetail& detail);

 protected:
  void store_() override;
  void restore_() override;
};

}  // namespace config::pack
