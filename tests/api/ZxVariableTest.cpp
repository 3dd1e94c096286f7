/*
 * Checks how a variable and its identifier turn into text and bytes and back. Two text forms are
 * covered: the full name, such as "12-job.frame", which carries id, class and name, and the
 * identifier's short form, such as "7_out", which leaves the class out. The encoding tests build
 * the expected record field by field and then decode it again, alone, in lists and in a hash keyed
 * by full name.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ZxContent.h"
#include "ZxRecordBytes.h"
#include "ZxVariable.h"
#include "ZxVariableId.h"

using namespace zxtest;

// Each known number and its word convert both ways. The match is by exact case, and any other word
// or number ends up as "unknown".
TEST(ZxVariableClass, TextsBothWays) {
  struct Row {
    int cls;
    const char* text;
  } rows[] = {{1, "job"}, {2, "global"}, {256, "host"}, {257, "scoped"}};
  for (const Row& r : rows) {
    ZxVariable v;
    v.cls(r.cls);
    EXPECT_EQ(v.clsstring(), ZxString(r.text));
    v.clsstring(ZxString(r.text));
    EXPECT_EQ(v.cls(), r.cls);
  }
  for (const char* other : {"JOB", "", "unknown", "Global", "hosts"}) {
    ZxVariable v;
    // Starts from a known class so that the 0 below shows the unknown word overwrote it, and was
    // not simply ignored.
    v.cls(1);
    v.clsstring(ZxString(other));
    EXPECT_EQ(v.cls(), 0) << other;
    EXPECT_EQ(v.clsstring(), ZxString("unknown"));
  }
  ZxVariable odd;
  odd.cls(3);
  EXPECT_EQ(odd.clsstring(), ZxString("unknown"));
}

// The part before the first '-' sets the id if it is an integer, the part up to the next dot is
// the class, and the rest is the name. So "7-scoped.x-y" gives 7, 257 and "x-y", the second dash
// staying in the name.
TEST(ZxVariableName, FullNameParseTable) {
  struct Row {
    const char* text;
    int pid;
    int cls;
    const char* name;
  } rows[] = {
      {"12-job.frame", 12, 1, "frame"},
      {"global.frame", 99, 2, "frame"},  // no job: the id stays
      {"12.frame", 12, 0, ""},           // "frame" is read as the class
      {"12-host.a.b", 12, 256, "a.b"},   // later dots belong to the name
      {"7-scoped.x-y", 7, 257, "x-y"},
      {"JOB.frame", 99, 0, "frame"},
      {"12-job", 12, 1, ""},
      {"12", 12, 0, ""},
      {"frame", 99, 0, ""},
      {"", 99, 0, ""},
      {"-job.x", 99, 0, "job.x"},  // empty first part is no integer
      {"host-x.y", 99, 256, "x.y"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    ZxVariable v;
    // The preset values show what a parse replaces: class and name are reset on each row, but the
    // id remains 99 unless the text supplies one.
    v.pid(99);
    v.cls(5);
    v.name("old");
    v.fullname(ZxString(r.text));
    EXPECT_EQ(v.pid(), r.pid);
    EXPECT_EQ(v.cls(), r.cls);
    EXPECT_EQ(v.name(), ZxString(r.name));
    ZxVariableId id(99);
    id.cls(5);
    id.fullname(ZxString(r.text));
    EXPECT_EQ(id.pid(), r.pid);
    EXPECT_EQ(id.cls(), r.cls);
    EXPECT_EQ(id.name(), ZxString(r.name));
  }
}

// A global variable prints without its id, whereas the identifier class prints it even then. The
// id would be lost on reading back, which is why class 2 is not in the round trip loop.
TEST(ZxVariableName, FullNamePrintsTheJobExceptForGlobalVariables) {
  ZxVariable v(12);
  v.cls(1);
  v.name("frame");
  EXPECT_EQ(v.fullname(), ZxString("12-job.frame"));
  v.cls(2);
  EXPECT_EQ(v.fullname(), ZxString("global.frame"));
  v.cls(0);
  EXPECT_EQ(v.fullname(), ZxString("12-unknown.frame"));
  ZxVariableId id(12, "frame");
  id.cls(2);
  EXPECT_EQ(id.fullname(), ZxString("12-global.frame"));
  // Printed full names of job, host and scoped variables read back whole.
  for (int cls : {1, 256, 257}) {
    ZxVariable a(31);
    a.cls(cls);
    a.name("pass.beauty");
    ZxVariable b;
    b.fullname(a.fullname());
    EXPECT_EQ(b.pid(), 31);
    EXPECT_EQ(b.cls(), cls);
    EXPECT_EQ(b.name(), ZxString("pass.beauty"));
  }
}

// A name that starts with '-', '.' or '/' is left out together with its underscore, so 7 and "-x"
// print as "7". A leading underscore is kept, which gives "7__x".
TEST(ZxVariableId, ShortFormTable) {
  struct Row {
    int pid;
    const char* name;
    const char* text;
  } rows[] = {{7, "out", "7_out"}, {7, "", "7"},      {7, "-x", "7"}, {7, ".x", "7"},
              {7, "0", "7_0"},     {-1, "A", "-1_A"}, {7, "/x", "7"}, {7, "_x", "7__x"}};
  for (const Row& r : rows) {
    ZxVariableId id(r.pid, ZxString(r.name));
    EXPECT_EQ(id.value(), ZxString(r.text)) << r.name;
  }
  // Reading splits at the first underscore, so "3_a_b" has the name "a_b". Setting the short form
  // replaces id and name, clearing the name when there is no underscore, but leaves the class
  // alone because the text has no place for it.
  ZxVariableId p{ZxString("15_render.pass")};
  EXPECT_EQ(p.pid(), 15);
  EXPECT_EQ(p.name(), ZxString("render.pass"));
  EXPECT_EQ(p.cls(), 0);
  p.cls(1);
  p.value("16_other");
  EXPECT_EQ(p.name(), ZxString("other"));
  EXPECT_EQ(p.pid(), 16);
  EXPECT_EQ(p.cls(), 1);
  p.value("20");
  EXPECT_EQ(p.name(), ZxString(""));
  p.value("3_a_b");
  EXPECT_EQ(p.name(), ZxString("a_b"));
  std::ostringstream os;
  os << ZxVariableId(7, "out");
  EXPECT_EQ(os.str(), "7_out");
}

TEST(ZxVariableBuild, ConstructorsDefaultsAndOutput) {
  ZxVariable d;
  EXPECT_EQ(d.pid(), -1);
  EXPECT_EQ(d.cls(), 0);
  EXPECT_EQ(d.lastupdate().value(), 0);
  ZxVariable byValue{ZxString("v")};
  EXPECT_EQ(byValue.pid(), -1);
  EXPECT_EQ(byValue.value(), ZxString("v"));
  ZxVariable bytes;
  // With a length, just that many leading characters are taken: 2 of "abcdef" is "ab".
  bytes.name("abcdef", 2);
  bytes.value("xyz", 1);
  EXPECT_EQ(bytes.name(), ZxString("ab"));
  EXPECT_EQ(bytes.value(), ZxString("x"));
  std::ostringstream os;
  os << byValue;
  EXPECT_EQ(os.str(), "v");
  ZxVariableId di;
  EXPECT_EQ(di.pid(), -1);
  EXPECT_EQ(di.cls(), 0);
}

// The time travels as a record nested under tag 5. Tag numbers belong to their own type: tag 3 is
// the value in a variable but the class in an identifier, so the two layouts cannot be read as
// each other.
TEST(ZxVariableEncoding, HandWrittenBytes) {
  ZxVariable v(12);
  v.name("frame");
  v.value("42");
  v.cls(1);
  v.lastupdate(ZxTime(9));
  EXPECT_EQ(packed(v), kVersion + i32(1, 12) + str(2, "frame") + str(3, "42") + i32(4, 1) +
                           rec(5, zxtype::ZxTime, i32(1, 9)));
  ZxVariable back = unpacked<ZxVariable>(packed(v));
  EXPECT_EQ(back.fullname(), ZxString("12-job.frame"));
  EXPECT_EQ(back.value(), ZxString("42"));
  EXPECT_EQ(back.lastupdate().value(), 9);

  ZxVariableId id(12, "frame");
  id.cls(256);
  EXPECT_EQ(packed(id), kVersion + i32(1, 12) + str(2, "frame") + i32(3, 256));
  EXPECT_EQ(unpacked<ZxVariableId>(packed(id)).fullname(), ZxString("12-host.frame"));
}

TEST(ZxVariableEncoding, ListsAndContent) {
  ZxVariableList l;
  l.append(new ZxVariable(1));
  l.append(new ZxVariable(ZxString("two")));
  ZxVariableList back = unpacked<ZxVariableList>(packed(l));
  ASSERT_EQ(back.length(), 2);
  EXPECT_EQ(back.get(1)->value(), ZxString("two"));
  ZxVariableIdList il;
  il.append(new ZxVariableId(3, "x"));
  ZxVariableIdList iback = unpacked<ZxVariableIdList>(packed(il));
  ASSERT_EQ(iback.length(), 1);
  EXPECT_EQ(iback.get(0)->value(), ZxString("3_x"));
  for (int id : {zxtype::ZxVariable, zxtype::ZxVariableList, zxtype::ZxVariableId}) {
    ZxPack* p = ZxContent::make(id);
    ASSERT_NE(p, nullptr) << id;
    EXPECT_EQ(p->type(), id);
    delete p;
  }
  // An identifier list decodes when the caller names its type, as above, but the factory does not
  // create one from the type number.
  EXPECT_EQ(ZxContent::make(zxtype::ZxVariableIdList), nullptr);
}

// The hash does not work out its key; the caller passes the full name, and the same text must be
// used to look the variable up after decoding.
TEST(ZxVariableEncoding, HashKeepsVariablesByKey) {
  ZxVariableHash h;
  ZxVariable* a = new ZxVariable(12);
  a->cls(1);
  a->name("frame");
  a->value("7");
  h.set(a, a->fullname());
  EXPECT_EQ(h.type(), zxtype::ZxVariableHash);
  EXPECT_EQ(h.typeXML(), ZxString("variable_hash"));
  // Count, then the key and the record.
  EXPECT_EQ(packed(h), kVersion + i32(1, 1) + str(10, "12-job.frame") +
                           rec(30, zxtype::ZxVariable,
                               i32(1, 12) + str(2, "frame") + str(3, "7") + i32(4, 1) +
                                   rec(5, zxtype::ZxTime, i32(1, 0))));
  ZxVariableHash back;
  std::string bytes = packed(h);
  back.unpack(bytes.data(), static_cast<int>(bytes.size()));
  ZxVariable* got = back.get("12-job.frame");
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->value(), ZxString("7"));
  ZxVariableHash copy(back);
  EXPECT_EQ(copy.get("12-job.frame")->name(), ZxString("frame"));
}
