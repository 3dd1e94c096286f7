#pragma once

// The main window saves its state whenever it goes: tests that restore a state start from none.

#include <QSettings>

#include "config/InternalConfigManager.h"

namespace kilntest {

inline void clearWindowState() {
  const auto settings = config::InternalConfigManager::settings();
  for (const QString& key : settings->childKeys()) {
    if (key.startsWith(QLatin1String("STATE_")) || key == QLatin1String("CUSTOM_DOCK_GEOMETRIES"))
      settings->remove(key);
  }
}

}  // namespace kilntest
