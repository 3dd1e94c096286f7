/*
 * Compares the user name with the password database entry of the effective user id, lower-cased,
 * while the environment says otherwise.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "util/Username.h"

namespace {

// The name is the account's, whatever USER and USERNAME claim.
TEST(Username, IsTheProcessAccountLowerCasedNotTheEnvironment) {
  const passwd* account = getpwuid(geteuid());
  ASSERT_NE(account, nullptr);
  const QString expected = QString::fromUtf8(account->pw_name).toLower();
  const QByteArray user = qgetenv("USER"), name = qgetenv("USERNAME");
  qputenv("USER", "Mallory");
  qputenv("USERNAME", "Mallory");
  EXPECT_EQ(util::username(), expected);
  // With USER gone, USERNAME still claims another name, so it is no fallback either.
  qunsetenv("USER");
  EXPECT_EQ(util::username(), expected);
  qputenv("USER", user);
  qputenv("USERNAME", name);
}

}  // namespace
