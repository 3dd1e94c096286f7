// The simulated farm's time and pace: records dated by the wall clock whatever the speed, a
// warm-up dated back, demonstration jobs arriving, failed frames retried as their job allows,
// and a stopped run's end kept apart from an earlier run's.

#include <algorithm>
#include <ctime>

#include "FarmSeed.h"
#include "FarmsimFixture.h"
#include "ZxTime.h"

namespace farmtest {
namespace {

// The farm's now on the machine's clock.
int wallNow() {
  return static_cast<int>(std::time(nullptr) - ZxTime::kEpoch);
}

std::vector<std::string> comments(farmsim::Farm& farm, int jobid) {
  std::vector<std::string> out;
  for (const farmsim::HistoryEntry& h : farm.history(jobid)) out.push_back(h.comment);
  return out;
}

// One worker of one slot: the frames of a job run one after another, each 20 simulated seconds.
class FarmsimPace : public FarmsimTest {
 protected:
  void SetUp() override {
    FarmsimTest::SetUp();
    options.workers = 1;
    options.slots = 1;
    options.frameMinSec = options.frameMaxSec = 20;
  }
  // Ends the farm of one case of a table; the next case starts its own on the same clock.
  void stop() {
    server->stop();
    server.reset();
  }
};

TEST_F(FarmsimPace, RecordTimesFollowTheWallClockWhateverTheSpeed) {
  struct Case {
    double speed;
    std::vector<int> starts;  // of the three frames, seconds after the submission
  };
  for (const Case& c : {Case{1, {0, 20, 40}}, Case{4, {0, 5, 10}}, Case{400, {0, 0, 0}}}) {
    SCOPED_TRACE(c.speed);
    clock.setSpeed(c.speed);
    start();
    const int base = farm->farmNow();
    EXPECT_LE(base, wallNow());
    const int id = submit({job("three", 3)})[0];
    advance(60);
    std::unique_ptr<ZxJob> j = info(id);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->status().value().value(), std::string("complete"));
    EXPECT_EQ(j->timesubmit().value(), base);
    for (int k = 0; k < 3; ++k) {
      const ZxWork* w = j->agenda().get(k);
      EXPECT_EQ(w->timestart().value() - base, c.starts[size_t(k)]) << k;
      EXPECT_EQ(w->timecomplete().value() - base, static_cast<int>(20 * (k + 1) / c.speed)) << k;
    }
    EXPECT_EQ(farm->farmNow() - base, static_cast<int>(60 / c.speed));
    stop();
  }
}

// Five frames, 100 simulated seconds of warm-up at speed 5: the farm opens with three frames
// done, the fourth running and the fifth waiting, all dated in the 20 s of wall clock before.
TEST_F(FarmsimPace, AWarmUpRunsBeforeTheFarmOpensDatedBack) {
  clock.setSpeed(5);
  options.warmUpSec = 100;
  options.frameMinSec = options.frameMaxSec = 30;
  start();
  const int opened = farm->farmNow() + 20;
  ZxJobList seed;
  seed.append(job("warm", 5));
  farm->submit(seed, "farmsim", nullptr);
  farm->tick();
  EXPECT_EQ(farm->farmNow(), opened);
  EXPECT_LE(opened, wallNow());
  std::unique_ptr<ZxJob> j = info(1);
  ASSERT_TRUE(j);
  EXPECT_EQ(j->timesubmit().value(), opened - 20);
  const char* status[] = {"complete", "complete", "complete", "running", "pending"};
  for (int k = 0; k < 5; ++k) {
    const ZxWork* w = j->agenda().get(k);
    EXPECT_EQ(w->status().value().value(), std::string(status[k])) << k;
    if (k < 4) {
      EXPECT_EQ(w->timestart().value(), opened - 20 + 6 * k) << k;
    }
  }
}

TEST_F(FarmsimPace, ADemonstrationJobArrivesEverySoManySeconds) {
  options.workers = 4;
  options.newJobEverySec = 60;
  start();
  const int base = farm->farmNow();
  advance(59);
  EXPECT_FALSE(info(1));
  advance(1 + 120);
  for (int id = 1; id <= 3; ++id) {
    std::unique_ptr<ZxJob> j = info(id);
    ASSERT_TRUE(j) << id;
    std::unique_ptr<ZxJob> sample(farmsim::sampleJob(id - 1));
    EXPECT_EQ(farmsim::str(j->name()), farmsim::str(sample->name()));
    EXPECT_EQ(j->agenda().length(), sample->agenda().length());
    EXPECT_EQ(j->timesubmit().value(), base + 60 * id);
  }
  EXPECT_FALSE(info(4));
}

// As runs ending: one long step of the clock gives the farm that many short ones give.
TEST_F(FarmsimPace, ArrivalsComeInTheirPlaceWhateverTheClocksSteps) {
  options.workers = 2;
  options.frameMinSec = 5;
  options.frameMaxSec = 40;
  options.failRate = 0.2;
  options.newJobEverySec = 30;
  options.warmUpSec = 45;
  // From the first 30 s to 345 s: eleven jobs.
  const std::string once = stepped(1, 300000, 12);
  int submitted = 0;
  for (size_t at = 0; (at = once.find("job submitted (", at)) != std::string::npos; ++at)
    ++submitted;
  EXPECT_EQ(submitted, 11) << once;
  EXPECT_EQ(once, stepped(1000, 300000, 12));
}

TEST_F(FarmsimPace, AFailedFrameRunsAgainWhileItsJobsRetriesLast) {
  options.failRate = 1;
  struct Case {
    int retries;  // the job's retrywork
    const char* afterFirstRun;
    int runs;
  };
  for (const Case& c : {Case{-1, "failed", 1}, Case{0, "failed", 1}, Case{1, "running", 2},
                        Case{2, "running", 3}}) {
    SCOPED_TRACE(c.retries);
    start();
    ZxJob* doomed = job("doomed", 1);
    doomed->retrywork(c.retries);
    const int id = submit({doomed})[0];
    advance(20);
    std::unique_ptr<ZxJob> j = info(id);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->agenda().get(0)->status().value().value(), std::string(c.afterFirstRun));
    advance(1000);
    j = info(id);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->status().value().value(), std::string("failed"));
    EXPECT_EQ(j->agenda().get(0)->count(), c.runs);
    const std::vector<std::string> said = comments(*farm, id);
    EXPECT_EQ(std::count(said.begin(), said.end(), "work failed (exit code 1)"), c.runs);
    EXPECT_EQ(std::count(said.begin(), said.end(), "work retried automatically"), c.runs - 1);
    stop();
  }
}

