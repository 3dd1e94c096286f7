#pragma once

// The settings file's entries as a test found them, put back by restore(): what the test stored
// through the registry does not reach the next one.

#include <QMap>
#include <QSettings>
#include <QVariant>

#include "config/InternalConfigManager.h"

namespace kilntest {

class ScopedSettingsFile {
 public:
  ScopedSettingsFile() {
    const auto settings = config::InternalConfigManager::settings();
    for (const QString& key : settings->allKeys()) _saved.insert(key, settings->value(key));
  }
  void restore() const {
    const auto settings = config::InternalConfigManager::settings();
    settings->clear();
    for (auto entry = _saved.cbegin(); entry != _saved.cend(); ++entry)
      settings->setValue(entry.key(), entry.value());
    settings->sync();
  }

 private:
  QMap<QString, QVariant> _saved;
};

}  // namespace kilntest
