// The farm's public password key, from its setting to the client library.

#include <gtest/gtest.h>

#include "ScopedConfigValue.h"
#include "ZxRsaPublicKey.h"
#include "config/Constants.h"
#include "util/PasswordKey.h"

namespace {

const QString kModulus = "9ae08951014a2be1a9dcf94ac645e26d00d6e6077cb29784569d2abdca19e34d";

// ZxRsaPublicKey holds the key statically, so it outlasts a test; setting both parts to empty
// strings clears it for whatever test runs next.
class PasswordKey : public testing::Test {
 protected:
  void TearDown() override { ZxRsaPublicKey::passwordkey(ZxString(), ZxString()); }
};

// The setting is split on whitespace: the spaces at both ends and the tab in the middle must not
// reach the modulus or exponent.
TEST_F(PasswordKey, SettingOfTwoHexWordsBecomesTheLibrarysKey) {
  kilntest::ScopedConfigValue key(config::constants::configKilnPasswordKey,
                                  "  " + kModulus + "\t10001 ");
  EXPECT_TRUE(util::applyPasswordKey());
  EXPECT_EQ(QString::fromUtf8(ZxRsaPublicKey::passwordmodulus().value()), kModulus);
  EXPECT_EQ(QString::fromUtf8(ZxRsaPublicKey::passwordexponent().value()), "10001");
  EXPECT_EQ(config::constants::configKilnPasswordKey.key, "KILN_PASSWORD_KEY");
  EXPECT_EQ(config::constants::configKilnPasswordKey.group, "Admin");
}

TEST_F(PasswordKey, AnythingElseLeavesNoKeyRatherThanHalfOfOne) {
  // A complete key is set first, so the empty parts below show that a refused setting clears the
  // old key.
  ZxRsaPublicKey::passwordkey(ZxString(kModulus.toLatin1().constData()), ZxString("10001"));
  // In turn: no words, one word, three words, and two words of which the second is not hex.
  for (const QString& bad : {QString(), kModulus, kModulus + " 10001 3", kModulus + " xyz"}) {
    kilntest::ScopedConfigValue key(config::constants::configKilnPasswordKey, bad);
    EXPECT_FALSE(util::applyPasswordKey()) << bad.toStdString();
    EXPECT_EQ(ZxRsaPublicKey::passwordmodulus().length(), 0) << bad.toStdString();
    EXPECT_EQ(ZxRsaPublicKey::passwordexponent().length(), 0) << bad.toStdString();
  }
}

}  // namespace
