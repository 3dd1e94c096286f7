/*
 * Checks how a reservation is read from text such as "host.processors=1+4", printed again, copied,
 * and carried as bytes or XML. The text splits into a class, a name and a count, with an optional
 * greed sign and maximum; fullname() parses when given a text and prints when called without one,
 * so many tests compare through it. The list tests build on the same form, with reservations
 * joined by commas.
 */
#include <gtest/gtest.h>

#include <string>

#include "ZxContent.h"
#include "ZxReservation.h"
#include "ZxReservationList.h"

namespace {

// One row holds the text to parse, the five values it must yield and the text to be printed, which
// may differ from the input: "all" prints as "1*".
struct ParseCase {
  const char* text;
  int cls;
  const char* name;
  int count;
  int greediness;
  int maximum;
  const char* printed;
};

// The copy is cut by packSize(), since the packed bytes contain zeros and a plain C string would
// end at the first one.
std::string packed(ZxPack& p) {
  EXPECT_TRUE(p.pack());
  return std::string(p.packContents(), p.packSize());
}

}  // namespace

TEST(ZxReservation, ParsesAndPrintsOneReservation) {
  // The sign after the count sets the greediness: "+" gives -1, "*" or "all" gives -2, "-" gives
  // -3, and no sign gives 0. A number behind the sign is the maximum, where 0 stands for none, so
  // "2+0" prints as "2+". The global row drops both: "global.paint=2+5" yields count 2, greediness
  // 0 and maximum 0.
  const ParseCase cases[] = {
      {"host.processors=all", 2, "processors", 1, -2, 0, "host.processors=1*"},
      {"host.processors=2+", 2, "processors", 2, -1, 0, "host.processors=2+"},
      {"host.processors=1+4", 2, "processors", 1, -1, 4, "host.processors=1+4"},
      {"host.processors=1-4", 2, "processors", 1, -3, 4, "host.processors=1-4"},
      {"host.processors=3*", 2, "processors", 3, -2, 0, "host.processors=3*"},
      {"host.processors=2 + 4", 2, "processors", 2, -1, 4, "host.processors=2+4"},
      {"host.processors=2?4", 2, "processors", 2, 0, 4, "host.processors=24"},
      {"host.processors=2+0", 2, "processors", 2, -1, 0, "host.processors=2+"},
      {"global.paint=2+5", 3, "paint", 2, 0, 0, "global.paint=2"},
      {"license.paint=3", 5, "paint", 3, 0, 0, "license.paint=3"},
      {"license_host.x=7", 8, "x", 7, 0, 0, "license_host.x=7"},
      {"host.processors", 2, "processors", 1, 0, 0, "host.processors=1"},
      {"unlimited.tokens=3", 1, "tokens", 1, 0, 0, "unlimited.tokens"},
      {"render.cpu=3", 0, "cpu", 1, 0, 0, "unknown.cpu=unknown"},
      {"Host.cpu=3", 0, "cpu", 1, 0, 0, "unknown.cpu=unknown"},
      // '-' ends a token: the name is "comp" and the count the integer value of "x".
      {"license.comp-x=1", 5, "comp", 0, 0, 0, "license.comp=0"},
      {"host.a.b=2", 2, "a.b", 2, 0, 0, "host.a.b=2"},
  };
  // Class names must match exactly, so "Host" ends up as class 0 just like "render". For class 0
  // and for unlimited the number in the text is ignored and the count stays 1. A name may contain
  // further dots, as in "host.a.b=2", because only the first one separates the class.
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    ZxReservation r{ZxString(c.text)};
    EXPECT_EQ(r.cls(), c.cls);
    EXPECT_EQ(r.name(), ZxString(c.name));
    EXPECT_EQ(r.count(), c.count);
    EXPECT_EQ(r.greediness(), c.greediness);
    EXPECT_EQ(r.maximum(), c.maximum);
    EXPECT_EQ(r.fullname(), ZxString(c.printed));
  }
}

TEST(ZxReservation, EmptyTextChangesNothing) {
  ZxReservation r(2, "gpu", 3);
  r.fullname("");
  EXPECT_EQ(r.fullname(), ZxString("host.gpu=3"));
  // Text made of blanks counts as empty too, so the count of 3 stays.
  r.fullname("   ");
  EXPECT_EQ(r.count(), 3);
}

TEST(ZxReservation, ReparsingAHostClaimResetsGreedAndMaximum) {
  ZxReservation r{ZxString("host.processors=1+4")};
  // This text has neither sign nor maximum, so both must fall back to 0; otherwise the old "+4"
  // would still apply to the new count of 2.
  r.fullname("host.processors=2");
  EXPECT_EQ(r.greediness(), 0);
  EXPECT_EQ(r.maximum(), 0);
  EXPECT_EQ(r.count(), 2);
}

TEST(ZxReservation, ClassPredicates) {
  // The two predicates do not exclude each other: classes 4 and 6 are host and global at once,
  // while 0 and 1 are neither.
  const struct {
    int cls;
    bool host, global;
    const char* name;
  } rows[] = {{0, false, false, "unknown"},     {1, false, false, "unlimited"},
              {2, true, false, "host"},         {3, false, true, "global"},
              {4, true, true, "scoped"},        {5, false, true, "license"},
              {6, true, true, "scopedlicense"}, {7, false, true, "global_host"},
              {8, false, true, "license_host"}, {9, false, false, "unknown"},
              {-1, false, false, "unknown"}};
  for (const auto& w : rows) {
    SCOPED_TRACE(w.cls);
    ZxReservation r(w.cls, "n", 1);
    EXPECT_EQ(r.ishost(), w.host);
    EXPECT_EQ(r.isglobal(), w.global);
    EXPECT_EQ(r.clsstring(), ZxString(w.name));
    // Only 1 to 8 have a name of their own. The other numbers all print as "unknown", which cannot
    // lead back to them.
    if (w.cls >= 1 && w.cls <= 8) {
      ZxReservation back;
      back.clsstring(w.name);
      EXPECT_EQ(back.cls(), w.cls);
    }
  }
  ZxReservation r;
  r.clsstring("unknown");
  EXPECT_EQ(r.cls(), 0);
}

