/*
 * Checks that a database field, a row of fields and a list of rows come back unchanged after being
 * packed to bytes or XML and read again. Single fields are also compared with exact bytes and
 * exact text, which pins the stored format, while nested rows are checked by value. Packed bytes
 * go back as they are; packed XML is wrapped in an outer element first.
 */
#include <gtest/gtest.h>

#include "ZxDbField.h"
#include "ZxDbRow.h"
#include "ZxDbRows.h"

namespace {
std::string S(const ZxString& s) {
  return std::string(s.value(), s.length());
}
}  // namespace

TEST(ZxDbField, NewFieldHoldsTextZero) {
  ZxDbField f;
  EXPECT_EQ(S(f.name()), "");
  EXPECT_EQ(f.datatype(), 0);
  EXPECT_EQ(S(f.data()), "0");
  EXPECT_EQ(f.integer(), 0);
  ZxDbField g("count", ZxDbField::kInteger, "42");
  EXPECT_EQ(g.integer(), 42);
  ZxDbField h(g);
  EXPECT_EQ(S(h.name()), "count");
  EXPECT_EQ(h.datatype(), 10002);
  f.copy(g);
  EXPECT_EQ(S(f.data()), "42");
  EXPECT_EQ(f.type(), 201);
  EXPECT_EQ(S(f.typeXML()), "db_field");
}

TEST(ZxDbField, PacksNameTypeDataUnderTags1_2_3) {
  ZxDbField f("id", 10002, "7");
  ASSERT_TRUE(f.pack());
  // Each part is a two-byte tag, a two-byte kind, a four-byte number and any text, high byte
  // first. For the name, tag 1 and kind 3 are followed by length 2 and the letters id. The
  // datatype sits in the number itself: 0x2712 is 10002. Explicit lengths keep the zero bytes, and
  // the final 7 is a separate literal because \17 would read as one octal escape.
  std::string want = std::string("\0\0\0\1", 4) + std::string("\0\1\0\3\0\0\0\2id", 10) +
                     std::string("\0\2\0\1\0\0\x27\x12", 8) +
                     std::string(
                         "\0\3\0\3\0\0\0\1"
                         "7",
                         9);
  EXPECT_EQ(std::string(f.packContents(), f.packSize()), want);
  ZxDbField back;
  ASSERT_EQ(back.unpack(want.data(), static_cast<int>(want.size())), 0);
  EXPECT_EQ(S(back.name()), "id");
  EXPECT_EQ(back.datatype(), 10002);
  EXPECT_EQ(back.integer(), 7);
}

TEST(ZxDbField, RowsNestRowsOfFields) {
  ZxDbRows rows;
  for (int r = 0; r < 2; ++r) {
    auto* row = new ZxDbRow;
    for (int c = 0; c < 3; ++c)
      row->append(new ZxDbField(ZxString("c") + c, ZxDbField::kInteger, ZxString(r * 10 + c)));
    rows.append(row);
  }
  ASSERT_TRUE(rows.pack());
  ZxDbRows back;
  ASSERT_EQ(back.unpack(rows.packContents(), rows.packSize()), 0);
  ASSERT_EQ(back.length(), 2);
  for (int r = 0; r < 2; ++r) {
    ASSERT_EQ(back.get(r)->length(), 3);
    // Values are row times ten plus column, so a swapped row or column would show.
    EXPECT_EQ(back.get(r)->get(2)->integer(), r * 10 + 2);
    EXPECT_EQ(S(back.get(r)->get(1)->name()), "c1");
  }
  EXPECT_EQ(back.type(), 203);
  EXPECT_EQ(back.get(0)->type(), 202);
  EXPECT_EQ(S(back.get(0)->typeXML()), "db_row");
  ZxDbRows copy(back);
  EXPECT_EQ(copy.get(1)->get(0)->integer(), 10);
}

TEST(ZxDbField, XmlElementsNameDatatypeData) {
  ZxDbField f("a<b", ZxDbField::kInteger, "x&y");
  ASSERT_TRUE(f.packXML());
  const std::string want =
      "<version>1</version>\n<object type = 'db_field'>\n\t<name>a&lt;b</name>\n"
      "\t<datatype>10002</datatype>\n\t<data>x&amp;y</data>\n</object>";
  EXPECT_EQ(std::string(f.packContents(), f.packSize()), want);
  // The packed text has two top-level elements, version and object, so one root is put around them
  // to make a single XML document.
  std::string doc = "<pack>" + want + "</pack>";
  ZxDbField back;
  ASSERT_EQ(back.unpackXML(doc.data(), static_cast<int>(doc.size())), 0);
  EXPECT_EQ(S(back.name()), "a<b");
  EXPECT_EQ(back.datatype(), 10002);
  EXPECT_EQ(S(back.data()), "x&y");
}

TEST(ZxDbField, RowsRoundTripThroughXml) {
  ZxDbRows rows;
  for (int r = 0; r < 2; ++r) {
    auto* row = new ZxDbRow;
    for (int c = 0; c < 3; ++c)
      row->append(new ZxDbField(ZxString("c") + c, ZxDbField::kInteger, ZxString(r * 10 + c)));
    rows.append(row);
  }
  ASSERT_TRUE(rows.packXML());
  std::string doc = "<pack>" + std::string(rows.packContents(), rows.packSize()) + "</pack>";
  ZxDbRows back;
  ASSERT_EQ(back.unpackXML(doc.data(), static_cast<int>(doc.size())), 0);
  ASSERT_EQ(back.length(), 2);
  ASSERT_EQ(back.get(1)->length(), 3);
  EXPECT_EQ(back.get(1)->get(2)->integer(), 12);
}