// A frame failed at 20 s, retried at 40 s and stopped at 45 s: its times are those of the
// second run, so no run time is counted from its start to the first run's end.
TEST_F(FarmsimPace, AStoppedRunEndsWhenStoppedNotWhenAnEarlierRunDid) {
  struct Case {
    int action;  // on the frame, or with onJob on its job
    bool onJob;
    const char* status;
  };
  for (const Case& c :
       {Case{605, false, "killed"}, Case{614, false, "complete"}, Case{207, true, "killed"}}) {
    SCOPED_TRACE(c.action);
    start();
    const int base = farm->farmNow();
    farm->failRate(1);
    const int id = submit({job("once more", 1)})[0];
    advance(40);
    farm->failRate(0);
    ASSERT_TRUE(workCommand(604, id, "1"));
    advance(5);
    std::unique_ptr<ZxJob> j = info(id);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->agenda().get(0)->timecomplete().value(), 0) << "running: not ended yet";
    if (c.onJob)
      ASSERT_TRUE(command(c.action, {ZxJobId(id)}));
    else
      ASSERT_TRUE(workCommand(c.action, id, "1"));
    j = info(id);
    ASSERT_TRUE(j);
    const ZxWork* w = j->agenda().get(0);
    EXPECT_EQ(w->status().value().value(), std::string(c.status));
    EXPECT_EQ(w->timestart().value() - base, 40);
    EXPECT_EQ(w->timecomplete().value() - base, 45);
    EXPECT_EQ(w->timecumulative(), 20 + 5);
    stop();
  }
}

}  // namespace
}  // namespace farmtest
