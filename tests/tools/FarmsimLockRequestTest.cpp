// The library's own worker lock request against the simulated farm: what a client locks, the
// farm stops handing work to.

#include "FarmsimFixture.h"
#include "zxadmin.h"
#include "zxsettings.h"

namespace farmtest {
namespace {

// The supervisor address and timeout are settings of the library, outside the fixture's own
// objects, so each case sets them once the base fixture is up and resets them before it is torn
// down.
class FarmsimLockRequestTest : public FarmsimTest {
 protected:
  void SetUp() override {
    FarmsimTest::SetUp();
    zxsetsupervisor("127.0.0.1");
    zxsettimeout(60000);
  }
  void TearDown() override {
    zxsetsupervisor(ZxString());
    zxsettimeout(0);
    FarmsimTest::TearDown();
  }

  std::vector<int> submitJobs(int count) {
    std::vector<ZxJob*> jobs;
    for (int i = 0; i < count; ++i) jobs.push_back(job("j" + std::to_string(i), 4, 2));
    return submit(jobs);
  }
};

TEST_F(FarmsimLockRequestTest, LockedWorkerFinishesWhatItRunsAndTakesNoNewWork) {
  start();
  ASSERT_EQ(submitJobs(6).size(), 6u);
  advance(1);
  // The count taken before the lock is the baseline. It has to be above zero, or the comparison
  // further down would also pass for a worker that had been idle from the start.
  const int before = farm->dispatchedTo(0);
  ASSERT_GT(before, 0);

  ZxString lock("host.processor_all=1");
  ASSERT_TRUE(zxworkerlock(lock, ZxString("sim-w01")));
  ASSERT_EQ(submitJobs(6).size(), 6u);
  advance(300);
  EXPECT_EQ(farm->dispatchedTo(0), before);
  // The counts are cumulative, so these include work handed out before the lock.
  for (int w = 1; w < farm->workerCount(); ++w) EXPECT_GT(farm->dispatchedTo(w), 0) << w;
  std::unique_ptr<ZxHost> h = host("sim-w01");
  ASSERT_TRUE(h);
  EXPECT_EQ(std::string(h->locks().value()), "host.processor_all=1");
  EXPECT_EQ(h->subjobs().length(), 0);  // what it ran has ended; nothing new came
}

TEST_F(FarmsimLockRequestTest, FreedWorkerTakesWorkAgain) {
  start();
  ZxString lock("host.processor_all=1");
  ASSERT_TRUE(zxworkerlock(lock, ZxString("127.0.1.1")));  // by address
  ASSERT_EQ(submitJobs(4).size(), 4u);
  advance(300);
  EXPECT_EQ(farm->dispatchedTo(0), 0);

  ZxString unlock("host.processor_all=0");
  // The lock went by address and the release goes by hardware address; both reach worker 0, which
  // is read back by name below.
  ASSERT_TRUE(zxworkerlock(unlock, farm->workerMac(0).value()));  // by hardware address
  ASSERT_EQ(submitJobs(8).size(), 8u);
  advance(300);
  EXPECT_GT(farm->dispatchedTo(0), 0);
  std::unique_ptr<ZxHost> h = host("sim-w01");
  ASSERT_TRUE(h);
  EXPECT_EQ(std::string(h->locks().value()), "");
}

TEST_F(FarmsimLockRequestTest, LockOfAnUnknownWorkerFails) {
  start();
  ZxString lock("host.processor_all=1");
  EXPECT_FALSE(zxworkerlock(lock, ZxString("no-such-worker")));
  // A refused request must leave the farm as it was: worker 0 still gets work.
  ASSERT_EQ(submitJobs(4).size(), 4u);
  advance(300);
  EXPECT_GT(farm->dispatchedTo(0), 0);
}

}  // namespace
}  // namespace farmtest
