#pragma once

// The configuration against the simulated farm, from an empty settings file, with central
// preferences switched on or off by the supervisor's flags and the registry rebuilt.

#include <QSettings>

#include "KilnFarmTest.h"
#include "config/ConfigManager.h"
#include "config/InternalConfigManager.h"

namespace kilntest {

class ConfigTest : public FarmTest {
 protected:
  void SetUp() override {
    FarmTest::SetUp();
    config::ConfigManager::me();  // built on this thread, as the start-up does on the GUI thread
    config::InternalConfigManager::settings()->clear();
  }

  // A rebuilt registry's synchronisation step must not run in the next test's waits.
  void TearDown() override {
    config::ConfigManager::cancelSynchronise();
    FarmTest::TearDown();
  }

  // Asks the farm's flags as a new process would: 262144 turns central preferences off.
  void askSupervisor(const char* flags) {
    options.supervisorFlags = flags;
    restart();
    // A new process has no synchronisation step of an earlier registry pending.
    config::ConfigManager::cancelSynchronise();
    config::InternalConfigManager::forgetSupervisorInformation();
    config::InternalConfigManager::me()->initializeSupervisorInformation();
  }

  // A registry of local entries.
  void localRegistry() {
    askSupervisor("262144");
    config::ConfigManager::reset();
  }

  static QString typeOf(const type::ConfigDetail& detail) {
    return config::ConfigManager::contains(detail) ? config::ConfigManager::config(detail)->type()
                                                   : QStringLiteral("<none>");
  }
};

}  // namespace kilntest
