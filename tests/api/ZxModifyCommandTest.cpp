/*
 * Checks that ZxModifyCommand writes the plain command's entries first, then a job and a list of
 * field names, and that these survive a trip through bytes, through XML and by assignment.
 */
#include <gtest/gtest.h>

#include "ZxModifyCommand.h"
#include "ZxPayloadBytes.h"

using namespace zxbytes;

TEST(ZxModifyCommand, JobAndFieldsFollowTheCommandsNineEntries) {
  ZxModifyCommand m;
  ZxCommand plain;
  ZxJob job;
  // The nested job has no version header of its own, so its first 4 bytes are cut off.
  std::string expect = packed(plain) + nested(10, 1, packed(job).substr(4)) + list(11, 23, 0);
  EXPECT_EQ(packed(m), expect) << "an empty field list still carries the whole job";

  std::string x = xml(m);
  EXPECT_LT(x.find("<callback_id_list>"), x.find("<job>"));
  EXPECT_LT(x.find("<job>"), x.find("<fields>"));
}

TEST(ZxModifyCommand, RoundTripsAndCopies) {
  ZxModifyCommand m;
  m.jobids().append(new ZxJobId(12));
  m.action(211);
  ZxJob job;
  job.priority(80);
  m.job(job);
  m.fields().append(new ZxField("priority"));
  // Mode 0 goes through bytes, 1 through XML and 2 through assignment.
  for (int mode = 0; mode < 3; ++mode) {
    ZxModifyCommand b;
    if (mode == 0) {
      ASSERT_EQ(unpack(b, packed(m)), ZxPack::kDecoded);
    } else if (mode == 1) {
      ASSERT_EQ(unpackXML(b, xml(m)), 0);
    } else {
      b = m;
    }
    EXPECT_EQ(b.action(), 211) << mode;
    ASSERT_EQ(b.jobids().length(), 1) << mode;
    EXPECT_EQ(b.jobids().get(0)->id(), 12);
    EXPECT_EQ(b.job().priority(), 80) << mode;
    ASSERT_EQ(b.fields().length(), 1) << mode;
    EXPECT_EQ(text(b.fields().get(0)->value()), "priority");
  }
}
