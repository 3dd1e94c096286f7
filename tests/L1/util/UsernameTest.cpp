#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "util/Username.h"

namespace {

// The name is the account's, whatever USER and USERNAME claim.
TEST(Username, IsTheProcessAccountLowerCasedNotTheEnvironment) {
  const passwd* account = getpwuid(geteuid());
  ASSERT_NE(account, nullptr);
  qputenv("USER", "Mallory");
  qputenv("USERNAME", "Mallory");
  EXPECT_EQ(util::username(), QString::fromUtf8(account->pw_name).toLower());
  qunsetenv("USER");
  EXPECT_EQ(util::username(), QString::fromUtf8(account->pw_name).toLower());
}

}  // namespace
