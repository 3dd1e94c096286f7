/*
 * Checks the multi-word integer ZxLong from the bottom up: its word array, the unsigned magnitude,
 * the text forms, the signed operators and the modular functions. Values mostly enter through
 * num(), which loads magnitude and sign separately, and leave through plain(), which gives ZxLong
 * and __int128 the same hex form so that results compare as text. Expected values are literals,
 * 128-bit compiler arithmetic or the output of a Python script. Because plain() folds a negative
 * zero into "0", tests that care about the sign of zero look at stringvalue() or sign() instead.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "RunPython.h"
#include "ZxLong.h"

namespace {

using i128 = __int128;

std::string str(const ZxString& s) {
  return std::string(s.value(), static_cast<size_t>(s.length()));
}

// Signed hex without leading zeros; a zero prints "0" whatever its sign.
std::string plain(const ZxLong& v) {
  // stringvalue() pads each word to eight digits, so "-0000001f" has to be cut down to "-1f" here.
  std::string t = str(v.stringvalue());
  bool neg = !t.empty() && t[0] == '-';
  if (neg) t.erase(0, 1);
  // Text with no non-zero digit returns before the sign is put back, which is how "-0" becomes
  // "0".
  size_t nz = t.find_first_not_of('0');
  if (nz == std::string::npos) return "0";
  return (neg ? "-" : "") + t.substr(nz);
}

std::string plain(i128 v) {
  bool neg = v < 0;
  // The negation is done on the unsigned type because the lowest i128 has no positive counterpart
  // and negating it as signed would overflow.
  unsigned __int128 m =
      neg ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
  std::string t;
  // The body runs once even for zero, giving "0" and not an empty string. Digits come out lowest
  // first, hence the insert at the front: 31 yields "f", then "1f".
  do {
    t.insert(t.begin(), "0123456789abcdef"[static_cast<int>(m & 15)]);
    m >>= 4;
  } while (m);
  return (neg ? "-" : "") + t;
}

// hex() skips a minus like any other non-digit, so the sign is taken off here and set separately.
// The input "-0" therefore builds a zero that carries the negative sign.
ZxLong num(const std::string& signedHex) {
  ZxLong v;
  bool neg = !signedHex.empty() && signedHex[0] == '-';
  v.hex(ZxString(signedHex.c_str() + (neg ? 1 : 0)));
  v.sign(neg);
  return v;
}

// Goes through i128 and hex text, so the lowest long long converts without overflow too.
ZxLong num(long long v) {
  return num(plain(static_cast<i128>(v)));
}

}  // namespace

// ---- word array ----

TEST(ZxUnitWords, SetFillsGapsAndTrimsTheTop) {
  ZxUnit u;
  EXPECT_EQ(u.length(), 0u);
  EXPECT_EQ(u.get(3), 0u);
  u.set(4, 9);  // beyond the capacity: grows to exactly 5 words
  EXPECT_EQ(u.length(), 5u);
  EXPECT_EQ(u.capacity(), 5);
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u.get(i), 0u);
  u.set(1, 7);
  u.set(4, 0);  // the top word goes: shrink to the highest non-zero word
  EXPECT_EQ(u.length(), 2u);
  EXPECT_EQ(u.get(1), 7u);
  EXPECT_EQ(u.get(4), 0u);
  u.set(3, 5);  // below the capacity, above the length: the gap reads 0
  EXPECT_EQ(u.length(), 4u);
  EXPECT_EQ(u.get(2), 0u);
  // The length went from 5 to 2 to 4 while the capacity stayed at 5: trimming gives no storage
  // back.
  EXPECT_EQ(u.capacity(), 5);
}

TEST(ZxUnitWords, ZeroBeyondCapacityAndReserveAndClear) {
  ZxUnit u;
  // Words past the end already read as 0, so storing a zero there must not allocate.
  u.set(9, 0);
  EXPECT_EQ(u.capacity(), 0);
  EXPECT_EQ(u.length(), 0u);
  u.reserve(6);
  EXPECT_EQ(u.capacity(), 6);
  u.set(0, 1);
  u.set(2, 3);
  u.reserve(2);  // never shrinks
  EXPECT_EQ(u.capacity(), 6);
  EXPECT_EQ(u.get(2), 3u);
  u.reserve(8);  // growth keeps the words
  EXPECT_EQ(u.get(0), 1u);
  EXPECT_EQ(u.get(2), 3u);
  u.clear();
  EXPECT_EQ(u.length(), 0u);
  EXPECT_EQ(u.get(0), 0u);
  // clear() drops the words but keeps the room for eight.
  EXPECT_EQ(u.capacity(), 8);
}

// Here a is 2^80 - 1, so a * b = b * 2^80 - b: the digits of b - 1 followed by those of 2^80 - b.
// The 70-bit case cuts inside a word and even inside a digit: of the d (1101) only the low two
// bits stay, giving the leading 1.
TEST(ZxUnitWords, FastMulKeepsOnlyTheLowBits) {
  ZxLong a = num("ffffffffffffffffffff"), b = num("123456789abcdef0123");
  const struct {
    std::uint32_t bits;
    const char* expect;  // (a * b) mod 2^bits
  } cases[] = {
      {0, "0"},
      {1, "1"},
      {32, "3210fedd"},
      {70, "1cba9876543210fedd"},
      {200, "123456789abcdef0122fedcba9876543210fedd"},
  };
  for (const auto& c : cases) {
    ZxUnit out;
    out.fast_mul(a.value().unit(), b.value().unit(), c.bits);
    ZxLong r;
    // Swapping the raw words into a ZxLong lets plain() and bits() inspect them.
    r.value().unit().swap(out);
    EXPECT_EQ(plain(r), c.expect) << c.bits;
    EXPECT_LE(r.bits(), c.bits);
  }
  // The product may land in one of its operands.
  ZxUnit& self = a.value().unit();
  // 200 bits are more than the whole product needs, so nothing is cut. Writing the result over a
  // word of the operand before it was fully used would spoil the later columns.
  self.fast_mul(self, b.value().unit(), 200);
  EXPECT_EQ(plain(a), "123456789abcdef0122fedcba9876543210fedd");
}

// ---- magnitude ----

TEST(ZxLongValueOps, BitsTestShiftsAndCompare) {
  ZxLong v = num("80000001");
  EXPECT_EQ(v.bits(), 32u);
  EXPECT_TRUE(v.test(0));
  EXPECT_TRUE(v.test(31));
  // Bit 200 lies far above the single stored word and must read as clear.
  EXPECT_FALSE(v.test(200));
  v.value().shl();  // the top carry becomes a new word
  EXPECT_EQ(plain(v), "100000002");
  v.value().shr();
  EXPECT_EQ(plain(v), "80000001");
  ZxLong w = num("123456789abcdef0fedcba98");
  // 36 bits are one whole word plus four bits, so exactly nine hex digits drop off the end.
  w.value().shr(36);
  EXPECT_EQ(plain(w), "123456789abcdef");
  w.value().shr(200);
  EXPECT_TRUE(w.is_zero());
  EXPECT_EQ(ZxLong(0u).bits(), 0u);
  EXPECT_EQ(num("100000000").value().cf(num("ffffffff").value()), 1);
  // The higher word decides, although the low word of the left side is the larger one.
  EXPECT_EQ(num("1ffffffff").value().cf(num("200000000").value()), -1);
  // value() is the bare magnitude, so -5 and 5 compare equal at this level.
  EXPECT_EQ(num("-5").value().cf(num("5").value()), 0);
}

TEST(ZxLongValueOps, AddCarriesAndSubtractBorrowsAcrossWords) {
  // Both words are full, so the carry runs through them into a third, and the subtraction has to
  // borrow back through both.
  ZxLong a = num("ffffffffffffffff");
  a.value().add(num("1").value());
  EXPECT_EQ(plain(a), "10000000000000000");
  a.value().subtract(num("1").value());
  EXPECT_EQ(plain(a), "ffffffffffffffff");
  // Subtracting and adding a value to itself must work while the operand changes underneath.
  a.value().subtract(a.value());
  EXPECT_TRUE(a.is_zero());
  ZxLong d = num("2");
  d.value().add(d.value());
  EXPECT_EQ(plain(d), "4");
}

TEST(ZxLongValueOps, DivideByZeroStopsWithQuotientZero) {
  ZxLongValue q, r;
  // The remainder comes back through the last argument. With a zero divisor it holds the untouched
  // dividend, 0x1234.
  q.divide(num("1234").value(), ZxLong(0u).value(), r);
  EXPECT_TRUE(q.is_zero());
  EXPECT_EQ(static_cast<std::uint32_t>(r), 0x1234u);
}

// ---- text forms ----

TEST(ZxLongText, HexSkipsEverythingButDigits) {
  // In "0x1f" only the x is skipped, as the 0 is a digit. The minus in the last text does not make
  // the value negative.
  for (const char* t : {"1f", "1F", "0x1f", " 1-f\n"}) {
    ZxLong v;
    v.hex(t);
    EXPECT_EQ(static_cast<std::uint32_t>(v), 31u) << t;
    EXPECT_EQ(v.sign(), 0);
  }
  ZxLong big;
  big.hex("000000000000000000000000123456789ABCDEF0fedcba9876543210");
  // Leading zeros must not count as words: the 32 significant digits fill four 32-bit words.
  EXPECT_EQ(big.value().unit().length(), 4u);
  EXPECT_EQ(str(big.stringvalue()), "123456789abcdef0fedcba9876543210");
  ZxLong none;
  none.hex("xyz");
  EXPECT_TRUE(none.is_zero());
}

// Every word prints as eight digits, except that a zero value is a single "0". The sign is written
// even before a zero.
TEST(ZxLongText, StringValueWritesWholeWords) {
  const struct {
    const char* hex;
    const char* text;
  } cases[] = {
      {"1f", "0000001f"},   {"0", "0"},
      {"-1f", "-0000001f"}, {"100000000", "0000000100000000"},
      {"-0", "-0"},         {"deadbeef", "deadbeef"},
  };
  for (const auto& c : cases) {
    ZxString t = num(c.hex).stringvalue();
    EXPECT_EQ(str(t), c.text) << c.hex;
    EXPECT_TRUE(t.secure());
  }
}

TEST(ZxLongText, DecimalReadsDigits) {
  ZxLong v;
  v.decimal("1230");
  EXPECT_EQ(static_cast<std::uint32_t>(v), 1230u);
  // v still holds 1230, so this also shows that decimal() replaces the old value. The new one
  // needs five words.
  v.decimal("340282366920938463463374607431768211457");  // 2^128 + 1
  EXPECT_EQ(plain(v), "100000000000000000000000000000001");
  v.decimal("");
  EXPECT_TRUE(v.is_zero());
}

// ---- signed arithmetic ----

TEST(ZxLongSigned, CompareOrdersBySignThenMagnitude) {
  EXPECT_EQ(num(-5).cf(num(-3)), -1);
  EXPECT_EQ(num(-3).cf(num(-5)), 1);
  EXPECT_EQ(num(-3).cf(num(0)), -1);
  // The two zeros must be equal in both orders, so the comparison cannot go by the sign alone.
  EXPECT_EQ(num("-0").cf(num(0)), 0);
  EXPECT_EQ(num(0).cf(num("-0")), 0);
  EXPECT_EQ(num("-0").cf(num(-1)), 1);
  EXPECT_EQ(num(3).cf(num(-5)), 1);
  EXPECT_EQ(num("100000000").cf(num("ffffffff")), 1);
  EXPECT_EQ(num("-100000000").cf(num("-ffffffff")), -1);
  EXPECT_TRUE(num(7) == num(7));
}

TEST(ZxLongSigned, OperatorsMatchTruncatingIntegerArithmetic) {
  // Covers all sign pairings, zeros, equal magnitudes and the 32-bit word edge, where 4294967295 +
  // 1 first needs a second word. The operands fit in 64 bits, so no sum or product can overflow
  // the i128 used as reference. C++ division truncates: -7 / 2 is -3 with remainder -1.
  const long long pairs[][2] = {
      {0, 5},
      {5, 0},
      {0, -5},
      {7, 2},
      {7, -2},
      {-7, 2},
      {-7, -2},
      {3, -5},
      {-3, 5},
      {-5, 3},
      {5, -5},
      {-5, 5},
      {-5, -5},
      {1, -1},
      {-1, 1},
      {4294967295, 1},
      {-4294967296, -1},
      {4294967296, -4294967295},
      {123456789012345, -987654321},
      {-9000000000000000000, 3},
      {9000000000000000000, -9000000000000000000},
      {-8589934592, 4294967297},
  };
  for (const auto& p : pairs) {
    i128 a = p[0], b = p[1];
    std::string tag = plain(a) + " , " + plain(b);
    EXPECT_EQ(plain(num(p[0]) + num(p[1])), plain(a + b)) << tag;
    EXPECT_EQ(plain(num(p[0]) - num(p[1])), plain(a - b)) << tag;
    EXPECT_EQ(plain(num(p[0]) * num(p[1])), plain(a * b)) << tag;
    // Dividing the i128 reference by zero would be undefined behaviour, so those pairs skip / and
    // %.
    if (b != 0) {
      EXPECT_EQ(plain(num(p[0]) / num(p[1])), plain(a / b)) << tag;
      EXPECT_EQ(plain(num(p[0]) % num(p[1])), plain(a % b)) << tag;
    }
    ZxLong x = num(p[0]);
    x += num(p[1]);
    EXPECT_EQ(plain(x), plain(a + b)) << tag;
    // Each compound operator overwrites x, so it is loaded afresh before the next one.
    x = num(p[0]);
    x -= num(p[1]);
    EXPECT_EQ(plain(x), plain(a - b)) << tag;
    x = num(p[0]);
    x *= num(p[1]);
    EXPECT_EQ(plain(x), plain(a * b)) << tag;
    if (b != 0) {
      x = num(p[0]);
      x /= num(p[1]);
      EXPECT_EQ(plain(x), plain(a / b)) << tag;
    }
  }
}

// The sign follows the operands even when the magnitude is 0: it is negative when the signs of a
// product or quotient differ, and a remainder takes the dividend's sign. str() is used because
// plain() would hide it.
TEST(ZxLongSigned, ZeroProductsAndQuotientsKeepTheNegativeSign) {
  EXPECT_EQ(str((num(-7) * num(0)).stringvalue()), "-0");
  EXPECT_EQ(str((num(0) / num(-3)).stringvalue()), "-0");
  EXPECT_EQ(str((num(2) / num(-3)).stringvalue()), "-0");
  EXPECT_EQ(str((num(-6) % num(3)).stringvalue()), "-0");
  EXPECT_TRUE(num(-7) * num(0) == num(0));
}

TEST(ZxLongSigned, SelfOperands) {
  // The right operand is the object being changed: -6 doubles to -12 (-c), and later -6 squared is
  // 36, hex 24.
  ZxLong x = num(-6);
  x += x;
  EXPECT_EQ(plain(x), "-c");
  x -= x;
  EXPECT_TRUE(x.is_zero());
  x = num(-6);
  x *= x;
  EXPECT_EQ(plain(x), "24");
  x /= x;
  EXPECT_EQ(plain(x), "1");
}

TEST(ZxLongSigned, WideOperandsMatchPython) {
  const std::vector<std::string> operands = {
      "123456789abcdef0fedcba9876543210ffffffffffffffff0000000000000001",
      "-fedcba98765432100123456789abcdef",
      "-ffffffffffffffffffffffffffffffffffffffff",
      "100000000000000000000000000000000",
      "-3",
      "0",
  };
  // Python's // rounds down, so -7 // 2 would be -4. The script divides absolute values and
  // restores the signs afterwards to get truncation. h() prints the same form as plain().
  std::string script =
      "import sys\n"
      "def h(v):\n"
      "    return ('-' if v < 0 else '') + '%x' % abs(v)\n"
      "vals = [int(a, 16) for a in sys.argv[1:]]\n"
      "for a in vals:\n"
      "    for b in vals:\n"
      "        out = [h(a + b), h(a - b), h(a * b)]\n"
      "        if b:\n"
      "            q = abs(a) // abs(b)\n"
      "            r = abs(a) % abs(b)\n"
      "            out += [h(-q if (a < 0) != (b < 0) else q), h(-r if a < 0 else r)]\n"
      "        print(' '.join(out))\n";
  std::string out;
  ASSERT_TRUE(runPython(script, operands, out));
  std::istringstream lines(out);
  // The loops must nest as in the script, since each output line is matched to its pair by
  // position alone.
  for (const std::string& sa : operands) {
    for (const std::string& sb : operands) {
      std::string line;
      ASSERT_TRUE(std::getline(lines, line));
      ZxLong a = num(sa), b = num(sb);
      std::string ours = plain(a + b) + " " + plain(a - b) + " " + plain(a * b);
      // The script leaves out quotient and remainder for a zero divisor, so this line must too.
      if (!b.is_zero()) ours += " " + plain(a / b) + " " + plain(a % b);
      EXPECT_EQ(ours, line) << sa << " , " << sb;
    }
  }
}

// ---- number theory ----

TEST(ZxLongTheory, Gcd) {
  // A zero operand yields the other one, and two zeros yield 0. In the last case 2^32 and 3 * 2^31
  // share 2^31, so two-word inputs give a one-word result.
  const long long cases[][3] = {
      {0, 5, 5},  {5, 0, 5}, {12, 18, 6},     {18, 12, 6},
      {17, 5, 1}, {0, 0, 0}, {1071, 462, 21}, {4294967296, 6442450944, 2147483648},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plain(gcd(num(c[0]), num(c[1]))), plain(static_cast<i128>(c[2])))
        << c[0] << " " << c[1];
  }
}

TEST(ZxLongTheory, ModularInverse) {
  EXPECT_EQ(static_cast<std::uint32_t>(modinv(num(3), num(7))), 5u);
  // 7 * 23 = 161 = 4 * 40 + 1. The inverse could also be written as -17, but the result must be
  // the non-negative representative.
  EXPECT_EQ(static_cast<std::uint32_t>(modinv(num(7), num(40))), 23u);
  EXPECT_EQ(static_cast<std::uint32_t>(modinv(num(1), num(2))), 1u);
  EXPECT_EQ(modinv(num(7), num(40)).sign(), 0);
  // A wide one: the product with its inverse is 1 modulo m.
  ZxLong m = num("e89027ff040bb8ad7250bac60b6f8ab88a178bc84922d89f07fd817afbad6a0f");
  ZxLong a = num("10001");
  ZxLong inv = modinv(a, m);
  EXPECT_EQ(inv.sign(), 0);
  EXPECT_TRUE(inv < m);
  EXPECT_EQ(plain(a * inv % m), "1");
}

TEST(ZxLongTheory, ModularExponent) {
  // Edge cases: exponent 0 gives 1, while modulus 1 and modulus 0 both give 0. A negative base
  // still gives a non-negative result: (-2)^3 = -8, which is 6 modulo 7.
  const struct {
    long long x, e, m, r;
  } cases[] = {
      {4, 13, 497, 445},
      {4, 0, 497, 1},
      {1000, 1, 497, 6},
      {2, 10, 1025, 1024},
      {3, 5, 10, 3},
      {7, 3, 8, 7},
      {0, 5, 7, 0},
      {5, 3, 1, 0},
      {5, 3, 0, 0},
      {-2, 3, 7, 6},
      {2, 1000, 999999937, 257860488},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plain(modexp(num(c.x), num(c.e), num(c.m))), plain(static_cast<i128>(c.r)))
        << c.x << "^" << c.e << " mod " << c.m;
  }
}

TEST(ZxLongTheory, MontgomeryProductCarriesTheInverseOfR) {
  // m = 497 gives R = 512: mul(x, y) = x * y * 512^-1 mod 497.
  ZxLong m = num(497), x = num(300), y = num(400);
  monty ctx(m);
  // mul() leaves its result in r, so x is copied to stay available for the check.
  ZxLong r(x);
  ctx.mul(r, y);
  // Multiplying by 512 cancels the inverse factor, so the inverse itself is never needed: 300 *
  // 400 = 120000, and both sides come to 223 modulo 497.
  EXPECT_EQ(plain(r * num(512) % m), plain(x * y % m));
  EXPECT_TRUE(r < m);
}

TEST(ZxLongTheory, WideModularExponentMatchesPython) {
  const std::vector<std::string> args = {
      "e89027ff040bb8ad7250bac60b6f8ab88a178bc84922d89f07fd817afbad6a0f",
      "c0ffee0123456789abcdef0011223344556677889900aabbccddeeff12345678",
      "e89027ff040bb8ad7250bac60b6f8ab88a178bc84922d89f07fd817afbad6a0d",
  };
  std::string out;
  ASSERT_TRUE(
      runPython("import sys\n"
                "x, e, m = (int(a, 16) for a in sys.argv[1:])\n"
                "print('%x' % pow(x, e, m))\n"
                "print('%x' % pow(x, e, m - 1))\n",
                args, out));
  ZxLong x = num(args[0]), e = num(args[1]), m = num(args[2]);
  // m is odd and m - 1 is even, which matters because Montgomery reduction with a power of two for
  // R works for odd moduli only. The output is compared whole, with no newline expected after the
  // second line.
  EXPECT_EQ(plain(modexp(x, e, m)) + "\n" + plain(modexp(x, e, m - num(1))), out);
}
