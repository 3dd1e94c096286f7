#pragma once

// The central preference store against the shared PostgreSQL cluster: fresh tables, the store
// connecting as the administrator role "prefs", central preferences on, and the store built
// anew for every test.

#include <gtest/gtest.h>

#include "PreferenceDatabase.h"
#include "config/ConfigManager.h"
#include "config/InternalConfigManager.h"
#include "lib/PreferenceManager.h"
#include "zxsettings.h"

namespace kilntest {

// Asks the supervisor on 127.0.0.1, one that does not answer or one without flags, so central
// preferences are on (the configuration registry is left as it is).
inline void centralOn() {
  zxsetsupervisor("127.0.0.1");
  // The question waits for the answer with events running: an earlier registry's
  // synchronisation step must not meet central preferences on in this test's tables.
  config::ConfigManager::cancelSynchronise();
  config::InternalConfigManager::forgetSupervisorInformation();
  config::InternalConfigManager::me()->initializeSupervisorInformation();
  ASSERT_TRUE(config::InternalConfigManager::supportsCentralizedPreferences());
}

// Fresh tables, the store built anew connecting as "prefs", central preferences on.
inline void startPreferenceStore() {
  ASSERT_EQ(PreferenceDatabase::prepare(), "");
  PreferenceDatabase::useDatabaseAs(QStringLiteral("prefs"));
  PreferenceManager::installAsConfigStore();
  PreferenceManager::release();
  centralOn();
  // Switching central preferences on rebuilt the registry; its later synchronisation would
  // define and seed entries in this test's fresh tables.
  config::ConfigManager::cancelSynchronise();
}

class PgStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    KILN_REQUIRE_POSTGRES();
    startPreferenceStore();
  }
  void TearDown() override { PreferenceManager::release(); }

  static void centralOn() { kilntest::centralOn(); }

  static QString rows(const QString& sql) { return PostgresCluster::get()->query(sql); }
  static QString run(const QString& sql) { return PostgresCluster::get()->run(sql); }

  // A definition of the key with the type name, made as the owner.
  static void define(const QString& key, const QString& type = QStringLiteral("text")) {
    ASSERT_EQ(run(QStringLiteral("insert into prefs.preferences (key, type) select '%1', id from "
                                 "prefs.types where name = '%2'")
                      .arg(key, type)),
              "");
    PreferenceManager::clearCache();
  }

  static std::shared_ptr<preference::Preference> record(const QString& key, const QString& level,
                                                        const QVariant& value, const QString& user,
                                                        bool mandated = false) {
    return std::make_shared<preference::Preference>(key, QStringLiteral("text"), level, value, user,
                                                    0, mandated, 0);
  }
};

}  // namespace kilntest
