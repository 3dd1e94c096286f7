/*
 * Checks how ZxResult and ZxAdminResult are written to and read back from the binary payload and
 * XML, and who holds the list items after a copy or a steal. Small builders assemble payloads by
 * hand from tags, type ids and counts, so a test can leave entries out or reorder them before
 * decoding. The copy and steal tests start from fill(), whose values follow from an index and can
 * therefore be checked exactly.
 */
#include <gtest/gtest.h>

#include "ZxAdminResult.h"
#include "ZxPayloadBytes.h"
#include "ZxResult.h"

using namespace zxbytes;

namespace {
// Host, job id and callback id records, like the strings below, use 10 as their first number
// because they are items inside a list() entry. The list entry itself carries the tag of the
// result field.
std::string host(const std::string& name) {
  return nested(10, 63, str(1, name) + i32(2, 0) + i32(3, -1));
}
std::string jobid(int id, int sub) {
  return nested(10, 19, i32(1, id) + i32(2, sub));
}
std::string callbackid(int id, int call) {
  return nested(10, 197, i32(1, id) + i32(2, call));
}
// An error record: its code, then its named values (a macro holding a string hash).
std::string error(int code) {
  return nested(4, 175, i32(1, code) + nested(2, 98, list(1, 56, 0)));
}
std::string strings(std::initializer_list<const char*> items) {
  // Items are simply joined; the caller passes their count to list() separately, so the two must
  // agree, as in list(5, 55, 2, strings({"ana", "ben"})).
  std::string out;
  for (const char* s : items) out += str(10, s);
  return out;
}

// Appends n items to each of the five lists. With n = 2 the job ids are 100 and 101, the callback
// ids (7, 0) and (7, 1), and the hosts w0 and w1. The lists take raw pointers and free them later,
// so every item must be a fresh allocation.
void fill(ZxResult& r, int n) {
  for (int i = 0; i < n; ++i) {
    r.jobids().append(new ZxJobId(100 + i));
    r.workids().append(new ZxWorkId);
    r.callbackids().append(new ZxCallbackId(7, i));
    r.hostnames().append(new ZxHostname(ZxString("w") += i));
    r.faults().append(new ZxFault);
  }
}
}  // namespace

TEST(ZxResultEncoding, DefaultWritesAllSixEntriesInWireOrder) {
  ZxResult r;
  // Wire order is not tag order: tag 3 comes first, then 1, 2, 4, 5 and 6. Empty lists are still
  // written with a count of 0, and an error that was not set is written with code -1.
  EXPECT_EQ(packed(r), kVersion + list(3, 186, 0) + list(1, 18, 0) + list(2, 60, 0) + error(-1) +
                           list(5, 64, 0) + list(6, 198, 0));
}

TEST(ZxResultEncoding, MissingTagsLeaveDefaultsAndOrderDoesNotMatter) {
  // Tag 6 is placed before tag 1, and tags 2 to 5 are absent, so the decoder has to go by tag and
  // keep the defaults for the rest.
  std::string bytes =
      kVersion + list(6, 198, 1, callbackid(12, 3)) + list(1, 18, 2, jobid(5, -1) + jobid(6, 2));
  ZxResult r;
  ASSERT_EQ(unpack(r, bytes), ZxPack::kDecoded);
  ASSERT_EQ(r.jobids().length(), 2);
  EXPECT_EQ(r.jobids().get(1)->id(), 6);
  EXPECT_EQ(r.jobids().get(1)->subid(), 2);
  ASSERT_EQ(r.callbackids().length(), 1);
  EXPECT_EQ(r.callbackids().get(0)->callid(), 3);
  EXPECT_EQ(r.hostnames().length(), 0);
  EXPECT_EQ(r.faults().length(), 0);
  EXPECT_EQ(r.error().integervalue(), -1);
}

TEST(ZxResultEncoding, RoundTripWithFaults) {
  ZxResult r;
  r.error().value(12);
  // A fault holds its own error and lists, so this covers records nested two levels deep. Codes 3
  // and 12 and hosts w1 and w2 differ to show that inner and outer values are not mixed up.
  auto* f = new ZxFault;
  f->error().value(3);
  f->jobids().append(new ZxJobId(42));
  f->hostnames().append(new ZxHostname(ZxString("w1")));
  r.faults().append(f);
  r.hostnames().append(new ZxHostname(ZxString("w2")));
  ZxResult back;
  ASSERT_EQ(unpack(back, packed(r)), ZxPack::kDecoded);
  EXPECT_EQ(back.error().integervalue(), 12);
  ASSERT_EQ(back.faults().length(), 1);
  EXPECT_EQ(back.faults().get(0)->error().integervalue(), 3);
  EXPECT_EQ(back.faults().get(0)->jobids().get(0)->id(), 42);
  EXPECT_EQ(text(back.faults().get(0)->hostnames().get(0)->host()), "w1");
  EXPECT_EQ(text(back.hostnames().get(0)->host()), "w2");
}

