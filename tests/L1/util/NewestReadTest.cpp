// Background reads where only the newest counts: one at a time, the newest waiting, overtaken
// results dropped, nothing applied after the owner is gone.

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QStringList>
#include <QTest>
#include <QThreadPool>
#include <map>
#include <memory>

#include "util/NewestRead.h"

namespace {

// Reads that each wait at their own gate and record their running.
struct Reads {
  QStringList applied;
  QStringList started;  // touched by the pool thread: read after the runs end
  std::map<QString, std::shared_ptr<QSemaphore>> gates;

  util::NewestRead::Read read(const QString& name) {
    auto gate = std::make_shared<QSemaphore>();
    gates[name] = gate;
    return [this, name, gate] {
      gate->acquire();
      started << name;
      return std::function<void()>([this, name] { applied << name; });
    };
  }
};

TEST(NewestRead, OneRunsTheNewestWaitsTheOvertakenAreDropped) {
  util::NewestRead newest;
  Reads reads;
  newest.start(reads.read("a"));
  EXPECT_TRUE(newest.busy());
  newest.start(reads.read("b"));
  newest.start(reads.read("c"));
  EXPECT_TRUE(newest.waiting());
  reads.gates["b"]->release();  // never runs: c took its place
  reads.gates["a"]->release();
  reads.gates["c"]->release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !newest.busy(); }, 30000));
  EXPECT_EQ(reads.started, QStringList({"a", "c"}));
  EXPECT_EQ(reads.applied, QStringList({"c"}));

  newest.start(reads.read("d"));
  reads.gates["d"]->release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !newest.busy(); }, 30000));
  EXPECT_EQ(reads.applied, QStringList({"c", "d"})) << "alone, a read is applied";
}

TEST(NewestRead, NothingAppliedOnceTheOwnerIsGone) {
  Reads reads;
  auto newest = std::make_unique<util::NewestRead>();
  newest->start(reads.read("a"));
  newest.reset();
  reads.gates["a"]->release();
  ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
  QCoreApplication::processEvents();
  EXPECT_EQ(reads.started, QStringList({"a"}));
  EXPECT_TRUE(reads.applied.isEmpty());
}

}  // namespace
