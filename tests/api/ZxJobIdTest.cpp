/*
 * Checks the text and byte forms of job ids ("1234.3") and work ids ("1234:0010") and of lists of
 * them. The tables parse a text into an object, look at its parts and print it again; the printed
 * form may be shorter than the input when a part is missing or has no text form. The encoding
 * tests compare against bytes typed by hand, then decode them, and make objects from their type id
 * through ZxContent, whose results the caller deletes.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ZxContent.h"
#include "ZxJobId.h"
#include "ZxRecordBytes.h"
#include "ZxWorkId.h"

using namespace zxtest;

TEST(ZxJobIdText, ParseAndPrintTable) {
  // Without a dot, or with nothing after it, subid is -1. A lone * gives -2; otherwise the leading
  // number counts, so "x" and "**" give 0. Text after a second dot is dropped. Printing shows
  // subids from 0 up, writes -2 as * and leaves out other negatives: "7.-5" keeps -5 in the object
  // but prints as 7.
  struct Row {
    const char* text;
    int id;
    int subid;
    const char* printed;
  } rows[] = {
      {"1234", 1234, -1, "1234"},
      {"1234.3", 1234, 3, "1234.3"},
      {"1234.0", 1234, 0, "1234.0"},
      {"1234.*", 1234, -2, "1234.*"},
      {"1234.", 1234, -1, "1234"},
      {".5", 0, 5, "0.5"},
      {"", 0, -1, "0"},
      {"abc", 0, -1, "0"},
      {"12.3.4", 12, 3, "12.3"},
      {"12.x", 12, 0, "12.0"},
      {"12.**", 12, 0, "12.0"},
      {"-3.2", -3, 2, "-3.2"},
      {"7.-5", 7, -5, "7"},
      {"7.-2", 7, -2, "7.*"},
      {" 42", 42, -1, "42"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    // Starting from 99.99 shows that parsing replaces both parts, even when the text names just
    // one.
    ZxJobId j(99, 99);
    j.value(ZxString(r.text));
    EXPECT_EQ(j.id(), r.id);
    EXPECT_EQ(j.subid(), r.subid);
    EXPECT_EQ(j.value(), ZxString(r.printed));
    ZxJobId k{ZxString(r.text)};
    EXPECT_EQ(k.value(), ZxString(r.printed));
  }
}

TEST(ZxJobIdText, DefaultsOutputAndPartition) {
  ZxJobId d;
  EXPECT_EQ(d.id(), -1);
  EXPECT_EQ(d.subid(), -1);
  EXPECT_EQ(d.value(), ZxString("-1"));
  EXPECT_EQ(ZxJobId(7, -5).value(), ZxString("7"));
  EXPECT_EQ(ZxJobId(8).subid(), -1);
  EXPECT_EQ(ZxJobId(1234).sid(10), 4);
  EXPECT_EQ(ZxJobId(-13).sid(10), -3);  // signed remainder
  EXPECT_EQ(ZxJobId(13).sid(0), 0);     // refused, not a division by zero
  std::ostringstream os;
  os << ZxJobId(5, -2);
  EXPECT_EQ(os.str(), "5.*");
}

TEST(ZxJobIdEncoding, IdThenSubidAsIntegers) {
  ZxJobId j(1234, 3);
  // The length of 16 has to be given, as the bytes contain zeros that would end a plain C string.
  // 04 D2 is 1234.
  EXPECT_EQ(packed(j), kVersion + std::string("\x00\x01\x00\x01\x00\x00\x04\xD2"
                                              "\x00\x02\x00\x01\x00\x00\x00\x03",
                                              16));
  ZxJobId d;
  EXPECT_EQ(packed(d), kVersion + i32(1, -1) + i32(2, -1));
  ZxJobId back = unpacked<ZxJobId>(packed(j));
  EXPECT_EQ(back.value(), ZxString("1234.3"));
}

TEST(ZxJobIdEncoding, ListTravelsAsContentAndKeepsItsItems) {
  ZxJobIdList l;
  l.append(new ZxJobId(1, -1));
  l.append(new ZxJobId(2, -2));
  std::string bytes = packed(l);
  // A list is its count under tag 1, then each item as a nested record under tag 10.
  EXPECT_EQ(bytes, kVersion + i32(1, 2) + rec(10, zxtype::ZxJobId, i32(1, 1) + i32(2, -1)) +
                       rec(10, zxtype::ZxJobId, i32(1, 2) + i32(2, -2)));
  ZxPack* p = ZxContent::make(zxtype::ZxJobIdList);
  auto* back = dynamic_cast<ZxJobIdList*>(p);
  ASSERT_NE(back, nullptr);
  back->unpack(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_EQ(back->length(), 2);
  EXPECT_EQ(back->get(1)->value(), ZxString("2.*"));
  // Copied while the source still exists; p and back are the same object, deleted below.
  ZxJobIdList copy(*back);
  EXPECT_EQ(copy.get(0)->value(), ZxString("1"));
  delete p;
  p = ZxContent::make(zxtype::ZxJobId);
  EXPECT_NE(dynamic_cast<ZxJobId*>(p), nullptr);
  delete p;
}

TEST(ZxWorkIdText, ParseAndPrintTable) {
  // The first colon splits the text, so "12:a:b" has the name "a:b". The name stays text and keeps
  // its leading zeros, while an id that is no number reads as 0. With an empty name the colon is
  // not printed.
  struct Row {
    const char* text;
    int id;
    const char* name;
    const char* printed;
  } rows[] = {
      {"1234:0010", 1234, "0010", "1234:0010"},
      {"1234", 1234, "", "1234"},
      {"1234:", 1234, "", "1234"},
      {":5", 0, "5", "0:5"},
      {"12:a:b", 12, "a:b", "12:a:b"},
      {"ab:7", 0, "7", "0:7"},
      {"", 0, "", "0"},
      {"-4:1-10", -4, "1-10", "-4:1-10"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    ZxWorkId w(9, "old");
    w.workid(17);
    w.value(ZxString(r.text));
    EXPECT_EQ(w.id(), r.id);
    EXPECT_EQ(w.name(), ZxString(r.name));
    EXPECT_EQ(w.workid(), 17);  // not part of the text
    EXPECT_EQ(w.value(), ZxString(r.printed));
    ZxWorkId k{ZxString(r.text)};
    // A newly made object has no workid from the text, so it keeps the default.
    EXPECT_EQ(k.workid(), -1);
    EXPECT_EQ(k.value(), ZxString(r.printed));
  }
}

TEST(ZxWorkIdText, DefaultsAndOutput) {
  ZxWorkId d;
  EXPECT_EQ(d.value(), ZxString("-1"));
  EXPECT_EQ(d.workid(), -1);
  EXPECT_EQ(ZxWorkId(3).value(), ZxString("3"));
  std::ostringstream os;
  os << ZxWorkId(3, "12");
  EXPECT_EQ(os.str(), "3:12");
  ZxWorkId n;
  // The second argument limits how many characters are taken.
  n.name("abcdef", 3);
  EXPECT_EQ(n.name(), ZxString("abc"));
}

TEST(ZxWorkIdEncoding, IdNameWorkidAndTheList) {
  ZxWorkId w(1234, "0010");
  w.workid(9);
  // "0010" is a literal of its own because a hex escape takes in all hex digits that follow:
  // joined to \x04 it would be read as one escape. The total is 28 bytes, 8 for each number and 12
  // for the name.
  EXPECT_EQ(packed(w), kVersion + std::string("\x00\x01\x00\x01\x00\x00\x04\xD2"
                                              "\x00\x02\x00\x03\x00\x00\x00\x04"
                                              "0010"
                                              "\x00\x03\x00\x01\x00\x00\x00\x09",
                                              28));
  ZxWorkId back = unpacked<ZxWorkId>(packed(w));
  EXPECT_EQ(back.value(), ZxString("1234:0010"));
  EXPECT_EQ(back.workid(), 9);

  ZxWorkIdList l;
  l.append(new ZxWorkId(w));
  // A default item next to a filled one shows that -1 survives inside a list.
  l.append(new ZxWorkId);
  ZxWorkIdList lb = unpacked<ZxWorkIdList>(packed(l));
  ASSERT_EQ(lb.length(), 2);
  EXPECT_EQ(lb.get(0)->workid(), 9);
  EXPECT_EQ(lb.get(1)->id(), -1);
  for (int id : {zxtype::ZxWorkId, zxtype::ZxWorkIdList}) {
    ZxPack* p = ZxContent::make(id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->type(), id);
    delete p;
  }
}
