// Jobs that wait for others: blocked while what their dependency names has not completed, then
// pending and run; a failed or killed dependency keeps them waiting until they are released.

#include "FarmDependency.h"
#include "FarmSeed.h"
#include "FarmsimFixture.h"

namespace farmtest {
namespace {

class FarmsimDependency : public FarmsimTest {
 protected:
  static ZxJob* dependent(const std::string& name, const std::string& dependency, int frames = 2) {
    ZxJob* j = job(name, frames);
    j->dependency(ZxString(dependency.c_str()));
    return j;
  }
  static ZxJob* labelled(const std::string& label, int frames = 2) {
    ZxJob* j = job(label, frames);
    j->label(ZxString(label.c_str()));
    return j;
  }
};

// Waits blocked, by any of the ways a dependency names the awaited job, and runs once it has
// completed.
TEST_F(FarmsimDependency, ADependentJobWaitsBlockedThenRuns) {
  struct Case {
    const char* name;
    const char* dependency;  // "#" stands for the awaited job's id
  };
  const Case cases[] = {
      {"by label", "done-job-first"},
      {"by id", "done-job-#"},
      {"two, joined by and", "done-job-first and complete-job-#"},
      {"an agenda item of it", "done-work-first-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options.workers = 4;
    options.frameMinSec = options.frameMaxSec = 10;
    start();
    const int first = submit({labelled("first")})[0];
    std::string dependency = c.dependency;
    if (const size_t at = dependency.find('#'); at != std::string::npos)
      dependency.replace(at, 1, std::to_string(first));
    const int second = submit({dependent("second", dependency)})[0];
    // Free slots everywhere: only the dependency holds it back.
    EXPECT_EQ(status(first), "running");
    EXPECT_EQ(status(second), "blocked");
    advance(15);
    EXPECT_EQ(status(first), "running") << "its second item runs on";
    const bool firstItemDone = std::string(c.dependency) == "done-work-first-1";
    EXPECT_EQ(status(second), firstItemDone ? "running" : "blocked");
    advance(10);
    EXPECT_EQ(status(first), "complete");
    EXPECT_EQ(status(second), "running");
    advance(30);
    EXPECT_EQ(status(second), "complete");
    server->stop();
  }
}

// A failed or killed awaited job keeps its dependent waiting; retried to completion it lets it
// run, and unblocking it releases it at once.
TEST_F(FarmsimDependency, AFailedOrKilledDependencyKeepsTheJobWaiting) {
  options.workers = 2;
  options.frameMinSec = options.frameMaxSec = 10;
  options.failRate = 1;
  start();
  const int failing = submit({labelled("failing", 1)})[0];
  const int killed = submit({labelled("killed", 1)})[0];
  const int waits = submit({dependent("waits", "done-job-failing")})[0];
  const int alsoWaits = submit({dependent("also waits", "done-job-killed")})[0];
  ASSERT_TRUE(command(207, {ZxJobId(killed)}));
  advance(30);
  EXPECT_EQ(status(failing), "failed");
  EXPECT_EQ(status(killed), "killed");
  EXPECT_EQ(status(waits), "blocked");
  EXPECT_EQ(status(alsoWaits), "blocked");

  farm->failRate(0);
  ASSERT_TRUE(command(220, {ZxJobId(failing)}));  // retry
  advance(15);
  EXPECT_EQ(status(failing), "complete");
  EXPECT_EQ(status(waits), "running");

  ASSERT_TRUE(command(215, {ZxJobId(alsoWaits)}));  // unblock
  EXPECT_EQ(status(alsoWaits), "running");
  EXPECT_EQ(status(killed), "killed");
}

// The demonstration's process group: its first job runs, the jobs whose callbacks name it wait
// for it, and start when it completes.
TEST_F(FarmsimDependency, TheProcessGroupWaitsAlongItsGraph) {
  options.workers = 20;
  options.frameMinSec = options.frameMaxSec = 10;
  start();
  ZxJobList group;
  farmsim::dependencyGroup(1, group);
  farm->submit(group, "farmsim", nullptr);
  advance(1);
  EXPECT_EQ(status(1), "running");  // plate
  for (int id = 2; id <= 12; ++id) EXPECT_EQ(status(id), "blocked") << "job " << id;
  advance(20);  // plate's two frames, one after the other
  EXPECT_EQ(status(1), "complete");
  EXPECT_EQ(status(2), "running");  // track: done-job-1
  EXPECT_EQ(status(3), "running");  // roto: complete-work-plate
  EXPECT_EQ(status(4), "blocked");  // paint waits for roto and track too
}

TEST(FarmDependency, TriggersNameTheJobsAwaited) {
  struct Case {
    const char* triggers;
    const char* dependency;
  };
  const Case cases[] = {
      {"", ""},
      {"done-job-7", "done-job-7"},
      {"complete-work-plate done-job-7 failed-job-plate", "done-job-plate and done-job-7"},
      {"complete-subjob-anim-2 killed-job-fx", "done-job-anim and done-job-fx"},
      {"complete-job-grade done-job-self timeout-globaltime-5", "done-job-grade"},
      {"and done-job-a", "done-job-a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(farmsim::dependencyOfTriggers(c.triggers), c.dependency) << c.triggers;
}

TEST(FarmDependency, DependencyTextsParseIntoWhatIsAwaited) {
  const std::vector<farmsim::Awaited> got =
      farmsim::parseDependency("done-job-a and complete-subjob-b-3 done-work-c-frame-0010 x");
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].kind, farmsim::Awaited::Kind::kJob);
  EXPECT_EQ(got[0].label, "a");
  EXPECT_EQ(got[1].kind, farmsim::Awaited::Kind::kInstance);
  EXPECT_EQ(got[1].label, "b");
  EXPECT_EQ(got[1].instance, 3);
  EXPECT_EQ(got[2].kind, farmsim::Awaited::Kind::kWork);
  EXPECT_EQ(got[2].label, "c");
  EXPECT_EQ(got[2].work, "frame-0010");
}

}  // namespace
}  // namespace farmtest
