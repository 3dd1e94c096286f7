/*
 * Checks an ordered table of path replacements: how it translates paths, and how it is read and
 * written as text, bytes and XML. The table keeps a list of keys beside a hash of values; the list
 * fixes the order in which rules run and are written, while the hash holds one current value per
 * key. Several tests make the two differ on purpose, by repeating a key or by removing a value, to
 * pin down what translation and writing then do.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ZxPath.h"
#include "ZxPathMap.h"

namespace {
using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string str(const ZxString& s) {
  return std::string(s.value(), s.length());
}
ZxString zs(const std::string& s) {
  return ZxString(s.data(), static_cast<int>(s.size()));
}

Pairs pairs(const ZxPathMap& m) {
  Pairs out;
  for (int i = 0; i < m.directmap_keys().length(); ++i) {
    const ZxString& from = *m.directmap_keys().get(i);
    const ZxString* to = m.directmap().get(from);
    out.emplace_back(str(from), to ? str(*to) : "<none>");
  }
  return out;
}

std::string translate(const std::string& path, const ZxPathMap& map) {
  ZxPath p(zs(path));
  ZxString out = p.translate(map);
  EXPECT_EQ(str(p.value()), path);  // the path itself is unchanged
  return str(out);
}
}  // namespace

TEST(ZxPathMapTranslate, ExamplesOfTheMatchingRule) {
  ZxPathMap m;
  m.addToDirectMap("/PROJ", "P:");
  EXPECT_EQ(translate("/proj/shot", m), "P:/shot");
  // Letter case is ignored, and every occurrence is replaced, not just a leading one: both "/proj"
  // and "/PrOj" become "P:".
  EXPECT_EQ(translate("/a/proj/b/PrOj", m), "/aP:/bP:");
  EXPECT_EQ(translate("/other", m), "/other");

  ZxPathMap chain;
  chain.addToDirectMap("a", "b");
  chain.addToDirectMap("b", "c");
  // Rules run in list order on the result so far: a becomes b, then the second rule turns b into
  // c. In the reversed table the b rule has already run, so the result stays b.
  EXPECT_EQ(translate("a", chain), "c");

  ZxPathMap reversed;
  reversed.addToDirectMap("b", "c");
  reversed.addToDirectMap("a", "b");
  EXPECT_EQ(translate("a", reversed), "b");

  ZxPathMap empty;
  EXPECT_EQ(translate("/x", empty), "/x");
}

TEST(ZxPathMapTranslate, ListedNameWithoutValueIsPassedOver) {
  ZxPathMap m;
  m.addToDirectMap("/a", "/b");
  m.addToDirectMap("/c", "/d");
  // Removing returns the stored value, which the caller then has to delete. The key remains in the
  // list without a value, and both translation and writing skip it.
  delete m.directmap().remove("/a");
  EXPECT_EQ(translate("/a/c", m), "/a/d");
  EXPECT_EQ(str(m.convert()), "[direct]\n/c=/d\n");
}

TEST(ZxPathMapEdit, AddKeepsFirstOrderAndValidity) {
  ZxPathMap m;
  EXPECT_FALSE(m.valid());
  EXPECT_TRUE(m.is_empty());
  EXPECT_TRUE(m.addToDirectMap("/x", "1"));
  EXPECT_TRUE(m.valid());
  m.addToDirectMap("/y", "2");
  // Adding a known key changes its value but neither moves it nor lists it again.
  m.addToDirectMap("/x", "3");
  EXPECT_EQ(pairs(m), (Pairs{{"/x", "3"}, {"/y", "2"}}));
  EXPECT_EQ(str(m.convert()), "[direct]\n/x=3\n/y=2\n");
}

TEST(ZxPathMapRead, ParseLoadAndRepeats) {
  ZxPathMap empty;
  EXPECT_EQ(str(empty.convert()), "[direct]\n");

  ZxPathMap m;
  // Lines ahead of any heading count as direct rules here, blanks around the equals sign are
  // dropped, and the section [other] is skipped.
  m.parse("/proj=P:/proj\n/home = H:\n[other]\n/no=1\n");
  EXPECT_EQ(pairs(m), (Pairs{{"/proj", "P:/proj"}, {"/home", "H:"}}));

  // The text is 9 bytes long. Reading does not clear the table: the key is listed a second time
  // while the hash takes the new value, so both entries show "Q:".
  m.revert(std::string("/proj=Q:\n").c_str(), 9);
  EXPECT_EQ(pairs(m), (Pairs{{"/proj", "Q:"}, {"/home", "H:"}, {"/proj", "Q:"}}));
  EXPECT_EQ(str(m.convert()), "[direct]\n/proj=Q:\n/home=H:\n/proj=Q:\n");
  ZxPathMap twice;
  twice.parse("x=xx\n");
  twice.parse("x=xx\n");
  // The key is listed twice, so the rule runs twice: x becomes xx, and then each x doubles again.
  EXPECT_EQ(translate("x", twice), "xxxx");

  // mkdtemp writes the final name into this buffer, so it must be a modifiable array and not a
  // string literal.
  char tmpl[] = "/tmp/zxpathmap.XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  // Unlike parse, loading from a file needs the [direct] heading: without it the table stays
  // empty, and lines before it are ignored.
  std::ofstream(dir + "/headless") << "/a=/b\n/c=/d\n";
  std::ofstream(dir + "/map") << "/x=/y\n[direct]\n/a=/b\n";
  EXPECT_TRUE(ZxPathMap(zs(dir + "/headless")).is_empty());
  EXPECT_TRUE(ZxPathMap(zs(dir + "/absent")).is_empty());
  EXPECT_EQ(pairs(ZxPathMap(zs(dir + "/map"))), (Pairs{{"/a", "/b"}}));
  std::filesystem::remove_all(dir);
}

// Written texts read back, drive letters, blanks and backslashes included; plain maps keep the
// bare "from=to" lines.
TEST(ZxPathMapRead, ConvertReadsBack) {
  ZxPathMap m;
  m.addToDirectMap("/proj", "P:/proj");
  m.addToDirectMap("C:/work", "/mnt/work");
  m.addToDirectMap("\\\\server\\share", "/net/share");
  m.addToDirectMap("/with space", "X:\\with space");
  m.addToDirectMap("/q\"uote", "/h#sh");
  m.addToDirectMap("/empty", "");
  // A key with a colon, blank, backslash or quote is written in quotes, with backslashes and
  // quotes escaped. A colon in a value needs no quotes, as in P:/proj.
  EXPECT_EQ(str(m.convert()),
            "[direct]\n"
            "/proj=P:/proj\n"
            "\"C:/work\"=/mnt/work\n"
            "\"\\\\\\\\server\\\\share\"=/net/share\n"
            "\"/with space\"=\"X:\\\\with space\"\n"
            "\"/q\\\"uote\"=\"/h#sh\"\n"
            "/empty=\n");
  ZxPathMap back;
  back.parse(m.convert());
  EXPECT_EQ(pairs(back), pairs(m));
}

TEST(ZxPathMapRecord, CopiesAreDeep) {
  ZxPathMap m;
  m.addToDirectMap("/a", "/b");
  ZxPathMap c(m);
  // Changing the source after copying would show in c if the two shared their values.
  m.addToDirectMap("/a", "/z");
  EXPECT_EQ(pairs(c), (Pairs{{"/a", "/b"}}));
  ZxPathMap d;
  d.addToDirectMap("/q", "/r");
  d = c;
  EXPECT_EQ(pairs(d), (Pairs{{"/a", "/b"}}));
  EXPECT_EQ(d.type(), 154);
  EXPECT_EQ(str(d.typeXML()), "pathmap");
}

TEST(ZxPathMapRecord, GoldenBytesAndBack) {
  ZxPathMap m;
  m.addToDirectMap("a", "b");
  m.pack();
  // Multi-byte numbers are stored high byte first. The last number of each outer header is the
  // length of its content: 26 is 17 bytes for the count and key plus 9 for the value, and the list
  // has only the first 17.
  const std::vector<unsigned char> expect = {
      0, 0,  0, 1,                                                // version
      0, 1,  0, 4, 0, 0, 0, 56, 0,   0,  0, 26,                   // direct map
      0, 1,  0, 1, 0, 0, 0, 1,  0,   10, 0, 3,  0, 0, 0, 1, 'a',  //
      0, 30, 0, 3, 0, 0, 0, 1,  'b',                              //
      0, 2,  0, 4, 0, 0, 0, 55, 0,   0,  0, 17,                   // direct list
      0, 1,  0, 1, 0, 0, 0, 1,  0,   10, 0, 3,  0, 0, 0, 1, 'a'};
  EXPECT_EQ(std::vector<unsigned char>(m.packContents(), m.packContents() + m.packSize()), expect);
  ZxPathMap back;
  ASSERT_EQ(back.unpack(m.packContents(), m.packSize()), ZxPack::kDecoded);
  EXPECT_EQ(pairs(back), (Pairs{{"a", "b"}}));
}

TEST(ZxPathMapRecord, XmlTextAndBack) {
  ZxPathMap m;
  m.addToDirectMap("/a", "B:");
  ASSERT_TRUE(m.packXML());
  const std::string xml(m.packContents(), m.packSize());
  EXPECT_EQ(xml,
            "<version>1</version>\n<object type = 'pathmap'>\n"
            "\t<direct_map>\n\t\t<object type = 'string_hash'>\n\t\t\t<key>/a</key>\n"
            "\t\t\t<element>B:</element>\n\t\t</object>\n\t</direct_map>\n"
            "\t<direct_list>\n\t\t<object type = 'string_list'>\n\t\t\t<item>/a</item>\n"
            "\t\t</object>\n\t</direct_list>\n</object>");
  ZxPathMap back;
  // The packed text has two elements side by side, version and object, so it is wrapped in one
  // root element before it is read.
  const std::string doc = "<zx>" + xml + "</zx>";
  ASSERT_EQ(back.unpackXML(doc.data(), static_cast<int>(doc.size())), 0);
  EXPECT_EQ(pairs(back), (Pairs{{"/a", "B:"}}));
}
