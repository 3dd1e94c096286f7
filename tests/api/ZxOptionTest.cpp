/*
 * Checks how ZxOption matches shortened names, and that its value is neither copied nor packed.
 */
#include <gtest/gtest.h>

#include "ZxOption.h"

// match gives the length of the argument if the name starts with it, so "verb" gives 4. An empty,
// differing or longer argument gives 0.
TEST(ZxOption, MatchAbbreviations) {
  ZxOption o(3, "verbose");
  EXPECT_EQ(o.match("verb"), 4);
  EXPECT_EQ(o.match("verbose"), 7);
  EXPECT_EQ(o.match("verbs"), 0);
  EXPECT_EQ(o.match(""), 0);
  EXPECT_EQ(o.match("verbosely"), 0);
}

TEST(ZxOption, CopiesLeaveTheValue) {
  ZxOption a(1, "name");
  a.value("v");
  a.exists(1);
  ZxOption b(a);
  EXPECT_EQ(b.name(), ZxString("name"));
  EXPECT_EQ(b.tag(), 1);
  EXPECT_EQ(b.exists(), 1);
  EXPECT_EQ(b.value().length(), 0);
  ZxOption c(2, "other");
  c.value("keep");
  c = a;
  EXPECT_EQ(c.value(), ZxString("keep"));
  EXPECT_EQ(c.name(), ZxString("name"));
}

TEST(ZxOption, PacksAsAnEmptyRecord) {
  ZxOption o(1, "x");
  o.value("y");
  ASSERT_TRUE(o.pack());
  ASSERT_EQ(o.packSize(), 4);
  EXPECT_EQ(o.type(), 53);
  EXPECT_EQ(o.typeXML(), ZxString("option"));
}
