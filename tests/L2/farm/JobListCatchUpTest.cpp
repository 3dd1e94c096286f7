// The job list's catch-up task on a fake farm and a fake clock: its windows, what it re-reads,
// what it hands over, and how it ends.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTest>
#include <mutex>

#include "../model/ListRows.h"
#include "FakeCatchUpFarm.h"
#include "config/Constants.h"
#include "farm/JobListCatchUp.h"
#include "model/KilnItemCustomTreeProxyModel.h"
#include "model/KilnItemModel.h"

namespace job_list_catch_up_test {

constexpr int loadTime = kilntest::FakeCatchUpFarm::startTime;

using kilntest::farmMoment;
using kilntest::seedWithStagger;
using FakeFarm = kilntest::FakeCatchUpFarm;

class JobListCatchUpTest : public testing::Test {
 protected:
  JobListCatchUpTest() : catchUp([this](const type::UpdateDetail& rows) { deliver(rows); }, farm) {
    tree.setSourceModel(&flat);
    catchUp.setStamp(loadTime);
  }
  ~JobListCatchUpTest() override { catchUp.stop(); }

  // Jobs shown with records of the given farm times.
  void show(const QMap<int, qint64>& lastUpdates) {
    QList<type::KilnItemData> rows;
    for (auto entry = lastUpdates.cbegin(); entry != lastUpdates.cend(); ++entry) {
      auto row = listrows::job(entry.key(), "amy");
      row.element->lastUpdate = farmMoment(entry.value());
      rows.append(row);
    }
    flat.update(listrows::batch(rows));
    tree.update(listrows::batch(rows));
  }
  void deliver(const type::UpdateDetail& rows) {
    const std::lock_guard<std::mutex> held(deliveredLock);
    delivered.append(rows.details());
  }
  QList<type::KilnItemModelData> deliveredBatches() {
    const std::lock_guard<std::mutex> held(deliveredLock);
    return delivered;
  }

