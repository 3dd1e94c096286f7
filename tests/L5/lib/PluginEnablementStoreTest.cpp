// The registry's enablement against the real central store: a user's row of the enabled
// job plug-ins switches a plug-in off for that user only.

#include <gtest/gtest.h>

#include "PreferenceStoreTestEnv.h"
#include "plugin/PluginManager.h"
#include "util/Username.h"

namespace {

using kilntest::PgStoreTest;

class PgPluginEnablementTest : public PgStoreTest {};

TEST_F(PgPluginEnablementTest, UsersRowDisablesThePluginForThatUserOnly) {
  const QString key = QStringLiteral("UI_ENABLED_JOB_PLUGINS");
  define(key, QStringLiteral("stringmap"));
  const auto registry = std::make_shared<plugin::PluginManager>();
  EXPECT_TRUE(registry->enabled("menu", "job", "Kill")) << "no row: every plug-in";

  ASSERT_TRUE(PreferenceManager::setValueForUserPreference(
      record(key, "User Defaults", QVariantMap{{"Retry", false}}, "alice")));
  PreferenceManager::clearCache();
  EXPECT_TRUE(registry->enabled("menu", "job", "Retry")) << "another user's row";

  ASSERT_TRUE(PreferenceManager::setValueForUserPreference(
      record(key, "User Defaults", QVariantMap{{"Kill", false}}, util::username())));
  PreferenceManager::clearCache();
  EXPECT_FALSE(registry->enabled("menu", "job", "Kill"));
  EXPECT_TRUE(registry->enabled("menu", "job", "Retry"));
  EXPECT_TRUE(registry->enabled("menu", "host", "Kill")) << "the row of its own context only";
}

}  // namespace
