/*
 * Checks filters, each a name, a sign, a negation mark and a list of values that carry signs of
 * their own. The tests go from splitting one value's text, through construction and copying, to
 * the packed form, where expected bytes are assembled by hand and compared in both directions. The
 * last test sends a list of filters through the content factory, as a receiver that knows only the
 * type code would.
 */
#include <gtest/gtest.h>

#include <string>

#include "ZxContent.h"
#include "ZxFilter.h"
#include "ZxRecordBytes.h"

using namespace zxtest;

// At most one leading character is split off, so ">>5" leaves ">5" as the value. A blank before
// the sign prevents the split, "!" does not count as a sign, and a lone "*" leaves an empty value.
TEST(ZxFieldValue, LeadingSignTable) {
  struct Row {
    const char* text;
    const char* value;
    const char* sign;
  } rows[] = {
      {"render", "render", ""}, {">5", "5", ">"},   {"<5", "5", "<"}, {"=a", "a", "="},
      {"~re.*", "re.*", "~"},   {"%x", "x", "%"},   {"*", "", "*"},   {"", "", ""},
      {"a>b", "a>b", ""},       {">>5", ">5", ">"}, {"!5", "!5", ""}, {" >5", " >5", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    ZxField f{ZxString(r.text)};
    EXPECT_EQ(f.value(), ZxString(r.value));
    EXPECT_EQ(f.sign(), ZxString(r.sign));
  }
}

TEST(ZxFieldValue, PlainTextKeepsTheSignAndSetterDoesNotParse) {
  ZxField f(">5");
  // Only construction splits text: the setter replaces the value and leaves the ">" alone, so a
  // reused field keeps its old sign until that is set too.
  f.value("plain");
  EXPECT_EQ(f.value(), ZxString("plain"));
  EXPECT_EQ(f.sign(), ZxString(">"));
  f.sign("<<");
  EXPECT_EQ(f.sign(), ZxString("<<"));
}

TEST(ZxFilterBuild, ConstructorsSetNameSignAndValues) {
  ZxFilter d;
  EXPECT_EQ(d.sign(), ZxString("="));
  EXPECT_EQ(d.neg(), 0);
  EXPECT_EQ(d.fields().length(), 0);

  ZxFilter plain("user", "ana");
  EXPECT_EQ(plain.name(), ZxString("user"));
  EXPECT_EQ(plain.sign(), ZxString("="));
  ASSERT_EQ(plain.fields().length(), 1);
  EXPECT_EQ(plain.fields().get(0)->value(), ZxString("ana"));
  EXPECT_EQ(plain.fields().get(0)->sign(), ZxString(""));

  // With three arguments the middle one is the filter's sign. It is separate from the sign inside
  // the value, where ">9" is split into ">" and "9".
  ZxFilter signed_("priority", "<", ">9");
  EXPECT_EQ(signed_.sign(), ZxString("<"));
  ASSERT_EQ(signed_.fields().length(), 1);
  EXPECT_EQ(signed_.fields().get(0)->sign(), ZxString(">"));
  EXPECT_EQ(signed_.fields().get(0)->value(), ZxString("9"));

  ZxFilter named("pos");
  EXPECT_EQ(named.fields().length(), 0);
  EXPECT_EQ(named.sign(), ZxString("="));
}

TEST(ZxFilterBuild, CopiesAreDeep) {
  ZxFilter a("user", "ana");
  a.neg(1);
  a.fields().append(new ZxField(ZxString("~b.*")));
  ZxFilter b(a);
  ZxFilter c;
  c = a;
  // Changed after both copies were made: a list shared with either copy would show "changed"
  // there.
  a.fields().get(0)->value("changed");
  for (ZxFilter* f : {&b, &c}) {
    EXPECT_EQ(f->neg(), 1);
    ASSERT_EQ(f->fields().length(), 2);
    EXPECT_EQ(f->fields().get(0)->value(), ZxString("ana"));
    EXPECT_EQ(f->fields().get(1)->sign(), ZxString("~"));
  }
  // Self-assignment must not clear the list before copying from it.
  c = c;
  EXPECT_EQ(c.fields().length(), 2);
}

TEST(ZxFilterEncoding, HandWrittenBytes) {
  ZxFilter f("user", "<", ">ana");
  f.neg(1);
  // Built from the inside out, because each enclosing record needs the finished bytes of its
  // content: field, then list with its count, then filter.
  std::string field = str(1, "ana") + str(2, ">");
  std::string list = i32(1, 1) + rec(10, zxtype::ZxField, field);
  std::string expect =
      kVersion + str(1, "user") + u8(3, 1) + rec(4, zxtype::ZxFieldList, list) + str(5, "<");
  EXPECT_EQ(packed(f), expect);

  ZxFilter back = unpacked<ZxFilter>(expect);
  EXPECT_EQ(back.name(), ZxString("user"));
  EXPECT_EQ(back.neg(), 1);
  EXPECT_EQ(back.sign(), ZxString("<"));
  ASSERT_EQ(back.fields().length(), 1);
  EXPECT_EQ(back.fields().get(0)->value(), ZxString("ana"));
  EXPECT_EQ(back.fields().get(0)->sign(), ZxString(">"));
}

TEST(ZxFilterEncoding, EmptyValueListIsStillWrittenAndTagTwoIsIgnored) {
  ZxFilter f;
  EXPECT_EQ(packed(f), kVersion + str(1, "") + u8(3, 0) + rec(4, zxtype::ZxFieldList, i32(1, 0)) +
                           str(5, "="));
  // The unknown field comes first, so the decoder must step over all of it to reach the name; the
  // sign, absent here, keeps its default "=".
  ZxFilter back = unpacked<ZxFilter>(kVersion + str(2, "stray") + str(1, "n"));
  EXPECT_EQ(back.name(), ZxString("n"));
  EXPECT_EQ(back.sign(), ZxString("="));
}

TEST(ZxFilterEncoding, FilterListTravelsAsContent) {
  ZxFilterList l;
  l.append(new ZxFilter("a", "1"));
  l.append(new ZxFilter("b", "!=", "2"));
  ZxPack* p = ZxContent::make(zxtype::ZxFilterList);
  auto* back = dynamic_cast<ZxFilterList*>(p);
  ASSERT_NE(back, nullptr);
  std::string bytes = packed(l);
  back->unpack(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_EQ(back->length(), 2);
  EXPECT_EQ(back->get(1)->sign(), ZxString("!="));
  EXPECT_EQ(back->get(1)->fields().get(0)->value(), ZxString("2"));
  // The factory hands over a new object that the caller must delete.
  delete p;
  EXPECT_EQ(ZxContent::make(zxtype::ZxFilter), nullptr);  // not content by itself
}