TEST(ZxResultXml, HostNamesTravelAsHostnameList) {
  ZxResult r;
  r.hostnames().append(new ZxHostname(ZxString("w1")));
  r.jobids().append(new ZxJobId(9));
  std::string x = xml(r);
  const char* order[] = {"<fault_list>", "<job_id_list>",   "<work_id_list>",
                         "<error>",      "<hostname_list>", "<callback_id_list>"};
  // Each search starts where the previous element was found, so an element that is present but too
  // early counts as missing. That turns a plain find into a check of order.
  size_t at = 0;
  for (const char* e : order) {
    size_t k = x.find(e, at);
    ASSERT_NE(k, std::string::npos) << e;
    at = k;
  }
  EXPECT_EQ(x.find("<host_name_list>"), std::string::npos);
  ZxResult back;
  ASSERT_EQ(unpackXML(back, x), 0);
  ASSERT_EQ(back.hostnames().length(), 1);
  EXPECT_EQ(text(back.hostnames().get(0)->host()), "w1");
  EXPECT_EQ(back.jobids().get(0)->id(), 9);
}

TEST(ZxResultSteal, MovesListsFreesOldItemsAndCopiesTheError) {
  ZxResult from, to;
  fill(from, 3);
  fill(to, 2);  // freed by the steal; the sanitizer reports a leak otherwise
  from.error().value(8);
  // The address is taken before the steal, because afterwards the source list is empty and there
  // would be nothing to compare with.
  ZxJobId* moved = from.jobids().get(0);
  to.steal(from);
  EXPECT_EQ(to.jobids().length(), 3);
  EXPECT_EQ(to.jobids().get(0), moved);  // moved, not copied
  EXPECT_EQ(to.workids().length(), 3);
  EXPECT_EQ(to.callbackids().length(), 3);
  EXPECT_EQ(to.hostnames().length(), 3);
  EXPECT_EQ(to.faults().length(), 3);
  EXPECT_EQ(to.error().integervalue(), 8);
  EXPECT_EQ(from.jobids().length(), 0);
  EXPECT_EQ(from.workids().length(), 0);
  EXPECT_EQ(from.callbackids().length(), 0);
  EXPECT_EQ(from.hostnames().length(), 0);
  EXPECT_EQ(from.faults().length(), 0);
  // The error is a plain member rather than a list of pointers, so it is copied and the source
  // still reports 8.
  EXPECT_EQ(from.error().integervalue(), 8);
  to.steal(to);  // onto itself: nothing changes
  EXPECT_EQ(to.jobids().length(), 3);
}

TEST(ZxResultCopy, CopyIsDeep) {
  ZxResult a;
  fill(a, 2);
  ZxResult b(a);
  // Different addresses mean that each result frees its own items; the values at index 1 (101, w1
  // and 1) are those that fill() gave the source.
  EXPECT_NE(b.jobids().get(0), a.jobids().get(0));
  EXPECT_EQ(b.jobids().get(1)->id(), 101);
  EXPECT_EQ(text(b.hostnames().get(1)->host()), "w1");
  EXPECT_EQ(b.callbackids().get(1)->callid(), 1);
}

TEST(ZxAdminResultDecoding, BothTagFiveEntriesToldApartByTypeId) {
  const std::string hosts = list(5, 64, 2, host("node01") + host("node02"));
  const std::string users = list(5, 55, 2, strings({"ana", "ben"}));
  const std::string cbs = list(6, 198, 1, callbackid(4, 1));
  // Hosts (type id 64) and users (type id 55) share tag 5. Both orders are tried, one with another
  // tag in between, so a decoder that relied on position or on the tag alone would fail.
  for (const std::string& body : {hosts + cbs + users, users + hosts + cbs}) {
    ZxAdminResult r;
    ASSERT_EQ(unpack(r, kVersion + body), ZxPack::kDecoded);
    ASSERT_EQ(r.hostnames().length(), 2);
    EXPECT_EQ(text(r.hostnames().get(0)->host()), "node01");
    EXPECT_EQ(text(r.hostnames().get(1)->host()), "node02");
    ASSERT_EQ(r.userlist().length(), 2);
    EXPECT_EQ(text(*r.userlist().get(0)), "ana");
    EXPECT_EQ(text(*r.userlist().get(1)), "ben");
    ASSERT_EQ(r.callbackids().length(), 1);
    EXPECT_EQ(r.callbackids().get(0)->id(), 4);
  }
}

TEST(ZxAdminResultEncoding, UserListFollowsTheResultAtTagFive) {
  ZxAdminResult r;
  r.userlist().append(new ZxString("ana"));
  ZxResult base;
  // The result part of r is still at its defaults, so its bytes equal those of a default ZxResult,
  // version included, and the user list just follows them.
  std::string expect = packed(base) + list(5, 55, 1, strings({"ana"}));
  EXPECT_EQ(packed(r), expect);
  EXPECT_EQ(r.type(), zxtype::ZxAdminResult);

  std::string x = xml(r);
  EXPECT_LT(x.find("<callback_id_list>"), x.find("<user_list>"));
  ZxAdminResult back;
  ASSERT_EQ(unpackXML(back, x), 0);
  ASSERT_EQ(back.userlist().length(), 1);
  EXPECT_EQ(text(*back.userlist().get(0)), "ana");
}

TEST(ZxAdminResultSteal, StealMovesOnlyTheResultPart) {
  ZxAdminResult from;
  fill(from, 1);
  from.userlist().append(new ZxString("ana"));
  ZxResult to;
  // The target is a plain ZxResult with no user list to receive the names, so they have to stay
  // with the source, which still frees them.
  to.steal(from);
  EXPECT_EQ(to.jobids().length(), 1);
  EXPECT_EQ(from.userlist().length(), 1);
}
