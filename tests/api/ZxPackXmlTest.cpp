/*
 * Checks the XML form of ZxPack records: the exact text written, how it is read back, and how
 * strings with arbitrary bytes survive the trip. packXML() runs encodeXML() into the record's
 * buffer; unpackXML() parses a text and lets decodeXML() fetch members by element name, so absent
 * members keep their values. Written text has to pass through wrap() before readInto(), as it has
 * two top elements. Record, list and field-table versions go through the same steps and must
 * agree. A failed read returns a non-zero code and leaves the record as it was.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ZxFields.h"
#include "ZxList.h"
#include "ZxStringList.h"

namespace {

// Copies the text out of the record. It has to be called before that record reads anything, since
// unpackXML() releases the buffer.
std::string text(const ZxPack& p) {
  return std::string(p.packContents(), p.packSize());
}

// packXML() gives two top elements; record files wrap them in one more before reading.
std::string wrap(const std::string& xml) {
  return "<zx>" + xml + "</zx>";
}

int readInto(ZxPack& p, const std::string& xml) {
  return p.unpackXML(xml.data(), static_cast<int>(xml.size()));
}

// Uses the length, so strings with zero bytes are compared in full.
std::string str(const ZxString& s) {
  return std::string(s.value(), s.length());
}

struct Inner : ZxPack {
  int v = 0;
  ZxString typeXML() const override { return "inner"; }
  void encodeXML() override { storeXML("v", v); }
  void decodeXML() override { restoreXML("v", v); }
  void copy(const Inner& o) { v = o.v; }
};

// One member of every value type, written and read by hand.
struct AllTypes : ZxPack {
  int i = 0;
  long long l = 0;
  float f = 0;
  unsigned char b = 0;
  char c = 0;
  ZxString s;
  // Written but never read back: a plain pointer has no storage of its own to hold a text that was
  // read.
  const char* p = nullptr;
  Inner n;
  ZxString typeXML() const override { return "all"; }
  // The order of these calls is the order of the elements in the written text, which the golden
  // test compares exactly.
  void encodeXML() override {
    storeXML("i", i);
    storeXML("l", l);
    storeXML("f", f);
    storeXML("b", b);
    storeXML("c", c);
    storeXML("s", s);
    storeXML("p", p);
    storeXML("n", n);
  }
  // Each call looks its element up by name, so this order need not match the order in the text.
  void decodeXML() override {
    restoreXML("i", i);
    restoreXML("l", l);
    restoreXML("f", f);
    restoreXML("b", b);
    restoreXML("c", c);
    restoreXML("s", s);
    restoreXML("n", n);
  }
};

// The same members through a field table.
struct Tabled : ZxPack {
  int i = 0;
  long long l = 0;
  float f = 0;
  unsigned char b = 0;
  char c = 0;
  ZxString s;
  Inner n;
  static const ZxFields<Tabled>& fields() {
    using F = ZxFields<Tabled>;
    // The numbers are the tags of the binary form; the XML form goes by the names, which must
    // equal those in AllTypes for the two to exchange text.
    static const F t{F::row<&Tabled::i>(1, "i"), F::row<&Tabled::l>(2, "l"),
                     F::row<&Tabled::f>(3, "f"), F::row<&Tabled::b>(4, "b"),
                     F::row<&Tabled::c>(5, "c"), F::row<&Tabled::s>(6, "s"),
                     F::row<&Tabled::n>(7, "n")};
    return t;
  }
  ZxString typeXML() const override { return "all"; }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }
};

// Names the list and its type id and nothing more; writing and reading the items is left to
// ZxList.
struct InnerList : ZxList<Inner> {
  int type() const override { return 97; }
  ZxString typeXML() const override { return "inner_list"; }
};

// A record holding a list, to put a list at depth 1.
struct Holder : ZxPack {
  ZxStringList names;
  ZxString typeXML() const override { return "holder"; }
  void encodeXML() override { storeXML("names", names); }
  void decodeXML() override { restoreXML("names", names); }
};

std::vector<std::string> items(const ZxStringList& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.length(); ++i) out.push_back(str(*l.get(i)));
  return out;
}

}  // namespace

TEST(ZxPackXmlWrite, GoldenRecordOfEveryType) {
  AllTypes r;
  r.i = -5;
  // This is 2 to the power of 40, so passing it through 32 bits would leave 0.
  r.l = 1099511627776LL;
  // Floats are written with six decimals, so 1.5 becomes 1.500000.
  r.f = 1.5f;
  r.b = 2;  // written as 1
  // A character is written as its numeric code, here 65, which keeps unprintable characters out of
  // the text.
  r.c = 'A';
  // Four of the five markup characters are replaced by entities; the apostrophe stays as it is.
  r.s = "a<b&c>\"'";
  r.p = "raw";
  r.n.v = 7;
  ASSERT_TRUE(r.packXML());
  const std::string expect =
      "<version>1</version>\n"
      "<object type = 'all'>\n"
      "\t<i>-5</i>\n"
      "\t<l>1099511627776</l>\n"
      "\t<f>1.500000</f>\n"
      "\t<b>1</b>\n"
      "\t<c>65</c>\n"
      "\t<s>a&lt;b&amp;c&gt;&quot;'</s>\n"
      "\t<p>raw</p>\n"
      "\t<n>\n"
      "\t\t<object type = 'inner'>\n"
      "\t\t\t<v>7</v>\n"
      "\t\t</object>\n"
      "\t</n>\n"
      "</object>";
  EXPECT_EQ(text(r), expect);
  EXPECT_EQ(r.packContents()[r.packSize()], '\0');  // the buffer is a C text

  // The field table writes the same text, less the text-pointer member.
  Tabled t;
  t.i = -5, t.l = 1099511627776LL, t.f = 1.5f, t.b = 2, t.c = 'A', t.s = "a<b&c>\"'", t.n.v = 7;
  t.packXML();
  std::string noPointer = expect;
  // 12 is the length of the removed line, counting its tab and line feed.
  noPointer.erase(noPointer.find("\t<p>raw</p>\n"), 12);
  EXPECT_EQ(text(t), noPointer);
}

TEST(ZxPackXmlWrite, NullTextPointerAndEmptyStringAreEmptyElements) {
  AllTypes r;
  r.packXML();
  // Searching for both lines together shows that neither element is left out and that both look
  // the same.
  EXPECT_NE(text(r).find("\t<s></s>\n\t<p></p>\n"), std::string::npos);
}

TEST(ZxPackXmlWrite, PackageXmlWritesTheObjectAtItsDepth) {
  Inner in;
  in.v = 3;
  in._packageXML();
  // No version line is written here and the text ends with a line feed, while packXML() writes the
  // version and ends right after the closing tag.
  EXPECT_EQ(text(in), "<object type = 'inner'>\n\t<v>3</v>\n</object>\n");
}

TEST(ZxPackXmlWrite, RepackingReusesTheBufferAndStartsAfresh) {
  Inner in;
  in.v = 1;
  in.packXML();
  // The second value is longer than the first, so leftovers of the old text or a stale size would
  // show.
  in.v = 22;
  in.packXML();
  EXPECT_EQ(text(in), "<version>1</version>\n<object type = 'inner'>\n\t<v>22</v>\n</object>");
}

TEST(ZxPackXmlRead, EveryTypeRoundTrips) {
  AllTypes r;
  // The float has an exact binary value with two decimals, so six decimals lose nothing. The
  // character lies above 127, where char may be negative, and must come back from its code
  // unchanged.
  r.i = INT_MIN, r.l = LLONG_MIN, r.f = -1234.25f, r.b = 1, r.c = static_cast<char>(0xE9);
  r.s = "value";
  r.n.v = INT_MAX;
  r.packXML();
  AllTypes back;
  ASSERT_EQ(readInto(back, wrap(text(r))), 0);
  EXPECT_EQ(back.i, INT_MIN);
  EXPECT_EQ(back.l, LLONG_MIN);
  EXPECT_EQ(back.f, -1234.25f);
  EXPECT_EQ(back.b, 1);
  EXPECT_EQ(back.c, static_cast<char>(0xE9));
  EXPECT_EQ(str(back.s), "value");
  EXPECT_EQ(back.n.v, INT_MAX);

  // This record has no member p, so the same text also shows that an unknown element is passed
  // over.
  Tabled t;
  ASSERT_EQ(readInto(t, wrap(text(r))), 0);
  EXPECT_EQ(t.i, INT_MIN);
  EXPECT_EQ(t.l, LLONG_MIN);
  EXPECT_EQ(t.c, static_cast<char>(0xE9));
  EXPECT_EQ(t.n.v, INT_MAX);
  EXPECT_EQ(r.packSize(), static_cast<int>(text(r).size()));
}

TEST(ZxPackXmlRead, HandWrittenValuesConvertAsTheLibraryDoes) {
  // Byte members read any non-zero integer as 1; a character reads its numeric code; numbers
  // read as atoi/strtoll/atof read them; the type attribute is not checked.
  const std::string xml =
      "<zx><version>1</version><object type='something else'>"
      "<i> 42abc</i><l>-9000000000</l><f>2.5e1</f><b>7</b><c>66</c><s></s>"
      "<n><object type='x'><v>8</v></object></n></object></zx>";
  AllTypes r;
  r.s = "was set";
  ASSERT_EQ(readInto(r, xml), 0);
  // Leading space is skipped and reading stops at the first character that is not a digit, so "
  // 42abc" gives 42.
  EXPECT_EQ(r.i, 42);
  // Too large in size for 32 bits, so the whole conversion has to be done in 64.
  EXPECT_EQ(r.l, -9000000000LL);
  EXPECT_EQ(r.f, 25.0f);
  EXPECT_EQ(r.b, 1);
  EXPECT_EQ(r.c, 'B');
  EXPECT_EQ(str(r.s), "");  // an empty element empties the string
  EXPECT_EQ(r.n.v, 8);
}

TEST(ZxPackXmlRead, AbsentMembersKeepTheirValues) {
  AllTypes r;
  r.i = 11, r.c = 'q', r.s = "kept", r.n.v = 5;
  ASSERT_EQ(readInto(r,
                     "<zx><version>1</version><object type='all'><l>3</l><c></c>"
                     "</object></zx>"),
            0);
  EXPECT_EQ(r.l, 3);
  EXPECT_EQ(r.i, 11);
  EXPECT_EQ(r.c, 'q');  // an empty character element changes nothing
  EXPECT_EQ(str(r.s), "kept");
  EXPECT_EQ(r.n.v, 5);
}

// The codes here are 0 for a readable text, even one with no object, 1 for a missing version, 3
// for a version other than 1 and 4 for text that is not well-formed. The version counts just when
// it stands outside the object.
TEST(ZxPackXmlRead, ResultCodes) {
  struct Case {
    const char* name;
    std::string xml;
    int rc;
    // True where i must become 77; otherwise it has to keep the 5 set before reading.
    bool changed;
  };
  AllTypes src;
  src.i = 77;
  // Must come before the table, whose rows copy this text while they are being built.
  src.packXML();
  const std::vector<Case> cases = {
      {"decoded", wrap(text(src)), 0, true},
      {"version and no object", "<zx><version>1</version></zx>", 0, false},
      {"no version", "<zx><object type='all'><i>77</i></object></zx>", 1, false},
      {"version only inside the object",
       "<zx><object type='all'><version>1</version><i>77</i></object></zx>", 1, false},
      {"version 2", "<zx><version>2</version><object type='all'><i>77</i></object></zx>", 3, false},
      {"version not a number", "<zx><version>one</version><object><i>77</i></object></zx>", 3,
       false},
      {"packXML text unwrapped: two top elements", text(src), 4, false},
      {"unclosed", "<zx><version>1</version><object type='all'><i>77</i></object>", 4, false},
      {"mismatched tags", "<zx><version>1</version><object><i>77</j></object></zx>", 4, false},
      {"empty text", "", 4, false},
      {"raw control byte", "<zx><version>1</version><object><i>\x01</i></object></zx>", 4, false},
      {"invalid UTF-8", "<zx><version>1</version><object><i>\xff</i></object></zx>", 4, false},
  };
  for (const Case& c : cases) {
    AllTypes r;
    r.i = 5;
    EXPECT_EQ(readInto(r, c.xml), c.rc) << c.name;
    EXPECT_EQ(r.i, c.changed ? 77 : 5) << c.name;
  }
}

TEST(ZxPackXmlRead, NullTextIsMalformed) {
  Inner r;
  // The length claims ten bytes, so the pointer has to be checked before any of them is read.
  EXPECT_EQ(r.unpackXML(nullptr, 10), 4);
}

TEST(ZxPackXmlRead, ReadingOwnPackedTextIsSafe) {
  // unpackXML releases the record's buffer only after it has read the text.
  Holder h;
  h.names.append(new ZxString("x"));
  std::string xml = wrap(
      "<version>1</version><object type='holder'><names><object>"
      "<item>y</item></object></names></object>");
  // Puts the XML into the buffer of h itself, so the next call reads from the very memory it later
  // releases.
  h._storeXML(xml.data(), static_cast<int>(xml.size()));
  EXPECT_EQ(h.unpackXML(h.packContents(), h.packSize()), 0);
  // The x was in the list beforehand and y was read, since reading a list adds to it.
  EXPECT_EQ(items(h.names), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(h.packSize(), 0);
}

// Bytes that XML cannot carry are written as a character reference to 0xF700 plus the byte, so
// 0x01 becomes F701 and 0xFF becomes F7FF. Reading turns these back into single bytes. Real text
// holding a character from that range, such as the bytes EF 9C 81 for F701, must have each byte
// escaped too, or it would come back as the single byte 0x01.
TEST(ZxPackXmlText, EscapingAndControlBytesRoundTrip) {
  struct Case {
    const char* name;
    std::string value;
    std::string written;  // the element's text as written
  };
  const std::vector<Case> cases = {
      {"markup", "a<b&c>", "a&lt;b&amp;c&gt;"},
      {"quotes", "\"'", "&quot;'"},
      {"entity text is not re-read", "&amp;", "&amp;amp;"},
      {"tab and line feed stay raw", "a\tb\nc", "a\tb\nc"},
      {"carriage return as a reference", "a\r\nb\rc", "a&#13;\nb&#13;c"},
      {"control bytes", std::string("\x01\x1f\x0b", 3), "&#xF701;&#xF71F;&#xF70B;"},
      {"zero byte", std::string("a\0b", 3), "a&#xF700;b"},
      {"valid UTF-8 stays raw", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"stray bytes", "\xff\xc3(", "&#xF7FF;&#xF7C3;("},
      {"overlong and surrogate forms", "\xc0\xaf\xed\xa0\x80",
       "&#xF7C0;&#xF7AF;&#xF7ED;&#xF7A0;&#xF780;"},
      {"cut-off sequence at the end", "x\xe2\x82", "x&#xF7E2;&#xF782;"},
      {"non-characters FFFE and FFFF", "\xef\xbf\xbe\xef\xbf\xbf",
       "&#xF7EF;&#xF7BF;&#xF7BE;&#xF7EF;&#xF7BF;&#xF7BF;"},
      {"the escape range itself", "\xef\x9c\x81", "&#xF7EF;&#xF79C;&#xF781;"},
      {"DEL and C1 controls are XML characters", "\x7f\xc2\x85", "\x7f\xc2\x85"},
  };
  for (const Case& c : cases) {
    AllTypes r;
    // The length is passed because some values contain a zero byte, at which a plain C string
    // would end.
    r.s = ZxString(c.value.data(), static_cast<int>(c.value.size()));
    ASSERT_TRUE(r.packXML()) << c.name;
    const std::string xml = text(r);
    // The search includes the tags around the value, so extra or missing characters at either end
    // are caught.
    EXPECT_NE(xml.find("\t<s>" + c.written + "</s>\n"), std::string::npos) << c.name << "\n" << xml;
    AllTypes back;
    ASSERT_EQ(readInto(back, wrap(xml)), 0) << c.name;
    EXPECT_EQ(str(back.s), c.value) << c.name;
  }
}

TEST(ZxPackXmlText, EveryByteValueRoundTrips) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  all += all;  // each byte also after each other
  AllTypes r;
  // 512 bytes in ascending runs. No UTF-8 lead byte is followed by a continuation byte in this
  // order, so the bytes from 128 up go through the single-byte escape.
  r.s = ZxString(all.data(), static_cast<int>(all.size()));
  r.packXML();
  AllTypes back;
  ASSERT_EQ(readInto(back, wrap(text(r))), 0);
  EXPECT_EQ(str(back.s), all);
}

TEST(ZxPackXmlText, RawCarriageReturnInHandWrittenXmlReadsAsLineFeed) {
  // XML end-of-line handling: only the reference form keeps a CR.
  AllTypes r;
  ASSERT_EQ(readInto(r, "<zx><version>1</version><object><s>a\r\nb\rc</s></object></zx>"), 0);
  // The pair CR LF becomes one line feed and the lone CR another.
  EXPECT_EQ(str(r.s), "a\nb\nc");
}

TEST(ZxPackXmlList, GoldenStringListAndEmptyList) {
  ZxStringList l;
  l.packXML();
  // An empty list is still written as an object with no items in it.
  EXPECT_EQ(text(l), "<version>1</version>\n<object type = 'string_list'>\n</object>");

  l.append(new ZxString("a"));
  l.append(new ZxString("b&"));
  l.packXML();
  EXPECT_EQ(text(l),
            "<version>1</version>\n<object type = 'string_list'>\n"
            "\t<item>a</item>\n\t<item>b&amp;</item>\n</object>");
}

TEST(ZxPackXmlList, GoldenRecordListNestedInARecord) {
  InnerList l;
  for (int v : {1, 2}) {
    auto* in = new Inner;
    in->v = v;
    l.append(in);
  }
  l.packXML();
  // The items share the name item without numbers; those arise when the text is read. Each inner
  // object is indented one step deeper than its item.
  EXPECT_EQ(text(l),
            "<version>1</version>\n<object type = 'inner_list'>\n"
            "\t<item>\n\t\t<object type = 'inner'>\n\t\t\t<v>1</v>\n\t\t</object>\n\t</item>\n"
            "\t<item>\n\t\t<object type = 'inner'>\n\t\t\t<v>2</v>\n\t\t</object>\n\t</item>\n"
            "</object>");

  Holder h;
  h.names.append(new ZxString("x"));
  h.packXML();
  // The list is one level down here, so its lines must carry the extra indentation of the record
  // around it.
  EXPECT_EQ(text(h),
            "<version>1</version>\n<object type = 'holder'>\n"
            "\t<names>\n\t\t<object type = 'string_list'>\n\t\t\t<item>x</item>\n"
            "\t\t</object>\n\t</names>\n</object>");
}

TEST(ZxPackXmlList, ListsRoundTripInOrderAndAppend) {
  InnerList l;
  // 25 items take the names past item9 to item10 and beyond, so an order by text instead of by
  // number would show. The factor 3 keeps value and position apart.
  for (int v = 0; v < 25; ++v) {
    auto* in = new Inner;
    in->v = v * 3;
    l.append(in);
  }
  l.packXML();
  InnerList back;
  back.append(new Inner);  // reading appends to what is there
  ASSERT_EQ(readInto(back, wrap(text(l))), 0);
  // One item was there before and 25 were read, so the value read as number v sits at index v + 1.
  ASSERT_EQ(back.length(), 26);
  for (int v = 0; v < 25; ++v) EXPECT_EQ(back.get(v + 1)->v, v * 3);

  Holder h;
  // Covers an item that is empty, which must not be dropped, and one ending in a carriage return,
  // which survives because it is written as a reference.
  for (const char* s : {"", "one", "two\r"}) h.names.append(new ZxString(s));
  h.packXML();
  Holder hb;
  ASSERT_EQ(readInto(hb, wrap(text(h))), 0);
  EXPECT_EQ(items(hb.names), (std::vector<std::string>{"", "one", "two\r"}));
}

TEST(ZxPackXmlList, ReadingStopsAtTheFirstMissingSuffix) {
  // Literal item, item1, item3: item2 is missing, so two elements.
  ZxStringList l;
  // Reading asks for item, item1, item2 and so on. A literal item1 fits that sequence just like a
  // numbered repeat, while item3 is never asked for.
  ASSERT_EQ(readInto(l,
                     "<zx><version>1</version><object type='string_list'>"
                     "<item>a</item><item1>b</item1><item3>c</item3></object></zx>"),
            0);
  EXPECT_EQ(items(l), (std::vector<std::string>{"a", "b"}));
}

TEST(ZxPackXmlList, FieldOfTheOtherKindGivesAnEmptyElement) {
  InnerList l;
  l.append(new Inner);
  // The 9 sets the existing item apart, so the 0 below must belong to a newly made one.
  l.get(0)->v = 9;
  ASSERT_EQ(readInto(l, "<zx><version>1</version><object><item>text only</item></object></zx>"), 0);
  ASSERT_EQ(l.length(), 2);
  // Text where a record is expected still adds an item, which keeps its default value.
  EXPECT_EQ(l.get(1)->v, 0);

  ZxStringList s;
  ASSERT_EQ(readInto(s,
                     "<zx><version>1</version><object><item><object><v>4</v></object></item>"
                     "</object></zx>"),
            0);
  // The nested element also leaves its layout text under the same name: one empty string.
  ASSERT_EQ(s.length(), 1);
  EXPECT_EQ(str(*s.get(0)), "");
}
