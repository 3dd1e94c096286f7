// Looks into every block handed back to the allocator while a password is being encrypted or
// decrypted: none may still hold the password, its hex digits or the words made from them.
// This binary replaces the allocation functions, so it is a binary of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "ZxHeapWatch.h"
#include "ZxLong.h"
#include "ZxRsaPrivateKey.h"
#include "ZxRsaPublicKey.h"

namespace {

using namespace zxheap;

std::string hexOf(const std::string& bytes, const char* digits) {
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// A 16-byte password: its text, both hex spellings, and the block as it lies in memory as
// little-endian words (the block reversed).
const std::string kPassword = "S3cr\xe9t-p4ss\xfcw0rd";

void watchPassword() {
  clearNeedles();
  addNeedle(kPassword.substr(0, 8));
  addNeedle(kPassword.substr(8, 8));
  addNeedle(hexOf(kPassword.substr(0, 8), "0123456789abcdef"));
  addNeedle(hexOf(kPassword.substr(8, 8), "0123456789ABCDEF"));
  std::string reversed(kPassword.rbegin(), kPassword.rend());
  addNeedle(reversed.substr(0, 8));
  addNeedle(reversed.substr(8, 8));
}

ZxString password() {
  return ZxString(kPassword.data(), static_cast<int>(kPassword.size()));
}

ZxRsaPrivateKey& createdKey() {
  static ZxRsaPrivateKey* key = [] {
    auto* k = new ZxRsaPrivateKey;
    k->create(ZxString("first seed text!"), ZxString("second seed, 16b"));
    return k;
  }();
  return *key;
}

}  // namespace

TEST(ZxRsaWipe, TheWatchSeesAnUnwipedCopy) {
  watchPassword();
  ZxString pw = password();
  arm();
  { ZxString copy(pw); }  // an ordinary string keeps its bytes when freed
  disarm();
  EXPECT_GT(g_leaks, 0);
}

TEST(ZxRsaWipe, EncryptLeavesNoPasswordInFreedMemory) {
  watchPassword();
  ZxRsaPublicKey key;
  key.modulus = createdKey().modulus;
  key.exponent = createdKey().exponent;
  ZxString pw = password();
  ZxString cipher;
  arm();
  cipher = key.encrypt(pw);
  disarm();
  EXPECT_EQ(cipher.length(), 64);
  EXPECT_GT(g_scanned, 0);
  EXPECT_EQ(g_leaks, 0);
}

TEST(ZxRsaWipe, DecryptLeavesNoPasswordInFreedMemory) {
  watchPassword();
  ZxRsaPublicKey key;
  key.modulus = createdKey().modulus;
  key.exponent = createdKey().exponent;
  ZxString cipher = key.encrypt(password());
  std::string decrypted;
  arm();
  {
    ZxString plain = createdKey().decrypt(cipher);
    disarm();
    decrypted.assign(plain.value(), static_cast<size_t>(plain.length()));
    EXPECT_TRUE(plain.secure());
    arm(false);
  }
  disarm();
  EXPECT_EQ(decrypted, kPassword);
  EXPECT_GT(g_scanned, 0);
  EXPECT_EQ(g_leaks, 0);
}

TEST(ZxRsaWipe, WordArraysAreZeroedOnGrowthClearAndDestruction) {
  const std::uint32_t words[] = {0x5ec2e7a1u, 0x0ddba11cu};
  clearNeedles();
  addNeedle(std::string(reinterpret_cast<const char*>(&words[0]), 4));
  addNeedle(std::string(reinterpret_cast<const char*>(&words[1]), 4));
  arm();
  {
    ZxUnit u;
    u.set(0, words[0]);
    u.set(1, words[1]);
    u.set(9, 1);  // grows: the old array goes back
    u.set(2, words[0]);
    u.clear();
    u.reserve(40);  // the cleared array goes back
    u.set(3, words[1]);
  }  // and the last one on destruction
  disarm();
  EXPECT_GE(g_scanned, 3);
  EXPECT_EQ(g_leaks, 0);
}
