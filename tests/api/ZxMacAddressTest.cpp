/*
 * Checks how ZxMacAddress stores colon-separated text and carries it through the binary and XML
 * forms. Construction from text normalises each group, while unpack() and unpackXML() keep the
 * text they are given. An address of zeros is packed as empty text yet still reads back as six
 * zero groups. Packing is a two-step affair: pack() or packXML() builds the buffer, then
 * packContents() and packSize() expose it.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ZxMacAddress.h"
#include "ZxMacAddressList.h"

namespace {
std::string S(const ZxString& s) {
  return std::string(s.value(), s.length());
}
}  // namespace

// Groups are padded or cut to two characters and upper-cased, and an empty group becomes 00. Their
// number is not enforced, so "1:2" stays two groups, but all-zero input of any tested length reads
// as the full blank address.
TEST(ZxMacAddress, NormalisesGroups) {
  struct Case {
    const char* in;
    const char* value;
    bool blank;
  } cases[] = {
      {"0:1b:63:a:b:c", "00:1B:63:0A:0B:0C", false},
      {"00:1B:63:0A:0B:0C", "00:1B:63:0A:0B:0C", false},
      {"1:2", "01:02", false},
      {"abc:1", "AB:01", false},  // the first two characters of a group
      {"00:00:00:00:00:00", "00:00:00:00:00:00", true},
      {"0:0", "00:00:00:00:00:00", true},
      {"", "00:00:00:00:00:00", true},
      {"ff", "FF", false},
      {"1::2", "01:00:02", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    ZxMacAddress m{ZxString(c.in)};
    EXPECT_EQ(S(m.value()), c.value);
    EXPECT_EQ(m.blank(), c.blank);
  }
}

TEST(ZxMacAddress, AllZeroIsStoredEmpty) {
  ZxMacAddress m{ZxString("00:00:00:00:00:00")};
  ASSERT_TRUE(m.pack());
  // The last four bytes are the text length, highest byte first. It is 0 here although 17
  // characters were passed in.
  const char empty[] = {0, 0, 0, 1, 0, 1, 0, 3, 0, 0, 0, 0};
  EXPECT_EQ(std::string(m.packContents(), m.packSize()), std::string(empty, 12));
}

TEST(ZxMacAddress, DecodingKeepsTheTextAsItComes) {
  // The explicit count of 12 keeps the zero bytes, at which a plain literal would end. The closing
  // \x11 is 17, the length of the text that follows, and must match it.
  std::string bytes = std::string("\0\0\0\1\0\1\0\3\0\0\0\x11", 12) + "00:00:00:00:00:00";
  ZxMacAddress m;
  ASSERT_EQ(m.unpack(bytes.data(), static_cast<int>(bytes.size())), 0);
  EXPECT_EQ(S(m.value()), "00:00:00:00:00:00");
  EXPECT_TRUE(m.blank());
  std::string lower = std::string("\0\0\0\1\0\1\0\3\0\0\0\5", 12) + "0a:1b";
  ASSERT_EQ(m.unpack(lower.data(), static_cast<int>(lower.size())), 0);
  // The constructor would have made this "0A:1B".
  EXPECT_EQ(S(m.value()), "0a:1b");
  EXPECT_FALSE(m.blank());
}

TEST(ZxMacAddress, CopiesAndOutput) {
  ZxMacAddress a{ZxString("0:1b:63:a:b:c")};
  ZxMacAddress b;
  b = a;
  EXPECT_EQ(S(b.value()), "00:1B:63:0A:0B:0C");
  b.copy(b.value());  // from its own text
  EXPECT_EQ(S(b.value()), "00:1B:63:0A:0B:0C");
  std::ostringstream os;
  os << a << ' ' << ZxMacAddress();
  EXPECT_EQ(os.str(), "00:1B:63:0A:0B:0C 00:00:00:00:00:00");
  EXPECT_EQ(a.type(), 155);
  EXPECT_EQ(S(a.typeXML()), "macaddress");
}

// Exactly six non-empty hex groups split by colons are needed, in either case. A group goes by its
// value and not its width: 001 passes as 1, while 100 is 256 and too big for a byte.
TEST(ZxMacAddress, RecognisesSixGroupAddresses) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"00:1B:63:0A:0B:0C", true},   {"00:1b:63:0a:0b:0c", true},     {"0:1:2:3:4:5", true},
      {"001:1:2:3:4:5", true},       {"00:1B:63:0A:0B", false},       {"00:1B:63:0A:0B:100", false},
      {"00:1B:63:0A:0B:0C:", false}, {"00-1B-63-0A-0B-0C", false},    {"", false},
      {":00:1B:63:0A:0B", false},    {"00:1B:63:0A:0B:0C:0D", false}, {"00:1B:63:0A::0C", false},
      {"00:1B:63:0A:0G:0C", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ZxMacAddress::isaddress(c.text), c.ok);
  }
}

TEST(ZxMacAddress, ListPacksItsAddresses) {
  ZxMacAddressList l;
  l.append(new ZxMacAddress(ZxString("1:2:3:4:5:6")));
  l.append(new ZxMacAddress);
  ASSERT_TRUE(l.pack());
  ZxMacAddressList back;
  ASSERT_EQ(back.unpack(l.packContents(), l.packSize()), 0);
  // The blank address must survive as an element of its own. Stopping here on a wrong length keeps
  // the get() calls below within the list.
  ASSERT_EQ(back.length(), 2);
  EXPECT_EQ(S(back.get(0)->value()), "01:02:03:04:05:06");
  EXPECT_TRUE(back.get(1)->blank());
  EXPECT_EQ(back.type(), 177);
}

TEST(ZxMacAddress, XmlCarriesTheTextAsStored) {
  ZxMacAddress m{ZxString("0:1b:63:a:b:c")};
  ASSERT_TRUE(m.packXML());
  const std::string want =
      "<version>1</version>\n<object type = 'macaddress'>\n\t<value>00:1B:63:0A:0B:0C</value>\n"
      "</object>";
  EXPECT_EQ(std::string(m.packContents(), m.packSize()), want);
  // The text to decode is wrapped in a pack element, which packXML() does not write itself.
  std::string doc =
      "<pack><version>1</version><object type = 'macaddress'><value>0a:1b</value></object></pack>";
  ZxMacAddress back;
  ASSERT_EQ(back.unpackXML(doc.data(), static_cast<int>(doc.size())), 0);
  EXPECT_EQ(S(back.value()), "0a:1b");
}
