#include <gtest/gtest.h>

#include <string>

#include "CommaLocale.h"
#include "OwnProcess.h"
#include "ZxString.h"

// The application object sets the process locale from the environment; under a decimal-comma
// locale the farm library's number texts are still those of the C locale.
TEST(LibraryNumbers, KeepThePointUnderTheLocaleTheApplicationTookFromTheEnvironment) {
  const zxtest::CommaLocaleName& comma = zxtest::commaLocale();
  ASSERT_FALSE(comma.name.empty()) << "no decimal-comma locale could be had";
  zxtest::ScopedEnv env;
  env.set("LC_ALL", comma.name);
  if (!comma.locpath.empty()) env.set("LOCPATH", comma.locpath);
  kilntest::inOwnProcess([] {
    ASSERT_EQ(zxtest::decimalPoint(), ",");  // what the application object left in force
    EXPECT_EQ(std::string(ZxString(1.5f).value()), "1.500000");
    EXPECT_EQ(ZxString("8.1").floatvalue(), 8.1f);
  });
}
