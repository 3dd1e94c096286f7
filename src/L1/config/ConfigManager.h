#pragma once

#include <QMap>
#include <QMutex>
#include <QString>
#include <memory>

#include "config/IConfig.h"
#include "type/NonCopyable.h"

namespace config {

// The registry of live configuration entries by area and key. For now every entry is made on
// first use, in memory, holding the catalogue's default; the configuration subsystem gives the
// entries their back ends (settings file, central preferences) and registers them at start-up.
class ConfigManager : public type::NonCopyable {
 public:
  static std::shared_ptr<ConfigManager> me();

  std::shared_ptr<IConfig>& config(const type::ConfigDetail& detail);

 private:
  ConfigManager() = default;

  QMutex _lock;
  QMap<QString, QMap<QString, std::shared_ptr<IConfig>>> _configs;
};

}  // namespace config
