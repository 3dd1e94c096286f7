/*
 * Checks the cipher text format of ZxRsaPublicKey, its values against a Python computation, the
 * moduli it refuses and the static password key. A text is cut into 16-byte blocks, each padded on
 * the right with zero bytes, raised to the exponent and written as 64 lower-case hex digits. Most
 * tests use one fixed key; the password key tests share static state and therefore run under a
 * fixture that resets it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunPython.h"
#include "ZxRsaPublicKey.h"

namespace {

// A 256-bit test key made for these tests only (n = p * q, both 128-bit primes).
const char* const kModulus = "e89027ff040bb8ad7250bac60b6f8ab88a178bc84922d89f07fd817afbad6a0f";
const char* const kExponent = "00010001";

std::string str(const ZxString& s) {
  return std::string(s.value(), static_cast<size_t>(s.length()));
}

ZxString zx(const std::string& s) {
  return ZxString(s.data(), static_cast<int>(s.size()));
}

std::string hexOf(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    out += "0123456789abcdef"[c >> 4];
    out += "0123456789abcdef"[c & 15];
  }
  return out;
}

// The exponent can be replaced while the modulus stays, which the layout test uses to switch the
// arithmetic off.
ZxRsaPublicKey testKey(const char* exponent = kExponent) {
  ZxRsaPublicKey key;
  key.modulus.hex(kModulus);
  key.exponent.hex(exponent);
  return key;
}

// The cipher text as an independent implementation computes it.
std::string pythonCipher(const std::string& text) {
  std::string out;
  bool ok = runPython(
      "import sys\n"
      "n, e = int(sys.argv[1], 16), int(sys.argv[2], 16)\n"
      "t = bytes.fromhex(sys.argv[3])\n"
      "out = ''\n"
      "for i in range(0, len(t), 16):\n"
      "    m = int.from_bytes(t[i:i + 16].ljust(16, bytes(1)), 'big')\n"
      "    out += '%064x' % pow(m, e, n)\n"
      "print(out)\n",
      {kModulus, kExponent, hexOf(text)}, out);
  // EXPECT is used because ASSERT contains a plain return and does not compile in a function that
  // returns a value. If Python fails, the caller still gets whatever is in out and its comparison
  // reports it.
  EXPECT_TRUE(ok);
  return out;
}

// The lengths sit around the block size: 1, 7, 16, 17, 15 and 48 bytes, which make one, two or
// three blocks. The list is built on first use and shared afterwards.
const std::vector<std::string>& sampleTexts() {
  static const std::vector<std::string> texts = {
      "a",
      "hunter2",
      "exactly16bytes!!",
      "seventeen bytes!!",
      "\xe9t\xe9 \xfc\xff\x80 Latin-1",
      "a rather longer password that spans three blocks",
  };
  return texts;
}

class PasswordKeySetting : public ::testing::Test {
 protected:
  // The key set by passwordkey() belongs to the class, not to an object, so without this reset it
  // would carry over into the next test and NoKeyUntilSet would depend on test order.
  void TearDown() override { ZxRsaPublicKey::passwordkey("", ""); }
};

}  // namespace

TEST(ZxRsaPublicKeyFormat, BlocksLaidOutAsPaddedHex) {
  // With exponent 1 the cipher of a block is the block itself: the layout shows through.
  ZxRsaPublicKey key = testKey("00000001");
  // A block fills the lower 32 of the 64 digits, starting from their left: 32 zeros, then 4142 for
  // "AB", then 28 zeros for the 14 padding bytes. In the longer text the 17th byte, X, opens a
  // second block as 58.
  EXPECT_EQ(str(key.encrypt(ZxString("AB"))), std::string(32, '0') + "4142" + std::string(28, '0'));
  EXPECT_EQ(str(key.encrypt(ZxString("0123456789abcdefX"))),
            std::string(32, '0') + "30313233343536373839616263646566" + std::string(32, '0') +
                "58" + std::string(30, '0'));
  // Bytes from 0x80 must enter the number as unsigned values. Sign extension would spoil the
  // digits to their left.
  EXPECT_EQ(str(key.encrypt(zx("\xff\x80\x01"))),
            std::string(32, '0') + "ff8001" + std::string(26, '0'));
}

TEST(ZxRsaPublicKeyFormat, SixtyFourDigitsPerBlock) {
  ZxRsaPublicKey key = testKey();
  // Digits are 64 for each started block: 16 bytes still fit into one, 17 need a second, 33 a
  // third, and an empty text yields nothing.
  const struct {
    int bytes;
    int digits;
  } cases[] = {{0, 0}, {1, 64}, {15, 64}, {16, 64}, {17, 128}, {32, 128}, {33, 192}};
  for (const auto& c : cases) {
    ZxString cipher = key.encrypt(zx(std::string(static_cast<size_t>(c.bytes), 'p')));
    EXPECT_EQ(cipher.length(), c.digits) << c.bytes;
    for (int i = 0; i < cipher.length(); ++i) {
      char d = cipher.get(i);
      EXPECT_TRUE((d >= '0' && d <= '9') || (d >= 'a' && d <= 'f')) << d;
    }
  }
}

TEST(ZxRsaPublicKeyCipher, MatchesPythonKnownAnswers) {
  ZxRsaPublicKey key = testKey();
  for (const std::string& t : sampleTexts()) {
    std::string ours = str(key.encrypt(zx(t)));
    EXPECT_EQ(ours, pythonCipher(t)) << t;
    EXPECT_EQ(ours, str(key.encrypt(zx(t)))) << "no random padding";
  }
}

TEST(ZxRsaPublicKeyCipher, NumberFormIsModularExponent) {
  ZxRsaPublicKey key = testKey();
  ZxLong m;
  m.hex("41420000000000000000000000000000");  // "AB" and 14 zero bytes
  // The first byte of a text is the most significant one of its block, so the text form and the
  // number form must agree digit for digit.
  EXPECT_EQ(str(key.encrypt(ZxString("AB"))), str(key.encrypt(m).stringvalue()));
}

TEST(ZxRsaPublicKeyCipher, RefusesModuliThatCannotCarryABlock) {
  // A usable modulus is odd, larger than any 16-byte block and small enough for 64 digits. The
  // 128-bit value fails because a block of sixteen 0xff bytes would exceed it. A refusal shows as
  // an empty cipher text.
  const char* moduli[] = {
      "0",                                                                 // no key
      "e89027ff040bb8ad7250bac60b6f8ab88a178bc84922d89f07fd817afbad6a10",  // even
      "ffffffffffffffffffffffffffffff61",  // 128 bits: a block may exceed it
      "1e89027ff040bb8ad7250bac60b6f8ab88a178bc84922d89f07fd817afbad6a0f",  // 257 bits
  };
  for (const char* m : moduli) {
    ZxRsaPublicKey key;
    key.modulus.hex(m);
    key.exponent.hex(kExponent);
    EXPECT_EQ(key.encrypt(ZxString("secret")).length(), 0) << m;
  }
  // The smallest usable modulus is just above 2^128.
  ZxRsaPublicKey key;
  key.modulus.hex("100000000000000000000000000000001");
  key.exponent.hex("1");
  // The result is still 64 digits although the modulus has 33: the width is fixed and does not
  // follow the key.
  EXPECT_EQ(key.encrypt(ZxString("secret")).length(), 64);
}

TEST_F(PasswordKeySetting, NoKeyUntilSet) {
  ZxRsaPublicKey key;
  EXPECT_FALSE(key.usepasswordkey());
  EXPECT_TRUE(key.modulus.is_zero());
  EXPECT_EQ(key.encrypt(ZxString("secret")).length(), 0);
  ZxRsaPublicKey::passwordkey(kModulus, "");  // half a key is no key
  EXPECT_FALSE(key.usepasswordkey());
}

TEST_F(PasswordKeySetting, EncryptsWithTheSetKey) {
  ZxRsaPublicKey::passwordkey(kModulus, kExponent);
  // The setting is returned as the text that was given, leading zeros of the exponent included.
  // Once loaded into a key it is a number, so 00010001 compares equal to 0x10001.
  EXPECT_EQ(str(ZxRsaPublicKey::passwordmodulus()), kModulus);
  EXPECT_EQ(str(ZxRsaPublicKey::passwordexponent()), kExponent);
  ZxRsaPublicKey key;
  ASSERT_TRUE(key.usepasswordkey());
  EXPECT_TRUE(key.exponent == ZxLong(0x10001u));
  EXPECT_EQ(str(key.encrypt(ZxString("hunter2"))), pythonCipher("hunter2"));
}
