/*
 * Checks how access records, group access records and domains are packed into bytes, read back,
 * copied and created from a type code. Most cases fill a record, pack it, compare the bytes with
 * ones written by hand or built field by field, and then unpack them to read the fields again. The
 * password is the exception the tests keep returning to: it must stay out of the packed bytes, and
 * copying a record must not carry it over. Field order in the bytes is part of what is checked, so
 * reordering the encoder breaks these tests even when a round trip still works.
 */
#include <gtest/gtest.h>

#include <string>

#include "ZxAccess.h"
#include "ZxContent.h"
#include "ZxDomain.h"
#include "ZxGroupAccess.h"
#include "ZxRecordBytes.h"

using namespace zxtest;

namespace {
// The group record is handed to the list as a heap pointer and is not freed here. Its access 12
// and name comp give the full name 12:comp that the round trip expects.
ZxAccess sample() {
  ZxAccess a;
  a.name("ana");
  a.password("s3cret");
  a.groups("lighting,comp");
  a.sudojobfilter("user=ana");
  a.sudouserfilter("group=comp");
  a.access(0x10);
  a.valid(1);
  a.lastupdate(ZxTime(7));
  auto* g = new ZxGroupAccess;
  g->name("comp");
  g->user("ana");
  g->access(12);
  a.groupaccess().append(g);
  return a;
}
}  // namespace

// Tag 8 carries the sudo job filter as text and, later, the validity flag as an integer; the
// password has no field at all.
TEST(ZxAccessEncoding, HandWrittenBytes) {
  ZxAccess a;
  a.name("ana");
  a.password("s3cret");
  a.groups("g");
  a.sudojobfilter("j");
  a.sudouserfilter("u");
  a.access(3);
  a.valid(1);
  a.lastupdate(ZxTime(2));
  // The length is passed because the literal holds zero bytes, and without it the string would end
  // at the first one. The sum is 98: 4 for the version, 9 for each one-letter string, 11 for the
  // name, 8 for each integer and 12 for each record header. The literals are split before the text
  // so that the a of ana is not read as one more hex digit of the escape in front of it.
  const std::string golden(
      "\x00\x00\x00\x01"                                  // version 1
      "\x00\x05\x00\x03\x00\x00\x00\x01"                  // tag 5 string, 1 byte
      "g"                                                 //   groups
      "\x00\x08\x00\x03\x00\x00\x00\x01"                  // tag 8 string, 1 byte
      "j"                                                 //   sudo job filter
      "\x00\x06\x00\x03\x00\x00\x00\x01"                  // tag 6 string, 1 byte
      "u"                                                 //   sudo user filter
      "\x00\x01\x00\x03\x00\x00\x00\x03"                  // tag 1 string, 3 bytes
      "ana"                                               //   name
      "\x00\x02\x00\x01\x00\x00\x00\x03"                  // tag 2 int: access 3
      "\x00\x07\x00\x04\x00\x00\x00\x66\x00\x00\x00\x08"  // tag 7 record 102, 8 bytes
      "\x00\x01\x00\x01\x00\x00\x00\x00"                  //   count 0
      "\x00\x09\x00\x04\x00\x00\x00\x21\x00\x00\x00\x08"  // tag 9 record 33, 8 bytes
      "\x00\x01\x00\x01\x00\x00\x00\x02"                  //   time value 2
      "\x00\x08\x00\x01\x00\x00\x00\x01",                 // tag 8 int: valid 1
      4 + 9 + 9 + 9 + 11 + 8 + 12 + 8 + 12 + 8 + 8);
  std::string bytes = packed(a);
  // Comparing the whole text fixes the order too, which does not follow the tag numbers: groups,
  // both filters, name, access, and the validity flag last.
  EXPECT_EQ(bytes, golden);
  EXPECT_EQ(bytes.find("s3cret"), std::string::npos);

  // Decodes the hand-written bytes and not the packed ones, so a mistake shared by encoder and
  // decoder cannot hide.
  ZxAccess back = unpacked<ZxAccess>(golden);
  EXPECT_EQ(back.sudojobfilter(), ZxString("j"));
  EXPECT_EQ(back.sudouserfilter(), ZxString("u"));
  EXPECT_EQ(back.valid(), 1);
  EXPECT_EQ(back.access(), 3);
  EXPECT_EQ(back.lastupdate().value(), 2);
}

