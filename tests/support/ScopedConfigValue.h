#pragma once

#include <QVariant>

#include "config/ConfigManager.h"

namespace kilntest {

// Sets a configuration entry while alive and puts the old value back afterwards, quietly.
class ScopedConfigValue {
 public:
  ScopedConfigValue(const type::ConfigDetail& detail, const QVariant& value)
      : _entry(config::ConfigManager::me()->config(detail)), _saved(_entry->value()) {
    _entry->setValue(value, true);
  }
  ~ScopedConfigValue() { _entry->setValue(_saved, true); }
  ScopedConfigValue(const ScopedConfigValue&) = delete;
  ScopedConfigValue& operator=(const ScopedConfigValue&) = delete;

 private:
  std::shared_ptr<config::IConfig> _entry;
  QVariant _saved;
};

}  // namespace kilntest
