/*
 * Pins the byte and XML forms of a query: a list of fields, a list of filters, a limit and an
 * order. Filters hold a field list of their own, so the expected bytes are nested three levels
 * deep and are built from the inside out with the helpers. Hand-built bytes are also decoded,
 * which checks reading apart from writing.
 */
#include <gtest/gtest.h>

#include "ZxPayloadBytes.h"
#include "ZxQuery.h"

using namespace zxbytes;

namespace {
// A list element is a nested record with tag 10; 22 is the type number of a field. The sign is
// written even when it is empty.
std::string field(const std::string& value, const std::string& sign = "") {
  return nested(10, 22, str(1, value) + str(2, sign));
}
}  // namespace

// Empty lists are written with a count of 0 and are not left out. The fields, tag 2, come before
// the filters, tag 1.
TEST(ZxQueryEncoding, DefaultIsFourEntriesFieldsFirst) {
  ZxQuery q;
  EXPECT_EQ(packed(q), kVersion + list(2, 23, 0) + list(1, 21, 0) + i32(3, 0) + str(4, ""));
}

TEST(ZxQueryEncoding, OneFilterTwoFieldsHandWritten) {
  // Filter: name, neg (tag 3), its values (tag 4), its sign (tag 5); no tag 2.
  const std::string filter =
      nested(10, 20, str(1, "status") + u8(3, 0) + list(4, 23, 1, field("running")) + str(5, "="));
  const std::string golden = kVersion + list(2, 23, 2, field("name") + field("priority", ">")) +
                             list(1, 21, 1, filter) + i32(3, 25) + str(4, "priority");

  ZxQuery q;
  q.fields().append(new ZxField("name"));
  // A leading sign is split off the text: ">priority" becomes the value priority with the sign
  // ">".
  q.fields().append(new ZxField(">priority"));
  // A filter built from a name and a value gets the sign "=", and the value becomes the one entry
  // of its field list.
  q.filters().append(new ZxFilter("status", "running"));
  q.limit(25);
  q.order_by("priority");
  EXPECT_EQ(packed(q), golden);

  ZxQuery back;
  ASSERT_EQ(unpack(back, golden), ZxPack::kDecoded);
  ASSERT_EQ(back.fields().length(), 2);
  EXPECT_EQ(text(back.fields().get(0)->value()), "name");
  EXPECT_EQ(text(back.fields().get(1)->value()), "priority");
  EXPECT_EQ(text(back.fields().get(1)->sign()), ">");
  ASSERT_EQ(back.filters().length(), 1);
  const ZxFilter& f = *back.filters().get(0);
  EXPECT_EQ(text(f.name()), "status");
  EXPECT_EQ(text(f.sign()), "=");
  ASSERT_EQ(f.fields().length(), 1);
  EXPECT_EQ(text(f.fields().get(0)->value()), "running");
  EXPECT_EQ(back.limit(), 25);
  EXPECT_EQ(text(back.order_by()), "priority");
}

// The filter here has just its name, so a nested record may leave entries out as well. Tag 9 has
// to be stepped over for the limit behind it to be found.
TEST(ZxQueryEncoding, EntriesInAnyOrderAndUnknownTagsSkipped) {
  std::string bytes = kVersion + str(4, "name") + i32(9, 77) + i32(3, 5) +
                      list(1, 21, 1, nested(10, 20, str(1, "user"))) + list(2, 23, 0);
  ZxQuery q;
  ASSERT_EQ(unpack(q, bytes), ZxPack::kDecoded);
  EXPECT_EQ(text(q.order_by()), "name");
  EXPECT_EQ(q.limit(), 5);
  ASSERT_EQ(q.filters().length(), 1);
  EXPECT_EQ(text(q.filters().get(0)->name()), "user");
}

TEST(ZxQueryXml, ElementOrderAndRoundTrip) {
  ZxQuery q;
  q.fields().append(new ZxField("name"));
  q.filters().append(new ZxFilter("user", "ana"));
  q.limit(3);
  q.order_by("id");
  std::string x = xml(q);
  size_t a = x.find("<field_list>"), b = x.find("<filter_list>"), c = x.find("<limit>3</limit>"),
         d = x.find("<order_by>id</order_by>");
  // Checking d is enough: a missing earlier element gives npos, the largest size_t, and fails one
  // of the comparisons below.
  ASSERT_NE(d, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_LT(c, d);
  ZxQuery back;
  ASSERT_EQ(unpackXML(back, x), 0);
  ASSERT_EQ(back.filters().length(), 1);
  EXPECT_EQ(text(back.filters().get(0)->fields().get(0)->value()), "ana");
  ASSERT_EQ(back.fields().length(), 1);
  EXPECT_EQ(back.limit(), 3);
  EXPECT_EQ(text(back.order_by()), "id");
}

TEST(ZxQueryCopy, CopyIsDeepAndCarriesScalars) {
  ZxQuery q;
  q.filters().append(new ZxFilter("user", "ana"));
  q.fields().append(new ZxField("id"));
  q.limit(9);
  q.order_by("x");
  ZxQuery c(q);
  // Clearing the original after the copy tells a deep copy from a shared one, which would lose its
  // filter here.
  q.filters().clear();
  ASSERT_EQ(c.filters().length(), 1);
  EXPECT_EQ(text(c.filters().get(0)->name()), "user");
  EXPECT_EQ(c.fields().length(), 1);
  EXPECT_EQ(c.limit(), 9);
  EXPECT_EQ(text(c.order_by()), "x");
}