TEST(ZxAccessEncoding, RoundTripKeepsEverythingButThePassword) {
  ZxAccess a = sample();
  // Set again because returning the sample by value may copy it, and a copy drops the password.
  // The search for it in the bytes would then prove nothing.
  a.password("s3cret");
  // A fresh record has valid at 1, so only 0 can show that the flag was really sent and read.
  a.valid(0);
  std::string bytes = packed(a);
  EXPECT_EQ(bytes.find("s3cret"), std::string::npos);
  ZxAccess back = unpacked<ZxAccess>(bytes);
  EXPECT_EQ(back.password(), ZxString(""));
  EXPECT_EQ(back.name(), ZxString("ana"));
  EXPECT_EQ(back.groups(), ZxString("lighting,comp"));
  EXPECT_EQ(back.sudojobfilter(), ZxString("user=ana"));
  EXPECT_EQ(back.sudouserfilter(), ZxString("group=comp"));
  EXPECT_EQ(back.access(), 0x10);
  EXPECT_EQ(back.valid(), 0);
  EXPECT_EQ(back.lastupdate().value(), 7);
  ASSERT_EQ(back.groupaccess().length(), 1);
  EXPECT_EQ(back.groupaccess().get(0)->fullname(), ZxString("12:comp"));
  EXPECT_EQ(back.groupaccess().get(0)->user(), ZxString("ana"));
}

TEST(ZxAccessEncoding, TagEightTellsTextFromIntegerByTypeCode) {
  // The integer first, then the text: each lands in its own field whatever the order.
  ZxAccess back = unpacked<ZxAccess>(kVersion + i32(8, 0) + str(8, "job filter"));
  // The default is 1, so the 0 must have come from the integer field.
  EXPECT_EQ(back.valid(), 0);
  EXPECT_EQ(back.sudojobfilter(), ZxString("job filter"));
  // Tags 3 and 4 mean nothing here and are skipped.
  ZxAccess skip = unpacked<ZxAccess>(kVersion + str(3, "pw") + i32(4, 9) + str(1, "bo"));
  // The name comes after the skipped fields, so reading it also shows that the skip passed over
  // exactly their bytes.
  EXPECT_EQ(skip.name(), ZxString("bo"));
  EXPECT_EQ(skip.password(), ZxString(""));
}

TEST(ZxAccessCopy, PasswordStaysWithTheDestination) {
  ZxAccess src = sample();
  src.password("theirs");
  ZxAccess dst;
  dst.password("mine");
  dst = src;
  EXPECT_EQ(dst.password(), ZxString("mine"));
  EXPECT_EQ(dst.name(), ZxString("ana"));
  EXPECT_EQ(dst.groupaccess().length(), 1);
  // Changing the source after the assignment tells a deep copy from a shared pointer: the
  // destination must still say 12.
  src.groupaccess().get(0)->access(1);
  EXPECT_EQ(dst.groupaccess().get(0)->access(), 12);  // deep
  // A newly constructed copy has no password of its own to keep, so it ends up empty although the
  // source holds one.
  ZxAccess fresh(src);
  EXPECT_EQ(fresh.password(), ZxString(""));
  EXPECT_EQ(fresh.sudouserfilter(), ZxString("group=comp"));
  EXPECT_TRUE(dst.password().secure());
}

TEST(ZxAccessDefaults, EveryFieldStartsSet) {
  ZxAccess a;
  EXPECT_EQ(a.access(), 0);
  EXPECT_EQ(a.valid(), 1);
  EXPECT_EQ(a.lastupdate().value(), 0);
  ZxGroupAccess g;
  EXPECT_EQ(g.access(), 0);
  EXPECT_EQ(g.valid(), 1);
  EXPECT_EQ(g.lastupdate().value(), 0);
}

