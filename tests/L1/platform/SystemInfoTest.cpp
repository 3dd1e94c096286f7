#include <gtest/gtest.h>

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

}  // namespace
