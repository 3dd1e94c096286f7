/*
 * Checks the bytes, XML and copies of ZxOrder, of ZxAdminOrder, which adds nine entries to the
 * order's three, and of ZxOperation. Expected bytes are put together from small helpers for one
 * entry each, then compared with what the record packs and decoded into a second record. The admin
 * order reuses tags 2 and 3 of the order, so a decoder has to look at the tag and the type code
 * together.
 */
#include <gtest/gtest.h>

#include "ZxAdminOrder.h"
#include "ZxOperation.h"
#include "ZxOrder.h"
#include "ZxPayloadBytes.h"

using namespace zxbytes;

TEST(ZxOrderEncoding, DefaultAndLockElementNamedTwo) {
  ZxOrder o;
  EXPECT_EQ(packed(o), kVersion + list(1, 21, 0) + str(2, "") + i32(3, 0));
  ZxOrder lock(1026);
  lock.lock("render");
  std::string x = xml(lock);
  // The lock's element is named by its tag number, 2, and the reader finds it under that name.
  // Renaming it to "lock" would break reading of texts already written.
  EXPECT_NE(x.find("<2>render</2>"), std::string::npos);
  EXPECT_EQ(x.find("<lock>"), std::string::npos);
  EXPECT_LT(x.find("<filter_list>"), x.find("<2>"));
  EXPECT_LT(x.find("<2>"), x.find("<action>1026</action>"));
  ZxOrder back;
  ASSERT_EQ(unpackXML(back, x), 0);
  EXPECT_EQ(text(back.lock()), "render");
  EXPECT_EQ(back.action(), 1026);
}

TEST(ZxOrderCopy, CopyCarriesLockActionAndFilters) {
  ZxOrder o(1026);
  o.lock("all");
  o.filters().append(new ZxFilter("name", "node01"));
  ZxOrder c(o);
  // Emptying the source's list after the copy shows that the copy has filters of its own.
  o.filters().clear();
  EXPECT_EQ(text(c.lock()), "all");
  EXPECT_EQ(c.action(), 1026);
  ASSERT_EQ(c.filters().length(), 1);
  EXPECT_EQ(text(c.filters().get(0)->fields().get(0)->value()), "node01");
}

namespace {
// An admin order's entries: the order's three, then its own nine; tags 2 and 3 come back with
// the other type code.
const std::string kAdminGolden =
    kVersion + list(1, 21, 0) + str(2, "lk") + i32(3, 3) + i32(2, 7) + str(3, "ana") +
    str(4, "studio") + list(5, 55, 2, str(10, "ben") + str(10, "cy")) + str(6, "grant") +
    str(7, "artists") + list(8, 51, 0) + str(9, "0a1b") + list(10, 55, 1, str(10, "node01"));

// Shared by the byte and XML tests, so both forms must give back the same values. The checks on
// list positions also cover the order of items.
void expectAdmin(const ZxAdminOrder& a) {
  EXPECT_EQ(text(a.lock()), "lk");
  EXPECT_EQ(a.action(), 3);
  EXPECT_EQ(a.value(), 7);
  EXPECT_EQ(text(a.username()), "ana");
  EXPECT_EQ(text(a.userdomain()), "studio");
  ASSERT_EQ(a.userlist().length(), 2);
  EXPECT_EQ(text(*a.userlist().get(1)), "cy");
  EXPECT_EQ(text(a.method()), "grant");
  EXPECT_EQ(text(a.group()), "artists");
  EXPECT_EQ(text(a.password()), "0a1b");
  ASSERT_EQ(a.workers().length(), 1);
  EXPECT_EQ(text(*a.workers().get(0)), "node01");
}
}  // namespace

TEST(ZxAdminOrderEncoding, DefaultWritesTwelveEntries) {
  ZxAdminOrder a;
  EXPECT_EQ(packed(a), kVersion + list(1, 21, 0) + str(2, "") + i32(3, 0) + i32(2, 0) + str(3, "") +
                           str(4, "") + list(5, 55, 0) + str(6, "") + str(7, "") + list(8, 51, 0) +
                           str(9, "") + list(10, 55, 0));
}

TEST(ZxAdminOrderEncoding, ReusedTagsGoldenBothWays) {
  ZxAdminOrder a;
  a.lock("lk");
  a.action(3);
  a.value(7);
  a.username("ana");
  a.userdomain("studio");
  a.userlist().append(new ZxString("ben"));
  a.userlist().append(new ZxString("cy"));
  a.method("grant");
  a.group("artists");
  a.password("0a1b");
  ZxStringList workers;
  workers.append(new ZxString("node01"));
  a.workers(workers);
  // Tag 2 appears as the string "lk" (lock) and as the number 7 (value), tag 3 as the number 3
  // (action) and as the string "ana" (user name).
  EXPECT_EQ(packed(a), kAdminGolden);

  ZxAdminOrder back;
  ASSERT_EQ(unpack(back, kAdminGolden), ZxPack::kDecoded);
  expectAdmin(back);
}