TEST(ZxAccessList, TravelsAsContent) {
  ZxAccessList l;
  l.append(new ZxAccess(sample()));
  ZxPack* p = ZxContent::make(zxtype::ZxAccessList);
  // The factory hands back a base pointer, so the cast is what proves that the type code produced
  // the right class. It points to the same object as p, which is why only p is deleted.
  auto* back = dynamic_cast<ZxAccessList*>(p);
  ASSERT_NE(back, nullptr);
  std::string bytes = packed(l);
  back->unpack(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_EQ(back->length(), 1);
  EXPECT_EQ(back->get(0)->groupaccess().length(), 1);
  delete p;
  p = ZxContent::make(zxtype::ZxAccess);
  EXPECT_NE(dynamic_cast<ZxAccess*>(p), nullptr);
  delete p;
}

TEST(ZxGroupAccess, FullNameTable) {
  struct Row {
    const char* text;
    int access;
    const char* name;
  } rows[] = {{"12:render", 12, "render"}, {"12", 12, ""}, {":x", 0, "x"},
              {"3:a:b", 3, "a:b"},         {"", 0, ""},    {"x:y", 0, "y"}};
  // The text is split at the first colon, so 3:a:b gives access 3 and name a:b. Text that is no
  // number, as in x:y, gives access 0, and without a colon the whole text is the access.
  for (const Row& r : rows) {
    ZxGroupAccess g;
    // A name is set beforehand so that the rows expecting an empty one show that it is cleared,
    // not just left alone.
    g.name("old");
    g.fullname(ZxString(r.text));
    EXPECT_EQ(g.access(), r.access) << r.text;
    EXPECT_EQ(g.name(), ZxString(r.name)) << r.text;
  }
  ZxGroupAccess g;
  g.access(12);
  g.name("render");
  EXPECT_EQ(g.fullname(), ZxString("12:render"));
}

TEST(ZxGroupAccess, EncodesUserFirst) {
  ZxGroupAccess g;
  g.name("comp");
  g.user("ana");
  g.access(12);
  // Valid and the time were not set here, yet both are written with their defaults, 1 and 0.
  EXPECT_EQ(packed(g), kVersion + str(5, "ana") + str(1, "comp") + i32(2, 12) + i32(3, 1) +
                           rec(4, zxtype::ZxTime, i32(1, 0)));
  ZxGroupAccess back = unpacked<ZxGroupAccess>(packed(g));
  EXPECT_EQ(back.fullname(), ZxString("12:comp"));
  EXPECT_EQ(back.user(), ZxString("ana"));
}

// The type of the second argument picks the constructor: text is a region, a number is an id. An
// id that is not given is -1, a region that is not given is empty.
TEST(ZxDomain, ConstructorsAndBytes) {
  ZxDomain a("studio");
  EXPECT_EQ(a.id(), -1);
  EXPECT_EQ(a.region(), ZxString(""));
  ZxDomain b("studio", "north");
  EXPECT_EQ(b.id(), -1);
  ZxDomain c("studio", 4);
  EXPECT_EQ(c.id(), 4);
  EXPECT_EQ(c.region(), ZxString(""));
  ZxDomain d("studio", "north", 5);
  EXPECT_EQ(packed(d), kVersion + str(1, "studio") + i32(2, 5) + str(3, "north"));
  ZxDomain back = unpacked<ZxDomain>(packed(d));
  EXPECT_EQ(back.value(), ZxString("studio"));
  EXPECT_EQ(back.region(), ZxString("north"));
  EXPECT_EQ(back.id(), 5);
  ZxPack* p = ZxContent::make(zxtype::ZxDomain);
  EXPECT_NE(dynamic_cast<ZxDomain*>(p), nullptr);
  delete p;
}
