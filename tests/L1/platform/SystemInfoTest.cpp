/*
 * Checks the fixed values SystemInfo gives on Linux and the one path that follows a configuration
 * setting. That setting is shared by the whole process, so the second test puts the old value back
 * and the tests can run in either order.
 */
#include <gtest/gtest.h>

#include "config/InternalConfigManager.h"
#include "platform/SystemInfo.h"

namespace {

using platform::SystemInfo;

TEST(SystemInfo, LinuxValues) {
  EXPECT_EQ(SystemInfo::os(), QStringLiteral("Linux"));
  EXPECT_TRUE(SystemInfo::isUnix());
  EXPECT_TRUE(SystemInfo::executablesFilter().isEmpty());
  EXPECT_EQ(SystemInfo::applicationsPath(), QStringLiteral("/usr/bin"));
  EXPECT_EQ(SystemInfo::databaseScriptLocation(),
            QStringLiteral("/opt/ebz/kiln/utils/database_checks.py"));
  EXPECT_EQ(SystemInfo::defaultKilnLogPath(), QStringLiteral("/var/log"));
  EXPECT_EQ(SystemInfo::terminalCommand(),
            (QStringList{QStringLiteral("x-terminal-emulator"), QStringLiteral("-e")}));
  EXPECT_EQ(SystemInfo::folderOpener(), QStringLiteral("xdg-open"));
}

// The check script is where its process setting says, the installation's place by default.
TEST(SystemInfo, DatabaseScriptLocationFollowsItsSetting) {
  using config::InternalConfigManager;
  const QString& key = SystemInfo::databaseScriptSetting();
  const QString before = InternalConfigManager::config(key);
  InternalConfigManager::setConfig(key, QStringLiteral("/run/farm/checks.py"));
  EXPECT_EQ(SystemInfo::databaseScriptLocation(), QStringLiteral("/run/farm/checks.py"));
  // The check above is non-fatal, so this line is reached even when it fails and the changed path
  // does not leak into other tests.
  InternalConfigManager::setConfig(key, before);
  EXPECT_EQ(SystemInfo::databaseScriptLocation(), before);
}

}  // namespace
