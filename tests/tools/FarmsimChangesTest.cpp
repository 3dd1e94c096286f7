// The farm's change feed, which the proxy service publishes: every job and worker change in
// order, each thing once with its latest record, removals in their place.

#include "FarmsimFixture.h"
#include "ZxStringList.h"

namespace farmtest {
namespace {

using Kind = farmsim::FarmChange::Kind;

// Tests the feed at two levels: first a bare ChangeLog given pairs of kind and number, then a
// whole farm whose submissions, removals and worker changes come out of takeChanges(). At both
// levels taking also empties the feed, so each take shows just what was noted since the one
// before. The farm test therefore runs as one sequence, in which every take must come before the
// next action.
TEST(FarmsimChangeLog, RepeatedChangesFoldAndRemovalsTakeTheirOwnPlace) {
  struct Case {
    const char* what;
    std::vector<std::pair<Kind, int>> noted;
    std::vector<std::pair<Kind, int>> taken;
  };
  // Noting job 1, job 2 and job 1 again yields job 1, job 2. A removal cancels the pending change
  // and goes to the end, so job 1, job 2, job 1 removed yields job 2 and then the removal. A
  // change after a removal does not cancel it: the reader gets both, in that order.
  const std::vector<Case> cases{
      {"in order",
       {{Kind::kJobChanged, 1}, {Kind::kWorkerChanged, 1}, {Kind::kJobChanged, 2}},
       {{Kind::kJobChanged, 1}, {Kind::kWorkerChanged, 1}, {Kind::kJobChanged, 2}}},
      {"changed again keeps its first place",
       {{Kind::kJobChanged, 1}, {Kind::kJobChanged, 2}, {Kind::kJobChanged, 1}},
       {{Kind::kJobChanged, 1}, {Kind::kJobChanged, 2}}},
      {"job and worker of one number are two things",
       {{Kind::kJobChanged, 3}, {Kind::kWorkerChanged, 3}},
       {{Kind::kJobChanged, 3}, {Kind::kWorkerChanged, 3}}},
      {"a removal drops the pending change",
       {{Kind::kJobChanged, 1}, {Kind::kJobChanged, 2}, {Kind::kJobRemoved, 1}},
       {{Kind::kJobChanged, 2}, {Kind::kJobRemoved, 1}}},
      {"restored after removal",
       {{Kind::kWorkerChanged, 0}, {Kind::kWorkerRemoved, 0}, {Kind::kWorkerChanged, 0}},
       {{Kind::kWorkerRemoved, 0}, {Kind::kWorkerChanged, 0}}},
  };
  for (const Case& c : cases) {
    farmsim::ChangeLog log;
    for (const auto& [kind, id] : c.noted) log.note(kind, id);
    EXPECT_EQ(log.take(), c.taken) << c.what;
    EXPECT_TRUE(log.empty()) << c.what;
  }
}

TEST_F(FarmsimTest, ChangeFeedCarriesJobsAndWorkersAsTheyAreNow) {
  // With one slot per worker the job fills sim-w01, which gives the 1/1 readings below, and
  // sim-w02 stays idle until it is removed.
  options.workers = 2;
  options.slots = 1;
  start();
  int wakeUps = 0;
  farm->onChange([&wakeUps] { ++wakeUps; });
  farm->takeChanges();  // the farm as it started

  const int id = submit({job("fed", 1)})[0];
  EXPECT_GT(wakeUps, 0);
  std::vector<farmsim::FarmChange> changes = farm->takeChanges();
  ASSERT_EQ(changes.size(), 2u) << "the job, and the worker that took it";
  // Submitting adds the job and starts it at once, yet it has one entry, whose record already
  // reads running.
  EXPECT_EQ(changes[0].kind, Kind::kJobChanged);
  EXPECT_EQ(changes[0].jobid, id);
  ASSERT_TRUE(changes[0].job);
  EXPECT_EQ(std::string(changes[0].job->status().value().value()), "running");
  EXPECT_EQ(changes[1].kind, Kind::kWorkerChanged);
  EXPECT_EQ(changes[1].worker, "sim-w01");
  ASSERT_TRUE(changes[1].host);
  EXPECT_EQ(std::string(changes[1].host->resources().value()),
            "host.processors=1/1,host.memory=16384/16384,host.cores=1/1");
  EXPECT_TRUE(farm->takeChanges().empty());

  ASSERT_TRUE(command(201, {ZxJobId(id)}));  // removed while running
  changes = farm->takeChanges();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].kind, Kind::kWorkerChanged) << "its slot freed";
  EXPECT_EQ(changes[1].kind, Kind::kJobRemoved);
  EXPECT_EQ(changes[1].jobid, id);

  auto* gone = new ZxStringList;
  gone->append(new ZxString("sim-w02"));
  ASSERT_TRUE(ask(1001, gone));
  changes = farm->takeChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, Kind::kWorkerRemoved);
  EXPECT_EQ(changes[0].worker, "sim-w02");

  // The count is saved after the callback is cleared because the earlier steps have raised it; the
  // submission that follows changes the farm but must leave it alone.
  farm->onChange(nullptr);
  const int before = wakeUps;
  submit({job("unheard", 1)});
  EXPECT_EQ(wakeUps, before);
}

}  // namespace
}  // namespace farmtest
