/*
 * Checks the usage record of a job: merging peak values with tally, the one-line text form from
 * data, and the byte encoding. The text form prints times in the local zone, so one test sets TZ
 * for the time of that call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ZxJobStats.h"
#include "ZxRecordBytes.h"

using namespace zxtest;

TEST(ZxJobStats, TallyKeepsTheLargerPeaksOnly) {
  ZxJobStats a, b;
  a.maxthreads(4);
  a.maxmemory(100);
  a.maxswap(7);
  a.host("render7");
  a.start(ZxTime(10));
  b.maxthreads(2);
  b.maxmemory(300);
  b.maxswap(7);
  b.host("other");
  b.start(ZxTime(20));
  b.end(ZxTime(30));
  // Each peak is compared by itself: threads stay at 4 while memory rises to 300. Host, start and
  // end are not merged.
  a.tally(b);
  EXPECT_EQ(a.maxthreads(), 4);
  EXPECT_EQ(a.maxmemory(), 300);
  EXPECT_EQ(a.maxswap(), 7);
  EXPECT_EQ(a.host(), ZxString("render7"));
  EXPECT_EQ(a.start().value(), 10);
  EXPECT_EQ(a.end().value(), 0);
}

TEST(ZxJobStats, DataLineOfADefaultRecord) {
  ZxJobStats d;
  EXPECT_EQ(d.data(), ZxString("-1.-1\tstart: [None] 0\tend: [None] 0\ttime: [0 s] 0\thost: "
                               "\tthread: 0\tmem: 0\tswap: 0\n"));
}

TEST(ZxJobStats, DataLineWithTimes) {
  const char* tz = getenv("TZ");
  // Copied first, as setenv may make the pointer from getenv stale.
  std::string old = tz ? tz : "";
  setenv("TZ", "UTC0", 1);
  tzset();
  ZxJobStats s;
  s.jobid(12);
  s.subid(3);
  s.start(ZxTime(3600));
  s.end(ZxTime(3600 + 9000));
  s.host("render7");
  s.maxthreads(8);
  s.maxmemory(2048);
  s.maxswap(16);
  // The line is built while UTC is in force; the comparison waits until the old zone is back.
  ZxString line = s.data();
  if (tz)
    setenv("TZ", old.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  // Value 3600 prints as 6:00:00, so 0 is 5:00 UTC on that day. The end is 3600 + 9000 = 12600,
  // and 9000 seconds are 2.5 hours.
  EXPECT_EQ(line, ZxString("12.3\tstart: [Jan 1, 2000 6:00:00] 3600\tend: [Jan 1, 2000 8:30:00] "
                           "12600\ttime: [2.5 h] 9000\thost: render7\tthread: 8\tmem: 2048\t"
                           "swap: 16\n"));
}

TEST(ZxJobStats, HandWrittenBytesAndRoundTrip) {
  ZxJobStats s;
  s.jobid(12);
  s.subid(3);
  s.maxthreads(8);
  s.start(ZxTime(5));
  s.end(ZxTime(6));
  s.maxmemory(2048);
  s.maxswap(16);
  s.host("r7");
  std::string expect = kVersion + i32(1, 12) + i32(2, 3) + i32(3, 8) +
                       rec(4, zxtype::ZxTime, i32(1, 5)) + rec(5, zxtype::ZxTime, i32(1, 6)) +
                       i32(6, 2048) + i32(7, 16) + str(8, "r7");
  EXPECT_EQ(packed(s), expect);
  ZxJobStats back = unpacked<ZxJobStats>(expect);
  EXPECT_EQ(back.data(), s.data());
  ZxJobStats d;
  // Skips the 4 version bytes and takes the first two 8-byte fields.
  EXPECT_EQ(packed(d).substr(4, 16), i32(1, -1) + i32(2, -1));
}