TEST(ZxAdminOrderEncoding, SharedTagsInAnotherOrderLandByTypeCode) {
  // The four entries are in reverse order and the lists are left out. A decoder going by position
  // or by tag alone would mix up lock with value and action with user name.
  std::string bytes = kVersion + str(3, "ana") + i32(2, 7) + i32(3, 3) + str(2, "lk");
  ZxAdminOrder a;
  ASSERT_EQ(unpack(a, bytes), ZxPack::kDecoded);
  EXPECT_EQ(text(a.username()), "ana");
  EXPECT_EQ(a.value(), 7);
  EXPECT_EQ(a.action(), 3);
  EXPECT_EQ(text(a.lock()), "lk");
}

TEST(ZxAdminOrderEncoding, OrderPartOnlyLeavesOwnDefaults) {
  // Ends after the order's three entries. The decode still succeeds, and the admin order's own
  // fields keep their defaults, such as 0 for value.
  std::string bytes = kVersion + list(1, 21, 0) + str(2, "x") + i32(3, 4);
  ZxAdminOrder a;
  ASSERT_EQ(unpack(a, bytes), ZxPack::kDecoded);
  EXPECT_EQ(text(a.lock()), "x");
  EXPECT_EQ(a.action(), 4);
  EXPECT_EQ(a.value(), 0);
  EXPECT_EQ(text(a.username()), "");
  EXPECT_EQ(a.userlist().length(), 0);
}

TEST(ZxAdminOrderXml, LockAndUserNameNeverMeet) {
  ZxAdminOrder a;
  ASSERT_EQ(unpack(a, kAdminGolden), ZxPack::kDecoded);
  std::string x = xml(a);
  EXPECT_NE(x.find("<2>lk</2>"), std::string::npos);
  EXPECT_NE(x.find("<user_name>ana</user_name>"), std::string::npos);
  const char* order[] = {"<filter_list>", "<2>",           "<action>",    "<value>",
                         "<user_name>",   "<user_domain>", "<user_list>", "<method>",
                         "<group>",       "<config>",      "<password>",  "<workers>"};
  size_t at = 0;
  for (const char* e : order) {
    size_t k = x.find(e, at);
    ASSERT_NE(k, std::string::npos) << e;
    // The next search starts from this hit, so the loop checks the sequence of the elements as
    // well as their presence.
    at = k;
  }
  ZxAdminOrder back;
  ASSERT_EQ(unpackXML(back, x), 0);
  expectAdmin(back);
}

TEST(ZxAdminOrderPassword, PasswordTextIsWipedWhenFreed) {
  ZxAdminOrder a;
  a.password("cipher");
  // A password gets in through the setter or through the decoder, and both must leave the text
  // marked secure. Code that replaces the string has to keep that mark.
  EXPECT_TRUE(a.password().secure());
  ZxAdminOrder b;
  ASSERT_EQ(unpack(b, kAdminGolden), ZxPack::kDecoded);
  EXPECT_TRUE(b.password().secure());
}

TEST(ZxOperationEncoding, DefaultAndRoundTrip) {
  ZxOperation op;
  // Entries are not written in the order of their tags: 3 comes before 2, and 4 is not used.
  // Sorting them would change the bytes.
  EXPECT_EQ(packed(op),
            kVersion + list(1, 21, 0) + list(3, 18, 0) + list(2, 131, 0) + u8(5, 1) + i32(6, 0));
  // The XML type name differs from the class name and is part of the written text.
  EXPECT_EQ(text(op.typeXML()), "operation_id_list");

  op.jobids().append(new ZxJobId(5));
  op.variableids().append(new ZxVariableId);
  op.filters().append(new ZxFilter("user", "ana"));
  op.restrictions(0);
  op.limit(2);
  ZxOperation back;
  ASSERT_EQ(unpack(back, packed(op)), ZxPack::kDecoded);
  EXPECT_EQ(back.jobids().length(), 1);
  EXPECT_EQ(back.variableids().length(), 1);
  EXPECT_EQ(back.filters().length(), 1);
  EXPECT_EQ(back.restrictions(), 0);
  EXPECT_EQ(back.limit(), 2);

  ZxOperation c(op);
  EXPECT_EQ(c.jobids().get(0)->id(), 5);
  EXPECT_EQ(c.restrictions(), 0);
  std::string x = xml(op);
  ZxOperation fromXml;
  ASSERT_EQ(unpackXML(fromXml, x), 0);
  EXPECT_EQ(fromXml.variableids().length(), 1);
  EXPECT_EQ(fromXml.limit(), 2);
}