TEST(ZxReservation, DefaultsAndCopies) {
  ZxReservation d;
  EXPECT_EQ(d.count(), 1);
  EXPECT_EQ(d.cls(), 0);
  EXPECT_EQ(d.maximum(), 0);
  EXPECT_EQ(d.greediness(), 0);
  // This text sets greediness and maximum as well, so comparing the printed forms of the copies
  // covers these two along with class, name and count.
  ZxReservation a{ZxString("host.processors=2-6")};
  ZxReservation b(a);
  ZxReservation c;
  c = a;
  EXPECT_EQ(b.fullname(), a.fullname());
  EXPECT_EQ(c.fullname(), a.fullname());
  EXPECT_EQ(c.type(), zxtype::ZxReservation);
  EXPECT_EQ(c.typeXML(), ZxString("reservation"));
}

// Tags 1 name, 2 count, 3 cls, 4 maximum, 7 greediness, in that order.
TEST(ZxReservation, GoldenBytes) {
  ZxReservation r{ZxString("host.cpu=1+4")};
  // The length is given because the bytes contain zeros: 4 for the version, 8 + 3 for the name and
  // 8 for each of the four numbers, 4 + 11 + 32 = 47. The name sits in a literal of its own, as a
  // "c" right behind \x03 would be read as a further hex digit.
  const std::string expect(
      "\x00\x00\x00\x01"                  // version
      "\x00\x01\x00\x03\x00\x00\x00\x03"  // tag 1 string, 3 bytes
      "cpu"
      "\x00\x02\x00\x01\x00\x00\x00\x01"   // tag 2 count 1
      "\x00\x03\x00\x01\x00\x00\x00\x02"   // tag 3 cls 2
      "\x00\x04\x00\x01\x00\x00\x00\x04"   // tag 4 maximum 4
      "\x00\x07\x00\x01\xFF\xFF\xFF\xFF",  // tag 7 greediness -1
      47);
  EXPECT_EQ(packed(r), expect);

  ZxReservation back;
  ASSERT_EQ(back.unpack(expect.data(), static_cast<int>(expect.size())), ZxPack::kDecoded);
  EXPECT_EQ(back.fullname(), ZxString("host.cpu=1+4"));
  EXPECT_EQ(back.maximum(), 4);
}

TEST(ZxReservation, DecodeSkipsUnknownTagsAndKeepsAbsentFields) {
  const std::string bytes(
      "\x00\x00\x00\x01"
      "\x00\x05\x00\x01\x00\x00\x00\x09"   // tag 5: not a field
      "\x00\x02\x00\x01\x00\x00\x00\x06",  // count 6
      20);
  // The object is filled before decoding so that absent tags show: the count goes from 1 to 6,
  // while class 5 and the name "paint" remain.
  ZxReservation r(5, "paint", 1);
  ASSERT_EQ(r.unpack(bytes.data(), static_cast<int>(bytes.size())), ZxPack::kDecoded);
  EXPECT_EQ(r.fullname(), ZxString("license.paint=6"));
}

TEST(ZxReservationList, ConvertAndRevert) {
  ZxReservationList l;
  // The blank after the first comma is dropped, and "all" comes back in its sign form "1*".
  l.revert("host.processors=1+, license.paint=1,host.memory=all");
  ASSERT_EQ(l.length(), 3);
  EXPECT_EQ(l.convert(), ZxString("host.processors=1+,license.paint=1,host.memory=1*"));

  // revert() replaces the content instead of adding to it, so an empty text clears the list.
  l.revert("");
  EXPECT_EQ(l.length(), 0);
  EXPECT_EQ(l.convert(), ZxString(""));
}

TEST(ZxReservationList, TravelsAsContentWithItsItems) {
  ZxReservationList l;
  l.revert("host.processors=2+8,global.x=3");
  ASSERT_TRUE(l.pack());
  // make() builds the object from the type number alone. The cast gives null if the class is
  // another one, and the test has to delete the object itself.
  ZxPack* made = ZxContent::make(zxtype::ZxReservationList);
  ASSERT_NE(made, nullptr);
  auto* back = dynamic_cast<ZxReservationList*>(made);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->unpack(l.packContents(), l.packSize()), ZxPack::kDecoded);
  EXPECT_EQ(back->convert(), l.convert());
  delete made;
}

TEST(ZxReservation, XmlTextInFieldOrder) {
  // The sign travels as a number: "2-6" is stored as count 2, maximum 6 and greediness -3.
  ZxReservation r{ZxString("host.cpu=2-6")};
  ASSERT_TRUE(r.packXML());
  const std::string expect =
      "<version>1</version>\n"
      "<object type = 'reservation'>\n"
      "\t<name>cpu</name>\n"
      "\t<count>2</count>\n"
      "\t<cls>2</cls>\n"
      "\t<maximum>6</maximum>\n"
      "\t<greediness>-3</greediness>\n"
      "</object>";
  EXPECT_EQ(std::string(r.packContents(), r.packSize()), expect);
  const std::string wrapped = "<zx>" + expect + "</zx>";  // a file's one top element
  ZxReservation back;
  ASSERT_EQ(back.unpackXML(wrapped.data(), static_cast<int>(wrapped.size())), ZxPack::kXmlRead);
  EXPECT_EQ(back.fullname(), ZxString("host.cpu=2-6"));
}
