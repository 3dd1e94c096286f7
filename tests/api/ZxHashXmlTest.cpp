/*
 * Checks that string, int and record hashes print their pairs as XML and read them back. The tests
 * fill a hash, call packXML, compare the exact text, then feed that text to a second hash through
 * unpackXML and look up the values. The packed text has two top-level elements, version and
 * object, so it is wrapped in one <zx> root before it is read. Other tests feed hand-written XML
 * with gaps, or many pairs.
 */
#include <gtest/gtest.h>

#include <string>

#include "ZxHash.h"
#include "ZxIntHash.h"
#include "ZxStringHash.h"

namespace {

std::string text(const ZxPack& p) {
  return std::string(p.packContents(), p.packSize());
}

int readInto(ZxPack& p, const std::string& xml) {
  return p.unpackXML(xml.data(), static_cast<int>(xml.size()));
}

std::string at(const ZxStringHash& h, const char* key) {
  const ZxString* v = h.get(key);
  return v ? std::string(v->value(), v->length()) : "<absent>";
}

// The element name "v" must be the same in encodeXML and decodeXML, or a record read back would
// keep its default 0.
struct Inner : ZxPack {
  int v = 0;
  int type() const override { return 97; }
  ZxString typeXML() const override { return "inner"; }
  void encodeXML() override { storeXML("v", v); }
  void decodeXML() override { restoreXML("v", v); }
  void copy(const Inner& o) { v = o.v; }
};

struct InnerHash : ZxHash<Inner> {
  int type() const override { return 96; }
  ZxString typeXML() const override { return "inner_hash"; }
};

}  // namespace

// With 17 slots, "ab" hashes to slot 1, "a" to 12 and "b" to 13: pairs go in that order.
TEST(ZxHashXml, GoldenStringHashInSlotOrder) {
  // The keys are set as b, a, ab but go out as ab, a, b. "ab" has the hash value 97 + 7 * 98 =
  // 783, and 783 mod 17 is 1, ahead of 12 and 13.
  ZxStringHash h;
  h.set(new ZxString("3"), "b");
  h.set(new ZxString("2&"), "a");
  h.set(new ZxString("1"), "ab");
  ASSERT_TRUE(h.packXML());
  EXPECT_EQ(text(h),
            "<version>1</version>\n<object type = 'string_hash'>\n"
            "\t<key>ab</key>\n\t<element>1</element>\n"
            "\t<key>a</key>\n\t<element>2&amp;</element>\n"
            "\t<key>b</key>\n\t<element>3</element>\n"
            "</object>");

  ZxStringHash back;
  back.set(new ZxString("old"), "a");  // an equal key is replaced
  back.set(new ZxString("kept"), "z");
  ASSERT_EQ(readInto(back, "<zx>" + text(h) + "</zx>"), 0);
  // Three pairs were read and "a" was already there, so only "z" adds to them: 4, not 5.
  EXPECT_EQ(back.count(), 4);
  EXPECT_EQ(at(back, "ab"), "1");
  EXPECT_EQ(at(back, "a"), "2&");
  EXPECT_EQ(at(back, "b"), "3");
  EXPECT_EQ(at(back, "z"), "kept");
}

TEST(ZxHashXml, GoldenIntAndRecordHashes) {
  ZxIntHash ih;
  ih.set(-5, "a");
  ih.packXML();
  EXPECT_EQ(text(ih),
            "<version>1</version>\n<object type = 'int_hash'>\n"
            "\t<key>a</key>\n\t<element>-5</element>\n</object>");
  ZxIntHash ib;
  ASSERT_EQ(readInto(ib, "<zx>" + text(ih) + "</zx>"), 0);
  EXPECT_EQ(ib.get("a"), -5);

  InnerHash rh;
  auto* in = new Inner;
  in->v = 9;
  rh.set(in, "k");
  rh.packXML();
  EXPECT_EQ(text(rh),
            "<version>1</version>\n<object type = 'inner_hash'>\n"
            "\t<key>k</key>\n"
            "\t<element>\n\t\t<object type = 'inner'>\n\t\t\t<v>9</v>\n\t\t</object>\n"
            "\t</element>\n</object>");
  InnerHash rb;
  ASSERT_EQ(readInto(rb, "<zx>" + text(rh) + "</zx>"), 0);
  ASSERT_NE(rb.get("k"), nullptr);
  EXPECT_EQ(rb.get("k")->v, 9);
}

TEST(ZxHashXml, ReadingStopsAtTheFirstMissingKey) {
  // key, key1, key2 are read; key4 after the gap at key3 is not.
  ZxStringHash h;
  // Repeated names count up: the second <key> is found as key1 and the third as key2. Nothing
  // answers to key3, so the walk ends there.
  ASSERT_EQ(readInto(h,
                     "<zx><version>1</version><object type='string_hash'>"
                     "<key>a</key><element>1</element>"
                     "<key>b</key><element>2</element>"
                     "<key>c</key>"
                     "<key4>d</key4><element4>4</element4></object></zx>"),
            0);
  EXPECT_EQ(h.count(), 3);
  EXPECT_EQ(at(h, "a"), "1");
  EXPECT_EQ(at(h, "b"), "2");
  EXPECT_EQ(at(h, "c"), "");  // no element: the value stays default
  EXPECT_EQ(at(h, "d"), "<absent>");

  ZxIntHash ih;
  ASSERT_EQ(readInto(ih, "<zx><version>1</version><object><key>x</key></object></zx>"), 0);
  EXPECT_EQ(ih.count(), 1);
  EXPECT_EQ(ih.get("x"), 0);
}

TEST(ZxHashXml, ManyPairsRoundTrip) {
  ZxStringHash h;
  // 300 pairs do not fit the 17 slots a hash starts with, so the table grows while it is filled,
  // on both sides. Reading has to get as far as key299.
  for (int i = 0; i < 300; ++i) h.set(new ZxString(ZxString("v") + i), ZxString("k") + i);
  h.packXML();
  ZxStringHash back;
  ASSERT_EQ(readInto(back, "<zx>" + text(h) + "</zx>"), 0);
  ASSERT_EQ(back.count(), 300);
  for (int i = 0; i < 300; ++i) {
    const ZxString* v = back.get(ZxString("k") + i);
    ASSERT_NE(v, nullptr) << i;
    EXPECT_EQ(*v, ZxString("v") + i);
  }
}
