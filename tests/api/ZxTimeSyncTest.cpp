/*
 * Checks how a process learns the difference between its clock and the supervisor's. Each test
 * scripts an answer to request 107, sets the local clock, runs the sync, and then looks at the
 * offset in memory and at the cached file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ZxClientTestEnv.h"

using namespace zxtest;

namespace {

// The local clock reads farm time 1000 first and 1003 from then on.
time_t roundTrip() {
  // The counter is never reset, so 1000 is returned only on the first call in the whole process.
  static int calls = 0;
  return ZxTime::kEpoch + (calls++ == 0 ? 1000 : 1003);
}

class TimeSync : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    zxseam::setPorts(supe.port(), 0, 0);
  }
  std::string offsetFile() const { return ZxTime::offsetPath().value(); }
  SupervisorStandIn supe;
};

}  // namespace

TEST_F(TimeSync, OffsetIsSupervisorTimeLessTheMidpointAndIsCached) {
  supe.on(107, Answer::reply(107, [] { return new ZxTime(1500); }));
  zxseam::setClock(&roundTrip);
  ZxTime::syncToServer("127.0.0.1");
  // The midpoint of 1000 and 1003 is 1001 in whole seconds, and 1500 - 1001 = 499.
  EXPECT_EQ(ZxTime::diff(), 499);
  EXPECT_EQ(cacheText(offsetFile()), "499");
  auto got = supe.requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].tag, 107);
  EXPECT_EQ(got[0].content, nullptr);
}

TEST_F(TimeSync, NegativeOffsetThroughTheNormalSelection) {
  setenv("ZX_SUPERVISOR", "127.0.0.1", 1);
  supe.on(107, Answer::reply(107, [] { return new ZxTime(900); }));
  clockAt(ZxTime::kEpoch + 1000);
  ZxTime::syncToServer();
  // 900 - 1000 = -100, and the corrected clock then reads 1000 - 100 = 900.
  EXPECT_EQ(ZxTime::diff(), -100);
  EXPECT_EQ(cacheText(offsetFile()), "-100");
  ZxTime now;
  EXPECT_EQ(now.setToNow(), 900);
}

TEST_F(TimeSync, ReferenceProcessNeitherAsksNorWrites) {
  ZxTime::setAsReference();
  ZxTime::syncToServer("127.0.0.1");
  EXPECT_EQ(ZxTime::diff(), 0);
  EXPECT_EQ(cacheText(offsetFile()), "<none>");
  // Gives a stray request time to arrive; checking at once could miss it.
  usleep(20000);
  EXPECT_TRUE(supe.requests().empty());
}

TEST_F(TimeSync, FailedRequestLeavesOffsetZeroEvenWithACachedOne) {
  FILE* f = fopen(offsetFile().c_str(), "w");
  ASSERT_NE(f, nullptr);
  // A cached offset that must be neither used nor overwritten: the clock reads 5000 below, not
  // 5077, and the file still holds 77.
  fputs("77", f);
  fclose(f);
  // Nothing listens on this port, so the request fails.
  zxseam::setPorts(closedPort(), 0, 0);
  clockAt(ZxTime::kEpoch + 5000);
  ZxTime::syncToServer("127.0.0.1");
  EXPECT_TRUE(logHas("ERROR: couldn't obtain time from supervisor.\n"));
  // Written without the time-stamp mark.
  std::ifstream raw(log.path());
  bool bare = false;
  for (std::string line; std::getline(raw, line);)
    bare = bare || line == "ERROR: couldn't obtain time from supervisor.";
  EXPECT_TRUE(bare);
  ZxTime now;
  EXPECT_EQ(now.setToNow(), 5000);
  EXPECT_EQ(cacheText(offsetFile()), "77");
}

TEST_F(TimeSync, ReplyWithoutATimeWritesNothing) {
  // The reply has the expected tag but carries a domain, so the tag alone must not be enough to
  // set an offset.
  supe.on(107, Answer::reply(107, [] { return new ZxDomain("farm"); }));
  clockAt(ZxTime::kEpoch + 5000);
  ZxTime::syncToServer("127.0.0.1");
  EXPECT_EQ(ZxTime::diff(), 0);
  EXPECT_EQ(cacheText(offsetFile()), "<none>");
}
