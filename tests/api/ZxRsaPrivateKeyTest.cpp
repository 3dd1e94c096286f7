/*
 * Checks prime search, key creation and decryption of ZxRsaPrivateKey, mainly against Python
 * scripts that compute the same values independently. Texts cross into Python as hex digits and
 * numbers come back as lines of hex, which the helpers bring into one form before comparing.
 * Decryption is tested with a fixed key, whose four fields are set directly, and with a key made
 * by create(), whose public half encrypts the texts that are then read back.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "RunPython.h"
#include "ZxRsaPrivateKey.h"
#include "ZxRsaPublicKey.h"

namespace {

// A 256-bit test key made for these tests only.
const char* const kP = "e954cac80ca84ac850eff308cf8f95c3";
// kP is smaller than kQ (e9... against ff...), which matches the order that create() is expected
// to leave in a key.
const char* const kQ = "ff2842a92f183ef5fe2f8978f5a279c5";
const char* const kModulus = "e89027ff040bb8ad7250bac60b6f8ab88a178bc84922d89f07fd817afbad6a0f";
const char* const kExponent = "00010001";

// The length is passed explicitly, so zero bytes inside a text survive the conversion instead of
// ending it. The same holds for zx() in the other direction.
std::string str(const ZxString& s) {
  return std::string(s.value(), static_cast<size_t>(s.length()));
}

ZxString zx(const std::string& s) {
  return ZxString(s.data(), static_cast<int>(s.size()));
}

std::string hexOf(const std::string& bytes) {
  std::string out;
  // The loop variable is unsigned so that bytes from 0x80 do not become negative indexes: 0xe9
  // gives 14 and 9, hence "e9".
  for (unsigned char c : bytes) {
    out += "0123456789abcdef"[c >> 4];
    out += "0123456789abcdef"[c & 15];
  }
  return out;
}

// Signed hex without leading zeros.
std::string plain(const ZxLong& v) {
  // Python's %x prints no leading zeros, so they are stripped here: 00010001 becomes 10001. A
  // value of nothing but zeros would leave an empty string, so it is returned as "0".
  std::string t = str(v.stringvalue());
  size_t nz = t.find_first_not_of('0');
  return nz == std::string::npos ? "0" : t.substr(nz);
}

ZxRsaPrivateKey testKey() {
  ZxRsaPrivateKey key;
  key.p.hex(kP);
  key.q.hex(kQ);
  key.modulus.hex(kModulus);
  key.exponent.hex(kExponent);
  return key;
}

// Copies the modulus and exponent, so texts can be encrypted without handing over p and q.
ZxRsaPublicKey publicHalf(const ZxRsaPrivateKey& key) {
  ZxRsaPublicKey pub;
  pub.modulus = key.modulus;
  pub.exponent = key.exponent;
  return pub;
}

// Shared start of the scripts; callers append their own lines and rely on sys and math being
// imported here. probable() is a Miller-Rabin test with 13 fixed bases: n - 1 is split into d *
// 2^s, and n is rejected if some base fails to reach 1 or n - 1. The inner else belongs to the for
// loop and runs when no break happened. next_prime() skips everything up to 1223, because the
// search under test never returns a table prime.
const char* const kPythonPrimes =
    "import sys, math\n"
    "def probable(n):\n"
    "    if n < 2:\n"
    "        return False\n"
    "    d, s = n - 1, 0\n"
    "    while d % 2 == 0:\n"
    "        d, s = d // 2, s + 1\n"
    "    for a in (2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41):\n"
    "        if n % a == 0:\n"
    "            return n == a\n"
    "        x = pow(a, d, n)\n"
    "        if x in (1, n - 1):\n"
    "            continue\n"
    "        for _ in range(s - 1):\n"
    "            x = x * x % n\n"
    "            if x == n - 1:\n"
    "                break\n"
    "        else:\n"
    "            return False\n"
    "    return True\n"
    "def next_prime(x):\n"
    "    while x <= 1223 or not probable(x):\n"
    "        x += 1\n"
    "    return x\n";

}  // namespace

// ---- prime search ----

TEST(ZxRsaPrimes, TableHoldsTheFirst200Primes) {
  prime_factory f;
  EXPECT_EQ(f.count(), 200);
  EXPECT_EQ(f.prime(0), 2u);
  EXPECT_EQ(f.prime(1), 3u);
  EXPECT_EQ(f.prime(24), 97u);
  EXPECT_EQ(f.prime(199), 1223u);
  // Valid indexes are 0 to 199; the first one past the end yields 0 rather than reading beyond the
  // table.
  EXPECT_EQ(f.prime(200), 0u);
}

TEST(ZxRsaPrimes, FindPrimeAdvancesItsArgument) {
  prime_factory f;
  // A start that is already prime is returned unchanged, as 1231 is. From 1224 the search passes
  // 1225 (5 * 5 * 7 * 7), 1226, 1227 (3 * 409) and 1228 and stops at 1229. The same number serves
  // as answer for a start of 2, being the first prime above the table.
  const struct {
    std::uint32_t from, prime;
  } cases[] = {
      {1230, 1231},       {1231, 1231}, {1224, 1229},
      {1232, 1237},       {2, 1229},  // the table primes are sieved out with their multiples
      {1000000, 1000003},
  };
  for (const auto& c : cases) {
    ZxLong x(c.from);
    ZxLong p = f.find_prime(x);
    EXPECT_EQ(static_cast<std::uint32_t>(p), c.prime) << c.from;
    // The argument is moved to the prime as well, so a caller that needs the starting value must
    // keep its own copy.
    EXPECT_EQ(static_cast<std::uint32_t>(x), c.prime) << c.from;
  }
}

TEST(ZxRsaPrimes, WideSearchMatchesPython) {
  // Two starts are 128 bits wide and the third is 137 bits, so carries between machine words and a
  // width beyond one key half are both exercised.
  const std::vector<std::string> starts = {
      "e954cac80ca84ac850eff308cf8f9000",
      "ffffffffffffffffffffffffffffff00",
      "123456789abcdef0123456789abcdef0123",
  };
  std::string out;
  ASSERT_TRUE(runPython(std::string(kPythonPrimes) + "for a in sys.argv[1:]:\n"
                                                     "    print('%x' % next_prime(int(a, 16)))\n",
                        starts, out));
  // The script prints one line per start in argument order, so reading a line in each pass keeps
  // answers and starts paired.
  std::istringstream lines(out);
  prime_factory f;
  for (const std::string& s : starts) {
    std::string expect;
    ASSERT_TRUE(std::getline(lines, expect));
    ZxLong x;
    x.hex(ZxString(s.c_str()));
    EXPECT_EQ(plain(f.find_prime(x)), expect) << s;
  }
}

// ---- key creation ----

TEST(ZxRsaPrivateKeyCreate, MatchesAnIndependentDerivation) {
  // The second seed has bytes from 0x80: they count as signed characters widened to 32 bits.
  const std::string seeds[][2] = {
      {"correct horse ba", "ttery staple 42!"},
      {"zebra crossing 7", "tr\xe9s s\xfbr \x80\xff!!xyz"},
      {"ab", "cd"},  // 24943 - 1 is a multiple of 3, so the exponent moves on to 50003
  };
  for (const auto& s : seeds) {
    // The script reads the seed as a base-256 number in which a byte from 0x80 adds its 32-bit
    // sign-extended value: 0xe9 counts as 0xffffffe9 and so spills into the higher bytes. It then
    // takes the next primes, puts the smaller first and raises e from 50001 in steps of 2 until it
    // shares no factor with p - 1 or q - 1. For the last pair 50001 = 3 * 16667 and 24942 = 3 *
    // 8314, so 50001 is refused.
    std::string out;
    ASSERT_TRUE(runPython(std::string(kPythonPrimes) +
                              "def from_str(b):\n"
                              "    v = 0\n"
                              "    for c in b:\n"
                              "        v = v * 256 + (c if c < 128 else c - 256 + 2 ** 32)\n"
                              "    return v\n"
                              "p = next_prime(from_str(bytes.fromhex(sys.argv[1])))\n"
                              "q = next_prime(from_str(bytes.fromhex(sys.argv[2])))\n"
                              "p, q = min(p, q), max(p, q)\n"
                              "e = 50001\n"
                              "while math.gcd(p - 1, e) != 1 or math.gcd(q - 1, e) != 1:\n"
                              "    e += 2\n"
                              "print('%x %x %x %x' % (p, q, p * q, e))\n",
                          {hexOf(s[0]), hexOf(s[1])}, out));
    ZxRsaPrivateKey key;
    key.create(zx(s[0]), zx(s[1]));
    // The values are joined by single spaces in the order the script prints them, so one
    // comparison covers the whole key.
    EXPECT_EQ(
        plain(key.p) + " " + plain(key.q) + " " + plain(key.modulus) + " " + plain(key.exponent),
        out)
        << s[0];
    EXPECT_TRUE(key.p <= key.q);
  }
}

// ---- decryption ----

TEST(ZxRsaPrivateKeyDecrypt, NumberFormMatchesPython) {
  // The number starts with 01 and the modulus with e8, both with 64 digits, so it is below the
  // modulus as a cipher value must be. Python derives d as the inverse of e modulo (p - 1) * (q -
  // 1).
  const std::string c = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
  std::string out;
  ASSERT_TRUE(
      runPython("import sys\n"
                "p, q, e, c = (int(a, 16) for a in sys.argv[1:])\n"
                "d = pow(e, -1, (p - 1) * (q - 1))\n"
                "print('%x' % pow(c, d, p * q))\n",
                {kP, kQ, kExponent, c}, out));
  ZxLong x;
  x.hex(ZxString(c.c_str()));
  EXPECT_EQ(plain(testKey().decrypt(x)), out);
}

TEST(ZxRsaPrivateKeyDecrypt, ReadsPythonCipherTexts) {
  // The script pads each 16-byte piece on the right with zero bytes and prints 64 digits for it.
  // The first three texts make one block; the last has 24 bytes and makes two, with bytes from
  // 0x80 included.
  const std::vector<std::string> texts = {"a", "hunter2", "exactly16bytes!!",
                                          "\xe9t\xe9 \xfc\xff\x80 Latin-1 and more"};
  std::vector<std::string> args = {kModulus, kExponent};
  for (const std::string& t : texts) args.push_back(hexOf(t));
  std::string out;
  ASSERT_TRUE(runPython(
      "import sys\n"
      "n, e = int(sys.argv[1], 16), int(sys.argv[2], 16)\n"
      "for h in sys.argv[3:]:\n"
      "    t = bytes.fromhex(h)\n"
      "    print(''.join('%064x' % pow(int.from_bytes(t[i:i + 16].ljust(16, bytes(1)), 'big'),\n"
      "                               e, n) for i in range(0, len(t), 16)))\n",
      args, out));
  std::istringstream lines(out);
  ZxRsaPrivateKey key = testKey();
  for (const std::string& t : texts) {
    std::string cipher;
    ASSERT_TRUE(std::getline(lines, cipher));
    ZxString plainText = key.decrypt(zx(cipher));
    EXPECT_EQ(str(plainText), t);
    // The decrypted text must come back with its secure mark set, so code that builds the result
    // in another string has to carry the mark over.
    EXPECT_TRUE(plainText.secure());
    // toupper() is undefined for negative char values, hence the cast to unsigned char. The cipher
    // is changed in place, after its lower-case form has been read.
    for (char& ch : cipher) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(str(key.decrypt(zx(cipher))), t) << "upper-case digits";
  }
}

TEST(ZxRsaPrivateKeyDecrypt, RoundTripWithACreatedKey) {
  ZxRsaPrivateKey key;
  // Both seeds are 16 bytes, which gives two 127-bit primes and a modulus of 254 bits, well above
  // the 128 bits a block needs.
  key.create(ZxString("first seed text!"), ZxString("second seed, 16b"));
  ZxRsaPublicKey pub = publicHalf(key);
  const std::string texts[] = {
      "",
      "x",
      "hunter2",
      "exactly16bytes!!",
      "seventeen bytes!!",
      "\xe9t\xe9 \xfc\xff\x80\x81\xfe",
      std::string(100, '\x7f'),
  };
  for (const std::string& t : texts) {
    ZxString cipher = pub.encrypt(zx(t));
    // The block count is rounded up: 17 bytes give (17 + 15) / 16 = 2 blocks and 128 digits, 100
    // bytes give 7 blocks and 448 digits, and an empty text gives none.
    EXPECT_EQ(cipher.length(), 64 * static_cast<int>((t.size() + 15) / 16)) << t;
    EXPECT_EQ(str(key.decrypt(cipher)), t) << t;
  }
}

TEST(ZxRsaPrivateKeyDecrypt, ZeroBytesAreDroppedWithoutShiftingTheRest) {
  ZxRsaPrivateKey key = testKey();
  ZxRsaPublicKey pub = publicHalf(key);
  // The explicit length 3 is needed, since a constructor taking just the literal would stop at the
  // zero byte. Decryption cannot tell that byte from padding, so "ab" comes back.
  std::string withZero("a\0b", 3);
  EXPECT_EQ(str(key.decrypt(pub.encrypt(zx(withZero)))), "ab");
  // A block of nothing but zero bytes decrypts to 0 and must not misalign the next block.
  std::string zeroBlock = std::string(16, 'x') + std::string(16, '\0') + std::string(16, 'y');
  // The middle block encrypts to 0 and still takes 64 digits of the cipher text. Blocks are
  // therefore found by position, and the 48 bytes come back as 32 without the y's being disturbed.
  EXPECT_EQ(str(key.decrypt(pub.encrypt(zx(zeroBlock)))),
            std::string(16, 'x') + std::string(16, 'y'));
}

TEST(ZxRsaPrivateKeyDecrypt, UnmadeKeyGivesNothing) {
  ZxRsaPrivateKey key;
  // The input is a full block of valid hex digits, so the empty answer is due to the key and not
  // to malformed text.
  EXPECT_EQ(key.decrypt(ZxString(std::string(64, 'a'))).length(), 0);
}
