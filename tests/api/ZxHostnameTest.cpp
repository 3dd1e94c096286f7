/*
 * Checks a host name with port and id: its "host:port" text, its packed bytes, and a list of such
 * names packed and read back. Assigning a ZxString parses the text, while constructing from one
 * takes it whole as the host.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZxHostname.h"

namespace {
std::string s(const ZxString& z) {
  return std::string(z.value(), z.length());
}
using Bytes = std::vector<unsigned char>;
}  // namespace

TEST(ZxHostnameText, PrintAndParse) {
  EXPECT_EQ(s(ZxHostname().value()), "");
  EXPECT_EQ(s(ZxHostname("render7", 0).value()), "render7");
  // The port is printed only when it is not 0.
  EXPECT_EQ(s(ZxHostname("render7", 5001).value()), "render7:5001");

  struct Case {
    const char* text;
    const char* host;
    int port;
  } cases[] = {{"render7:5001", "render7", 5001}, {"render7", "render7", 0}, {":5001", "", 5001}};
  for (const Case& c : cases) {
    ZxHostname h;
    h.id(9);
    h = ZxString(c.text);
    EXPECT_EQ(s(h.host()), c.host) << c.text;
    EXPECT_EQ(h.port(), c.port) << c.text;
    EXPECT_EQ(h.id(), 9) << c.text;  // parsing keeps the id
  }
  // The text constructor does not split at the colon.
  ZxHostname whole(ZxString("render7:5001"));
  EXPECT_EQ(s(whole.host()), "render7:5001");
  EXPECT_EQ(whole.port(), 0);
  EXPECT_EQ(whole.id(), -1);
}

TEST(ZxHostnamePack, GoldenBytesAndList) {
  ZxHostname h("ab", 7, -1);
  h._package();
  // _package writes the fields without the leading version number. Tags 1, 2 and 3 are host, port
  // and id, and the id -1 goes out as four 0xFF bytes.
  const Bytes expect = {0, 1, 0, 3, 0, 0, 0, 2, 'a', 'b',  0,    2,    0,
                        1, 0, 0, 0, 7, 0, 3, 0, 1,   0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Bytes(h.packContents(), h.packContents() + h.packSize()), expect);

  ZxHostnameList list;
  list.append(new ZxHostname("a", 1, 2));
  list.append(new ZxHostname("b", 3, 4));
  ASSERT_TRUE(list.pack());
  ZxHostnameList back;
  ASSERT_EQ(back.unpack(list.packContents(), list.packSize()), 0);
  ASSERT_EQ(back.length(), 2);
  EXPECT_EQ(s(back.get(1)->value()), "b:3");
  // The id is not part of the "b:3" text, so it is checked apart.
  EXPECT_EQ(back.get(1)->id(), 4);
  EXPECT_EQ(back.type(), 64);
  EXPECT_EQ(s(back.typeXML()), "host_name_list");
}
