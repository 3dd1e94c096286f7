/*
 * Checks an IPv4 address type that holds a 32-bit value and a separate blank flag. Text goes in
 * through a lenient parser and comes out as dotted decimal or hex, while a stricter recogniser
 * judges whether text is a proper address. The binary and XML forms carry the value alone, so a
 * decoded address keeps the flag it had before. Host name lookup goes through the system resolver
 * and gives a blank address on failure.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ZxAddress.h"

namespace {
std::string S(const ZxString& s) {
  return std::string(s.value(), s.length());
}
}  // namespace

// The first part lands in the top byte, and a part above 255 keeps only its low 8 bits: 300 - 256
// = 44, or 0x2C. An empty part counts as 0, and even empty text clears the blank flag.
TEST(ZxAddress, ParsesDottedTextMostSignificantFirst) {
  struct Case {
    const char* text;
    uint32_t value;
    const char* dotted;
  } cases[] = {
      {"10.0.0.1", 0x0A000001u, "10.0.0.1"},
      {"10.0.0.300", 0x0A00002Cu, "10.0.0.44"},
      {"192.168.1.10", 0xC0A8010Au, "192.168.1.10"},
      {"1..2.3", 0x01000203u, "1.0.2.3"},
      {"1 2-3x4", 0x01020304u, "1.2.3.4"},  // any non-digit separates
      {"010.001.000.255", 0x0A0100FFu, "10.1.0.255"},
      {"1.2.3", 0x01020300u, "1.2.3.0"},  // parts not reached are 0
      {"", 0u, "0.0.0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ZxAddress a{ZxString(c.text)};
    EXPECT_EQ(a.value(), c.value);
    EXPECT_FALSE(a.blank());
    EXPECT_EQ(S(a.stringvalue()), c.dotted);
  }
}

// A fourth separator is already too much, even with nothing after it. Refused text leaves an
// existing address as it was, and a new one blank.
TEST(ZxAddress, RefusesMoreThanFourParts) {
  ZxAddress a{ZxString("10.0.0.1")};
  a.copy(ZxString("1.2.3.4.5"));
  EXPECT_EQ(S(a.stringvalue()), "10.0.0.1");
  a.copy(ZxString("1.2.3.4."));
  EXPECT_EQ(S(a.stringvalue()), "10.0.0.1");
  ZxAddress b{ZxString("1.2.3.4.5")};
  EXPECT_TRUE(b.blank());
}

TEST(ZxAddress, BlankFlagAndCopies) {
  ZxAddress none;
  EXPECT_TRUE(none.blank());
  EXPECT_EQ(S(none.stringvalue()), "0.0.0.0");
  ZxAddress zero(0);
  EXPECT_FALSE(zero.blank());
  EXPECT_EQ(S(zero.stringvalue()), "0.0.0.0");
  // The top bit is set, so the int is negative; the hex text shows that each byte still comes out
  // unsigned.
  ZxAddress a(static_cast<int>(0xC0A8010Au));
  EXPECT_EQ(S(a.hexvalue()), "C0.A8.01.0A");
  EXPECT_EQ(S(ZxAddress(ZxString("10.0.0.1")).hexvalue()), "0A.00.00.01");
  ZxAddress b;
  b = a;
  EXPECT_EQ(b.value(), a.value());
  EXPECT_FALSE(b.blank());
  ZxAddress c(none);
  EXPECT_TRUE(c.blank());
  b.wipe();
  EXPECT_TRUE(b.blank());
  EXPECT_EQ(b.value(), 0u);
  std::ostringstream os;
  os << a;
  EXPECT_EQ(os.str(), "192.168.1.10");
  EXPECT_EQ(a.type(), 13);
  EXPECT_EQ(S(a.typeXML()), "address");
}

TEST(ZxAddress, PacksTheValueOnlyAndDecodingKeepsTheFlag) {
  ZxAddress a{ZxString("10.0.0.1")};
  ASSERT_TRUE(a.pack());
  // Four bytes of version, then tag 1, type code 1 for an integer, and the value with its highest
  // byte first.
  const char want[] = {0, 0, 0, 1, 0, 1, 0, 1, 10, 0, 0, 1};
  ASSERT_EQ(a.packSize(), 12);
  EXPECT_EQ(std::string(a.packContents(), 12), std::string(want, 12));
  ZxAddress back;
  ASSERT_EQ(back.unpack(want, 12), 0);
  EXPECT_EQ(back.value(), 0x0A000001u);
  EXPECT_TRUE(back.blank());
  // Bytes above 127 are negative where char is signed, so this catches sign extension spilling
  // into the neighbouring bytes.
  const char high[] = {0, 0, 0, 1, 0, 1, 0, 1, char(0xC0), char(0xA8), 1, 10};
  ASSERT_EQ(back.unpack(high, 12), 0);
  EXPECT_EQ(S(back.stringvalue()), "192.168.1.10");
}

// Stricter than the parser, which accepts 1..2.3 and wraps 256. Leading zeros are fine at any
// length tried here, so ten digits pass when their value is 1 but not when it is 1234567890.
TEST(ZxAddress, RecognisesDottedAddresses) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"192.168.1.10", true},      {"010.001.000.255", true},
      {"0.0.0.0", true},           {"255.255.255.255", true},
      {"192.168.1", false},        {"192.168.1.256", false},
      {"192.168.1.10 ", false},    {" 192.168.1.10", false},
      {"1..2.3", false},           {"", false},
      {"1234567890.1.1.1", false}, {"1.2.3.4.5", false},
      {"1.2.3.", false},           {".1.2.3", false},
      {"+1.2.3.4", false},         {"1.2.3.4a", false},
      {"0000000001.2.3.4", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ZxAddress::isaddress(c.text), c.ok);
  }
}

TEST(ZxAddress, ResolvesHostNames) {
  ZxAddress local = ZxAddress::hostname("localhost");
  EXPECT_FALSE(local.blank());
  EXPECT_EQ(local.value() >> 24, 127u);
  ZxAddress literal = ZxAddress::hostname("10.1.2.3");
  EXPECT_EQ(S(literal.stringvalue()), "10.1.2.3");
  // The invalid top-level domain is reserved and does not resolve, so this lookup has to fail.
  ZxAddress none = ZxAddress::hostname("no-such-host.invalid");
  EXPECT_TRUE(none.blank());
  EXPECT_EQ(none.value(), 0u);
}

// The XML form writes the value as a signed 32-bit number: 0xC0A8010A is 3232235786, and less
// 4294967296 that is -1062731510.
TEST(ZxAddress, XmlValueIsASignedDecimal) {
  ZxAddress a{ZxString("192.168.1.10")};
  ASSERT_TRUE(a.packXML());
  const std::string want =
      "<version>1</version>\n<object type = 'address'>\n\t<value>-1062731510</value>\n</object>";
  EXPECT_EQ(std::string(a.packContents(), a.packSize()), want);
  // The packed text has no single root element, so it is wrapped in one before it is parsed.
  std::string doc = "<pack>" + want + "</pack>";
  ZxAddress back;
  ASSERT_EQ(back.unpackXML(doc.data(), static_cast<int>(doc.size())), 0);
  EXPECT_EQ(S(back.stringvalue()), "192.168.1.10");
  EXPECT_TRUE(back.blank());  // decoding sets the value only
}
