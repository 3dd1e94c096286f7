/*
 * Checks the sync record, which carries several lists, a hash of job ids and four integers. One
 * test decodes hand-built bytes in scrambled order; the other checks defaults and sends a filled
 * record through binary, XML and assignment.
 */
#include <gtest/gtest.h>

#include "ZxPayloadBytes.h"
#include "ZxSync.h"

using namespace zxbytes;

TEST(ZxSync, EntriesInAnotherOrderLandInTheirFields) {
  ZxHost h;
  h.name("node01");
  std::string hostBody = packed(h).substr(4);
  // Tags run from 21 down to 2 and back up to 11, so a decoder relying on position would fail. The
  // hash entry holds a count of 1, the key 5 as text, and a nested job id whose first integer is
  // 5.
  std::string bytes =
      kVersion + i32(21, 2) + i32(15, 9) + i32(14, 500) + list(2, 12, 1, nested(10, 9, hostBody)) +
      i32(12, 3) +
      nested(11, 174, i32(1, 1) + str(10, "5") + nested(30, 19, i32(1, 5) + i32(2, -1)));
  ZxSync s;
  ASSERT_EQ(unpack(s, bytes), ZxPack::kDecoded);
  EXPECT_EQ(s.mode(), 2);
  EXPECT_EQ(s.content(), 9);
  EXPECT_EQ(s.maxjobid(), 500);
  EXPECT_EQ(s.serverid(), 3);
  ASSERT_EQ(s.hosts().length(), 1);
  EXPECT_EQ(text(s.hosts().get(0)->name()), "node01");
  // Asserted first, because the next line dereferences the result of the lookup.
  ASSERT_NE(s.jobids().get("5"), nullptr);
  EXPECT_EQ(s.jobids().get("5")->id(), 5);
}

TEST(ZxSync, MissingIntegersHoldZeroAndEveryFieldRoundTrips) {
  ZxSync empty;
  // Only an empty job list is present, so the four integers must come from their defaults.
  ASSERT_EQ(unpack(empty, kVersion + list(1, 5, 0)), ZxPack::kDecoded);
  EXPECT_EQ(empty.serverid() + empty.maxjobid() + empty.content() + empty.mode(), 0);

  ZxSync s;
  s.jobs().append(new ZxJob);
  s.hosts().append(new ZxHost);
  s.passwords().append(new ZxPassword);
  s.access().append(new ZxAccess);
  s.groupaccess().append(new ZxGroupAccess);
  s.hostconfigs().append(new ZxConfig);
  s.serverid(1);
  s.maxjobid(2);
  s.content(3);
  s.mode(4);
  for (int mode = 0; mode < 3; ++mode) {
    ZxSync b;
    if (mode == 0) {
      ASSERT_EQ(unpack(b, packed(s)), ZxPack::kDecoded);
    } else if (mode == 1) {
      ASSERT_EQ(unpackXML(b, xml(s)), 0);
    } else {
      b = s;
    }
    EXPECT_EQ(b.jobs().length(), 1) << mode;
    EXPECT_EQ(b.hosts().length(), 1) << mode;
    EXPECT_EQ(b.passwords().length(), 1) << mode;
    EXPECT_EQ(b.access().length(), 1) << mode;
    EXPECT_EQ(b.groupaccess().length(), 1) << mode;
    EXPECT_EQ(b.hostconfigs().length(), 1) << mode;
    EXPECT_EQ(b.serverid(), 1);
    EXPECT_EQ(b.maxjobid(), 2);
    EXPECT_EQ(b.content(), 3);
    EXPECT_EQ(b.mode(), 4);
  }
}