  std::shared_ptr<FakeFarm> farm = std::make_shared<FakeFarm>();
  model::KilnItemModel flat{listrows::jobColumns()};
  model::KilnItemCustomTreeProxyModel tree;
  std::mutex deliveredLock;
  QList<type::KilnItemModelData> delivered;
  farm::JobListCatchUp catchUp;
};

TEST_F(JobListCatchUpTest, WindowsStartAtTheLoadAndOverlapByTenSeconds) {
  catchUp.setTreeModel(&tree);
  catchUp.start();
  farm->advance(5000);  // the stagger: now = load + 5, too soon to ask
  EXPECT_TRUE(farm->windowsSeen().isEmpty());
  farm->advance(60000);  // now = load + 65
  farm->advance(60000);  // now = load + 125
  using Window = FakeFarm::Window;
  EXPECT_EQ(farm->windowsSeen(),
            (QList<Window>{{loadTime, loadTime + 35}, {loadTime + 25, loadTime + 95}}));
  EXPECT_EQ(catchUp.stamp(), loadTime + 85);
}

// A stamp moved past a window the farm never answered would leave that window's changes
// unseen for good: rows stale with no sign of it.
TEST_F(JobListCatchUpTest, AFailedQueryLeavesItsWindowToBeAskedAgain) {
  farm->failures = 1;
  catchUp.setTreeModel(&tree);
  catchUp.start();
  farm->advance(65000);
  EXPECT_EQ(catchUp.stamp(), loadTime);
  farm->advance(60000);
  using Window = FakeFarm::Window;
  EXPECT_EQ(farm->windowsSeen(),
            (QList<Window>{{loadTime, loadTime + 35}, {loadTime, loadTime + 95}}));
  EXPECT_EQ(catchUp.stamp(), loadTime + 85);
}

TEST_F(JobListCatchUpTest, AClockBehindTheStampAsksNothing) {
  farm->clockShift = -200;
  catchUp.setTreeModel(&tree);
  catchUp.start();
  farm->advance(5000 + 3 * 60000);
  EXPECT_TRUE(farm->windowsSeen().isEmpty());
  EXPECT_EQ(catchUp.stamp(), loadTime);
}

TEST_F(JobListCatchUpTest, WithoutATreeItWaitsAndAsksNothing) {
  catchUp.start();
  farm->advance(5000 + 20 * 5000);
  EXPECT_TRUE(farm->windowsSeen().isEmpty());
  catchUp.setTreeModel(&tree);
  farm->advance(5000);
  EXPECT_EQ(farm->windowsSeen().size(), 1);
}

TEST_F(JobListCatchUpTest, OnlyStaleAndMissingJobsAreReReadInOneBatch) {
  show({{1, loadTime - 50}, {2, loadTime - 50}, {4, loadTime - 10}});
  farm->changed = {{"1", loadTime - 50},   // as shown
                   {"2", loadTime + 20},   // newer than shown
                   {"3", loadTime + 10},   // its creation was never pushed
                   {"4", loadTime - 20}};  // older than shown
  catchUp.setTreeModel(&tree);
  catchUp.start();
  farm->advance(65000);
  EXPECT_EQ(farm->readsSeen(), (QList<QList<QVariant>>{{"2", "3"}}));
  const QList<type::KilnItemModelData> batches = deliveredBatches();
  ASSERT_EQ(batches.size(), 1);
  EXPECT_EQ(batches.first().keys(), (QList<QString>{"2", "3"}));
  const type::KilnItemData& row = batches.first().value("3");
  EXPECT_EQ(row.kind, type::KilnItemData::jobKind);
  EXPECT_EQ(row.columns.size(), 14);
  EXPECT_EQ(row.columns.value(0), QVariant(3));
  EXPECT_EQ(row.columns.value(4), QVariant("re-read 3"));
  ASSERT_TRUE(row.element);
  EXPECT_EQ(row.element->id, 3);
}

TEST_F(JobListCatchUpTest, JobsShownUpToDateAreNotReRead) {
  show({{1, loadTime + 5}, {2, loadTime + 6}});
  farm->changed = {{"1", loadTime + 5}, {"2", loadTime + 6}};
  catchUp.setTreeModel(&tree);
  catchUp.start();
  farm->advance(65000);
  EXPECT_EQ(farm->windowsSeen().size(), 1);
  EXPECT_TRUE(farm->readsSeen().isEmpty());
  EXPECT_TRUE(deliveredBatches().isEmpty());
}

TEST_F(JobListCatchUpTest, ALoadDuringAQueryKeepsItsStamp) {
  // The farm answers while a full load moves the stamp: the load's stamp stands.
  struct LoadingFarm : FakeFarm {
    farm::JobListCatchUp* owner = nullptr;
    bool changedJobs(int from, int to, QMap<QString, qint64>& stamps) override {
      owner->setStamp(loadTime + 60);
      return FakeFarm::changedJobs(from, to, stamps);
    }
  };
  auto loading = std::make_shared<LoadingFarm>();
  farm::JobListCatchUp own([](const type::UpdateDetail&) {}, loading);
  loading->owner = &own;
  own.setStamp(loadTime);
  own.setTreeModel(&tree);
  own.start();
  loading->advance(65000);
  EXPECT_EQ(own.stamp(), loadTime + 60);
  own.stop();
}

// Real waits: the stop must wake the task, not wait out its stagger.
TEST(JobListCatchUpEnd, StoppingEndsAWaitingTaskAtOnce) {
  struct RealClockFarm : farm::CatchUpFarm {
    std::uint32_t seed() override { return seedWithStagger(50, 59); }
    int farmNow() override { return loadTime; }
  };
  auto farm = std::make_shared<RealClockFarm>();
  const std::weak_ptr<RealClockFarm> watch = farm;
  bool delivered = false;
  {
    farm::JobListCatchUp catchUp([&delivered](const type::UpdateDetail&) { delivered = true; },
                                 std::move(farm));
    catchUp.start();
    QTest::qWait(50);
    EXPECT_TRUE(catchUp.running());
  }
  // The task held the farm; it lets go when it ends, well before its 50 s stagger.
  EXPECT_TRUE(QTest::qWaitFor([&watch] { return watch.expired(); }, 10000));
  EXPECT_FALSE(delivered);
}

}  // namespace job_list_catch_up_test
