// Looks into every block handed back to the allocator while a password is being encrypted or
// decrypted: none may still hold the password, its hex digits or the words made from them.
// This binary replaces the allocation functions, so it is a binary of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "ZxLong.h"
#include "ZxRsaPrivateKey.h"
#include "ZxRsaPublicKey.h"

namespace {

constexpr size_t kHeader = 16;
constexpr int kMaxNeedles = 8;

struct Needle {
  char bytes[32];
  size_t length;
};

Needle g_needles[kMaxNeedles];
int g_needleCount = 0;
bool g_armed = false;
int g_leaks = 0;
int g_scanned = 0;

void* allocate(size_t n) {
  char* p = static_cast<char*>(std::malloc(n + kHeader));
  if (!p) throw std::bad_alloc();
  std::memcpy(p, &n, sizeof n);
  return p + kHeader;
}

void release(void* q) noexcept {
  if (!q) return;
  char* p = static_cast<char*>(q) - kHeader;
  if (g_armed) {
    size_t n;
    std::memcpy(&n, p, sizeof n);
    ++g_scanned;
    for (int i = 0; i < g_needleCount; ++i)
      if (memmem(q, n, g_needles[i].bytes, g_needles[i].length)) ++g_leaks;
  }
  std::free(p);
}

void addNeedle(const std::string& s) {
  ASSERT_LT(g_needleCount, kMaxNeedles);
  ASSERT_LE(s.size(), sizeof g_needles[0].bytes);
  std::memcpy(g_needles[g_needleCount].bytes, s.data(), s.size());
  g_needles[g_needleCount++].length = s.size();
}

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
  g_needleCount = 0;
  addNeedle(kPassword.substr(0, 8));
  addNeedle(kPassword.substr(8, 8));
  addNeedle(hexOf(kPassword.substr(0, 8), "0123456789abcdef"));
  addNeedle(hexOf(kPassword.substr(8, 8), "0123456789ABCDEF"));
  std::string reversed(kPassword.rbegin(), kPassword.rend());
  addNeedle(reversed.substr(0, 8));
  addNeedle(reversed.substr(8, 8));
}

void arm(bool reset = true) {
  if (reset) g_leaks = g_scanned = 0;
  g_armed = true;
}

void disarm() {
  g_armed = false;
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

void* operator new(size_t n) {
  return allocate(n);
}
void* operator new[](size_t n) {
  return allocate(n);
}
void operator delete(void* q) noexcept {
  release(q);
}
void operator delete[](void* q) noexcept {
  release(q);
}
void operator delete(void* q, size_t) noexcept {
  release(q);
}
void operator delete[](void* q, size_t) noexcept {
  release(q);
}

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
  g_needleCount = 0;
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
