/*
 * Fixes the behaviour of ZxString at its edges: the difference between undefined and empty, buffer
 * growth, the wipe flag, number formats and reading, searching, comparing and moving. A string
 * carries its own length and may hold zero bytes, so most checks go through bytes(), which
 * compares the whole content. Several results look surprising but are expected as they stand, such
 * as a copy of an empty string being undefined.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <sstream>
#include <string>

#include "ZxString.h"

namespace {
// Built with the length, because value() read as a C string would stop at the first zero byte.
std::string bytes(const ZxString& s) {
  return std::string(s.value(), s.length());
}
}  // namespace

TEST(ZxStringState, UndefinedAndDefinedEmpty) {
  ZxString empty("");
  EXPECT_FALSE(empty.isundef());
  EXPECT_EQ(empty.capacity(), 16);

  // Held in a variable so that the const char* constructor is the one called.
  const char* null = nullptr;
  ZxString undefs[] = {ZxString(), ZxString(null), ZxString("abc", 0), ZxString(std::string())};
  for (const ZxString& u : undefs) {
    EXPECT_TRUE(u.isundef());
    EXPECT_EQ(u.length(), 0);
    EXPECT_STREQ(u.value(), "");
    // Comparison does not tell undefined from empty; isundef() does.
    EXPECT_TRUE(u == empty);
  }
  // A copy of a defined empty string is undefined.
  ZxString c(empty);
  EXPECT_TRUE(c.isundef());
}

TEST(ZxStringState, ClearKeepsBufferAndStaysDefined) {
  ZxString s("hello");
  int cap = s.capacity();
  s.clear();
  EXPECT_FALSE(s.isundef());
  EXPECT_EQ(s.capacity(), cap);
  EXPECT_EQ(s.length(), 0);
  ZxString u;
  // Neither clearing nor copying zero bytes turns an undefined string into a defined one.
  u.clear();
  EXPECT_TRUE(u.isundef());
  u.copy("x", 0);
  EXPECT_TRUE(u.isundef());
}

TEST(ZxStringGrowth, SixteenThenFourLPlusFour) {
  ZxString s;
  s.append('a');
  EXPECT_EQ(s.capacity(), 16);
  // 15 characters and the closing zero exactly fill the first buffer of 16.
  for (int i = 1; i < 15; ++i) s.append('a');
  EXPECT_EQ(s.length(), 15);
  EXPECT_EQ(s.capacity(), 16);
  s.append('b');  // 16 bytes need 17 with the zero
  // The new capacity is four times the new length plus 4: 4 * 16 + 4 = 68. copy() grows by the
  // same rule below.
  EXPECT_EQ(s.capacity(), 68);
  EXPECT_EQ(s.value()[16], 0);

  ZxString r("x");
  ASSERT_EQ(r.capacity(), 16);
  r.copy("123456789012345");
  EXPECT_EQ(r.capacity(), 16);
  r.copy("1234567890123456");
  EXPECT_EQ(r.capacity(), 68);
}

// The count goes far beyond the one-character source, so the refusal has to come before any byte
// is read.
TEST(ZxStringGrowth, RefusesLengthsBeyondTheRange) {
  ZxString s("abc");
  // An append that would pass the largest length leaves the string unchanged instead of
  // wrapping the size computation.
  s.append("x", ZxString::maxLength);
  EXPECT_EQ(bytes(s), "abc");
  EXPECT_EQ(s.capacity(), 16);
}

TEST(ZxStringGrowth, AppendingItselfIsSafe) {
  ZxString s("a");
  s += "123456789";  // 10 bytes in a 16-byte buffer: appending itself must grow
  ASSERT_EQ(s.capacity(), 16);
  // 20 characters do not fit in 16, and the source is the very buffer being replaced, so the old
  // one must live until its bytes are copied.
  s += s;
  EXPECT_EQ(bytes(s), "a123456789a123456789");
  // The source starts two bytes into the target, so for three bytes the ranges can overlap at
  // index 2 and a plain forward memcpy would not do.
  s.copy(s.value() + 2, 3);
  EXPECT_EQ(bytes(s), "234");
  s = "0123456789abcd";
  s.copy(s.value() + 2, 3);
  EXPECT_EQ(bytes(s), "234");
}

TEST(ZxStringCopy, TextAndBytes) {
  ZxString s;
  const char raw[] = {'a', 0, 'b'};
  s.copy(raw, 3);
  EXPECT_EQ(s.length(), 3);
  EXPECT_EQ(bytes(s), std::string(raw, 3));
  s.copy('z');
  EXPECT_EQ(bytes(s), "z");
  s.copy(-42);
  EXPECT_EQ(bytes(s), "-42");
  s.copy(1.5f);
  EXPECT_EQ(bytes(s), "1.500000");
  s = std::string("std");
  EXPECT_EQ(bytes(s), "std");
  ZxString* none = nullptr;
  // Assigning a null pointer leaves the old content in place.
  s = none;
  EXPECT_EQ(bytes(s), "std");
  // std::string constructor stops at the first zero byte, copy() does not.
  std::string withzero("a\0b", 3);
  EXPECT_EQ(ZxString(withzero).length(), 1);
  s.copy(withzero);
  EXPECT_EQ(s.length(), 3);
}

TEST(ZxStringWipeFlag, TravelsWithCopiesAndConcatenation) {
  ZxString secret("pw");
  secret.secure(1);
  EXPECT_EQ(ZxString(secret).secure(), 1);
  // The flag follows a copy and the left operand of +. A substring, or a string in which
  // replacevalue() changed something, starts without it; an empty search text changes nothing and
  // keeps it.
  EXPECT_EQ((secret + "x").secure(), 1);
  EXPECT_EQ(("x" + secret).secure(), 0);
  EXPECT_EQ(secret.substr(0, 1).secure(), 0);
  EXPECT_EQ(secret.replacevalue(ZxString(), "q", 1).secure(), 1);
  EXPECT_EQ(secret.replacevalue("p", "q", 1).secure(), 0);

  ZxString target("old");
  target.secure(1);
  // Assignment takes over the flag of the source, even when that switches it off.
  target = ZxString("new");
  EXPECT_EQ(target.secure(), 0);
}

TEST(ZxStringWipeFlag, TurningTheFlagOffWipesWhatStaysInTheBuffer) {
  ZxString s("secret-password");
  s.secure(1);
  ZxString plain("ab");
  s = plain;  // fits: the buffer is kept
  // The old bytes beyond the new content are gone, not left for an unwiped free.
  const char* d = s.value();
  // "ab" and its closing zero take indexes 0 to 2, so from 3 on a byte of the old password could
  // still be there. This reads past length() but stays within capacity().
  for (int i = 3; i < s.capacity(); ++i) EXPECT_EQ(d[i], 0) << i;
}

TEST(ZxStringAppend, Forms) {
  ZxString s;
  s += 'a';
  s += "bc";
  s += ZxString("d");
  s += 12;
  s += -9000000000LL;
  s += 0.5f;
  EXPECT_EQ(bytes(s), "abcd12-90000000000.500000");
  ZxString h;
  // Each call appends two capital digits. 0xff must give FF even where char is signed.
  h.hexvalue('\x0a');
  h.hexvalue('\xff');
  EXPECT_EQ(bytes(h), "0AFF");
  ZxString n;
  // The arguments are value, width and fill, with zero as the default fill. The width is a
  // minimum, so 1234 is not cut to two characters.
  n.integervalue(7, 3);
  n.integervalue(7, 3, ' ');
  n.integervalue(1234, 2, '#');
  EXPECT_EQ(bytes(n), "007  71234");
  // The sign counts towards the width and stays in front of the zeros.
  EXPECT_EQ(bytes(ZxString::padded_int(-5, 3)), "-05");
  s.append('\0');
  EXPECT_EQ(s.get(s.length() - 1), 0);
}

TEST(ZxStringNumbers, Formats) {
  EXPECT_EQ(bytes(ZxString(1.5f)), "1.500000");
  EXPECT_EQ(bytes(ZxString(-7)), "-7");
  EXPECT_EQ(bytes(ZxString(-9000000000LL)), "-9000000000");
  ZxString f;
  f.floatvalue(2.25f);
  EXPECT_EQ(bytes(f), "2.250000");
}

TEST(ZxStringNumbers, Reading) {
  struct Case {
    const char* text;
    int i;
    long long ll;
    float f;
  } cases[] = {
      {"", 0, 0, 0.0f},
      {"42", 42, 42, 42.0f},
      {"  -7x", -7, -7, -7.0f},
      {"abc", 0, 0, 0.0f},
      {"1.5", 1, 1, 1.5f},
      {"+5", 5, 5, 5.0f},
      {"2147483647", INT_MAX, 2147483647LL, 2147483647.0f},
      {"-2147483648", INT_MIN, -2147483648LL, -2147483648.0f},
      // Beyond the int range the reading stops at its bound instead of wrapping.
      {"2147483648", INT_MAX, 2147483648LL, 2147483648.0f},
      {"9000000000", INT_MAX, 9000000000LL, 9e9f},
      {"-99999999999999999999", INT_MIN, LLONG_MIN, -1e20f},
  };
  // Three readers take the same text: leading blanks are skipped, reading stops at the first
  // character that does not fit, and no digits means 0. Hence "1.5" is 1 as an integer.
  for (const Case& c : cases) {
    ZxString s(c.text);
    EXPECT_EQ(s.integervalue(), c.i) << c.text;
    EXPECT_EQ(s.longlongvalue(), c.ll) << c.text;
    EXPECT_FLOAT_EQ(s.floatvalue(), c.f) << c.text;
  }
  EXPECT_EQ(ZxString("ff").hexvalue(), 255u);
  EXPECT_EQ(ZxString("0x10").hexvalue(), 16u);
  EXPECT_EQ(ZxString("0x1F").hexvalue(), 0x1Fu);
  EXPECT_EQ(ZxString("123456789").hexvalue(), 0x23456789u);  // high digits fall off
  // A lone digit is the value itself, but with a second character present the first digit becomes
  // the high half: "4g" is 4 * 16 plus nothing for the g. Characters after the second are ignored.
  EXPECT_EQ(ZxString("A").hexchar(), 10);
  EXPECT_EQ(ZxString("4g").hexchar(), 64);
  EXPECT_EQ(ZxString("ffz").hexchar(), 255);
}

TEST(ZxStringTests, IntegerAndFloatShapes) {
  struct Case {
    const char* text;
    bool isint, isfloat;
  } cases[] = {
      {"-", true, true},       {"-12", true, true},   {"+1", false, true},  {"1-", false, false},
      {"", false, false},      {".", false, true},    {"1.5", false, true}, {"-.5", false, true},
      {"1.2.3", false, false}, {"1e5", false, false}, {"+", false, true},   {"007", true, true},
  };
  // These test the shape and not whether there is a digit: a lone "-" passes both and "." passes
  // as a float. A leading plus is fine for a float but not for an integer, and exponents are
  // refused.
  for (const Case& c : cases) {
    EXPECT_EQ(ZxString(c.text).isinteger(), c.isint) << c.text;
    EXPECT_EQ(ZxString(c.text).isfloat(), c.isfloat) << c.text;
  }
}

TEST(ZxStringTests, FindAndCharacters) {
  ZxString abc("abc");
  EXPECT_TRUE(abc.find(ZxString()));
  EXPECT_TRUE(ZxString().find(ZxString()));
  EXPECT_FALSE(ZxString().find("a"));
  EXPECT_TRUE(abc.find("bc"));
  EXPECT_FALSE(abc.find("bcd"));
  // The match begun at index 0 fails on its second character, so the search must resume at index 1
  // and not skip past it.
  EXPECT_TRUE(ZxString("aab").find("ab"));
  EXPECT_TRUE(abc.haschar('c'));
  EXPECT_FALSE(abc.haschar('d'));
  EXPECT_TRUE(ZxString("a\tb").hasspace());
  EXPECT_FALSE(abc.hasspace());
  // A carriage return alone is enough to count as several lines.
  EXPECT_TRUE(ZxString("a\rb").multiline());
  EXPECT_FALSE(ZxString("a b").multiline());
}

TEST(ZxStringDerived, SubstrAndCase) {
  ZxString abc("abc");
  // Positions before the start are filled with zero bytes: -2 and -1 give two zeros, then a and b
  // follow. A range that runs past the end is simply cut.
  ZxString s = abc.substr(-2, 4);
  EXPECT_EQ(bytes(s), std::string("\0\0ab", 4));
  EXPECT_EQ(bytes(abc.substr(1, 10)), "bc");
  EXPECT_TRUE(abc.substr(3, 1).isundef());
  EXPECT_TRUE(abc.substr(0, 0).isundef());
  // Case changes touch ASCII letters only, so the byte 0xE9 stays as it is.
  EXPECT_EQ(bytes(ZxString("aB1\xe9").toupper()), "AB1\xe9");
  EXPECT_EQ(bytes(ZxString("aB1").tolower()), "ab1");
  // Tab, carriage return and line feed are kept; 0x01, 0x7F and 0x80 go.
  EXPECT_EQ(bytes(ZxString("a\x01\tb\x7f\x80\r\nc").removecontrolchars()), "a\tb\r\nc");
  // A line feed that already follows a carriage return is left alone.
  EXPECT_EQ(bytes(ZxString("a\nb\r\nc").LFtoCRLF()), "a\r\nb\r\nc");
  EXPECT_EQ(bytes(ZxString("\n").LFtoCRLF()), "\r\n");
}

TEST(ZxStringDerived, Replace) {
  struct Case {
    const char *src, *find, *repl;
    // 0 ignores case and 1 respects it.
    int exact;
    const char* out;
  } cases[] = {
      {"aXbxc", "x", "-", 0, "a-b-c"}, {"aXbxc", "x", "-", 1, "aXb-c"}, {"aaa", "aa", "b", 1, "ba"},
      {"abc", "", "z", 1, "abc"},      {"abab", "ab", "", 1, ""},       {"ab", "abc", "z", 1, "ab"},
  };
  // Matching runs from the left without overlap, so in "aaa" the first two letters become b and
  // the last stays, giving "ba".
  for (const Case& c : cases)
    EXPECT_EQ(bytes(ZxString(c.src).replacevalue(c.find, c.repl, c.exact)), c.out) << c.src;
}

TEST(ZxStringCompare, Ordering) {
  ZxString e, a("a"), ab("ab"), b("b");
  EXPECT_TRUE(e < a);
  EXPECT_FALSE(a < e);
  EXPECT_FALSE(e < e);
  EXPECT_TRUE(ab < b);
  EXPECT_TRUE(b > ab);
  EXPECT_FALSE(ab > ab);
  EXPECT_TRUE(a > e);
  EXPECT_FALSE(e > a);
  EXPECT_TRUE(ab <= ab);
  EXPECT_TRUE(ab >= ab);
  EXPECT_EQ(e.cmp(ZxString("")), 0);
  // Against an empty string the result is exactly 1 or -1; between two texts just the sign is
  // checked.
  EXPECT_EQ(a.cmp(e), 1);
  EXPECT_EQ(e.cmp(a), -1);
  EXPECT_LT(ab.cmp(b), 0);
  EXPECT_TRUE(ZxString("ABC").compare("abc", 1));
  EXPECT_FALSE(ZxString("ABC").compare("abc", 0));
  // A mode other than 0 or 1 fails even for equal texts, yet two empty strings match below with
  // mode 5, so emptiness is decided before the mode.
  EXPECT_FALSE(ZxString("abc").compare("abc", 2));
  EXPECT_TRUE(e.compare(ZxString(""), 5));
  EXPECT_TRUE(ZxString("abc") != ZxString("abd"));
}

TEST(ZxStringConcat, Operands) {
  ZxString ab("ab");
  EXPECT_EQ(bytes(ab + ZxString("c")), "abc");
  EXPECT_EQ(bytes(ab + "c"), "abc");
  EXPECT_EQ(bytes("c" + ab), "cab");
  EXPECT_EQ(bytes(ab + 1), "ab1");
  EXPECT_EQ(bytes(1 + ab), "1ab");
  EXPECT_EQ(bytes(ab + 0.5f), "ab0.500000");
  EXPECT_EQ(bytes(0.5f + ab), "0.500000ab");
  EXPECT_EQ(bytes(ab + 'c'), "abc");
  const char* null = nullptr;
  // A null operand adds nothing.
  EXPECT_EQ(bytes(ab + null), "ab");
}

TEST(ZxStringAccess, GetSetCopyvalueStream) {
  ZxString s("abc");
  // An index outside the string reads as 0, the same as a stored zero byte, so check length()
  // where that matters.
  EXPECT_EQ(s.get(-1), 0);
  EXPECT_EQ(s.get(3), 0);
  s.set(1, 'X');
  // Index 3 is just past the end, and set() ignores it instead of extending the string.
  s.set(3, 'Y');
  EXPECT_EQ(bytes(s), "aXc");
  // The caller gets a fresh array to free with delete[]. An undefined string yields an empty text,
  // not null.
  char* v = s.copyvalue();
  EXPECT_STREQ(v, "aXc");
  delete[] v;
  char* u = ZxString().copyvalue();
  EXPECT_STREQ(u, "");
  delete[] u;
  std::ostringstream os;
  os << ZxString("a\0b", 3);
  // Streaming stops at the first zero byte, although the string is three bytes long.
  EXPECT_EQ(os.str(), "a");
  EXPECT_EQ(s.type(), 72);
}

TEST(ZxStringMove, KeepsCopySemantics) {
  ZxString a("hello");
  ZxString b(std::move(a));
  EXPECT_EQ(bytes(b), "hello");
  ZxString empty("");
  ZxString c(std::move(empty));
  // Moving a defined empty string gives an undefined one, just as copying does.
  EXPECT_TRUE(c.isundef());
  ZxString d("x");
  d = std::move(b);
  EXPECT_EQ(bytes(d), "hello");
}
