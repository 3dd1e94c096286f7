#include <gtest/gtest.h>

#include <QDateTime>

#include "type/KilnItem.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"

namespace kiln_item_test {

using type::KilnItem;

std::shared_ptr<KilnItem> node(const QList<QVariant>& data,
                               const std::shared_ptr<KilnItem>& parent = nullptr) {
  return std::make_shared<KilnItem>(data, parent);
}
std::shared_ptr<KilnItem> level(const QString& label) {
  return node({label, QVariant()});
}
std::shared_ptr<KilnItem> leaf(int id) {
  return node({id, QStringLiteral("job %1").arg(id)});
}

TEST(KilnItem, LevelFlagFromTheFirstTwoColumns) {
  struct Case {
    const char* what;
    QList<QVariant> data;
    bool isLevel;
  };
  const QList<Case> cases{
      {"label, invalid", {QStringLiteral("group"), QVariant()}, true},
      {"label only", {QStringLiteral("group")}, true},
      {"label, empty text", {QStringLiteral("group"), QStringLiteral("")}, false},
      {"invalid, invalid", {QVariant(), QVariant()}, false},
      {"empty list", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(node(c.data)->isLevel(), c.isLevel) << c.what;
  const auto empty = node({});
  EXPECT_FALSE(empty->data(0).isValid());
  EXPECT_FALSE(empty->data(1).isValid());
  EXPECT_FALSE(empty->data(-1).isValid());
  EXPECT_EQ(empty->columnCount(), 0);
}

// Root -> level "a" -> jobs, and an empty level "b". The counts of every ancestor follow a
// change two levels down.
TEST(KilnItem, DescendantCountFollowsChangesBelowGrandchildren) {
  const auto root = node({QStringLiteral("root"), QStringLiteral("")});
  const auto a = level(QStringLiteral("a"));
  const auto b = level(QStringLiteral("b"));
  ASSERT_TRUE(root->appendChild(a));
  ASSERT_TRUE(root->appendChild(b));
  for (int id : {1, 2}) ASSERT_TRUE(a->appendChild(leaf(id)));
  EXPECT_EQ(root->descendantCount(), 2);
  EXPECT_EQ(b->descendantCount(), 0);

  const auto third = leaf(3);
  a->appendChild(third);
  EXPECT_EQ(root->descendantCount(), 3);
  EXPECT_EQ(a->descendantCount(), 3);
  EXPECT_EQ(third->descendantCount(), 1);

  a->removeChild(third);
  EXPECT_EQ(root->descendantCount(), 2);
  a->insertChildren(0, 2, 4);
  EXPECT_EQ(root->descendantCount(), 4);
  a->removeChildren(0, 3);
  EXPECT_EQ(root->descendantCount(), 1);
  a->removeChildren();
  EXPECT_EQ(root->descendantCount(), 0);
  EXPECT_EQ(leaf(9)->descendantCount(), 1);
  EXPECT_EQ(level(QStringLiteral("x"))->descendantCount(), 0);
}

TEST(KilnItem, ChildrenInsertedAndRemovedWithinBounds) {
  const auto root = leaf(0);
  root->appendChild(leaf(1));
  EXPECT_FALSE(root->appendChild(nullptr));
  EXPECT_TRUE(root->insertChildren(root->childCount(), 2, 4));
  ASSERT_EQ(root->childCount(), 3);
  for (int row : {1, 2}) {
    EXPECT_EQ(root->child(row)->columnCount(), 4);
    EXPECT_EQ(root->child(row)->parent(), root);
    EXPECT_EQ(root->child(row)->childNumber(), row);
  }
  EXPECT_FALSE(root->insertChildren(root->childCount() + 1, 1, 4));
  EXPECT_FALSE(root->insertChildren(-1, 1, 4));
  EXPECT_EQ(root->child(3), nullptr);
  EXPECT_EQ(root->child(-1), nullptr);

  EXPECT_FALSE(root->removeChildren(1, root->childCount()));
  EXPECT_EQ(root->childCount(), 3);
  const auto stranger = leaf(7);
  root->removeChild(stranger);
  EXPECT_EQ(root->childCount(), 3);

  const auto first = root->child(0);
  EXPECT_TRUE(root->removeChildren(0, root->childCount()));
  EXPECT_EQ(root->childCount(), 0);
  EXPECT_EQ(first->parent(), root);  // keeps its link up
  EXPECT_EQ(first->childNumber(), -1);
  EXPECT_EQ(root->childNumber(), 0);
}

// The row a node remembers goes stale as siblings come and go before it; the answer may not.
TEST(KilnItem, ChildNumberFollowsSiblingChanges) {
  const auto root = leaf(0);
  QList<std::shared_ptr<KilnItem>> children;
  for (int i = 0; i < 6; ++i) {
    children.append(leaf(i + 1));
    root->appendChild(children.last());
  }
  const auto rowsNow = [&] {
    QList<int> rows;
    for (const auto& child : children) rows.append(child->childNumber());
    return rows;
  };
  EXPECT_EQ(rowsNow(), QList<int>({0, 1, 2, 3, 4, 5}));
  root->removeChildren(1, 2);  // 2 and 3 go, the later ones move up
  EXPECT_EQ(rowsNow(), QList<int>({0, -1, -1, 1, 2, 3}));
  root->insertChildren(0, 2, 1);  // the others move down
  EXPECT_EQ(rowsNow(), QList<int>({2, -1, -1, 3, 4, 5}));
  root->removeChildren(0, 5);  // only the last stays, at a row below its old one
  EXPECT_EQ(rowsNow(), QList<int>({-1, -1, -1, -1, -1, 0}));
  root->removeChild(children.last());
  EXPECT_EQ(children.last()->childNumber(), -1);
}

TEST(KilnItem, DataAndColumnsWithinBounds) {
  const auto root = node({1, 2, 3});
  root->appendChild(node({4, 5, 6}));
  EXPECT_FALSE(root->setData(root->columnCount(), 9));
  EXPECT_FALSE(root->setData(-1, 9));
  EXPECT_TRUE(root->setData(0, 10));
  EXPECT_EQ(root->data(0), QVariant(10));
  EXPECT_EQ(root->data().first(), QVariant(10));
  EXPECT_FALSE(root->data(3).isValid());

  EXPECT_TRUE(root->insertColumns(0, 2));
  EXPECT_EQ(root->columnCount(), 5);
  EXPECT_EQ(root->child(0)->columnCount(), 5);
  EXPECT_FALSE(root->data(0).isValid());  // the copies follow the values
  EXPECT_EQ(root->data(2), QVariant(10));
  EXPECT_FALSE(root->insertColumns(6, 1));
  EXPECT_FALSE(root->removeColumns(4, 2));
  EXPECT_TRUE(root->removeColumns(0, 2));
  EXPECT_EQ(root->data(), (QList<QVariant>{10, 2, 3}));
  EXPECT_EQ(root->child(0)->data(), (QList<QVariant>{4, 5, 6}));
  EXPECT_EQ(root->data(1), QVariant(2));
}

TEST(KilnItem, SharedNeedsAnOwner) {
  KilnItem loose({1}, nullptr);
  EXPECT_THROW(loose.shared(), std::bad_weak_ptr);
  EXPECT_THROW(loose.appendChild(leaf(1)), std::bad_weak_ptr);
  const auto owned = leaf(1);
  EXPECT_EQ(owned->shared(), owned);
}

// The links up are weak: dropping the root frees the whole tree (the leak sanitizer checks the
// rest).
TEST(KilnItem, TreeIsFreedWithItsRoot) {
  auto root = leaf(0);
  std::weak_ptr<KilnItem> grandchild;
  {
    const auto child = level(QStringLiteral("a"));
    root->appendChild(child);
    root->shared();
    child->insertChildren(0, 3, 2);
    grandchild = child->child(2);
    ASSERT_EQ(grandchild.lock()->parent(), child);
    ASSERT_EQ(child->childNumber(), 0);
  }
  root.reset();
  EXPECT_TRUE(grandchild.expired());
}

// A job with `done` of 10 items done and `running` running.
std::shared_ptr<type::KilnJob> job(const QVariant& eta, double average, bool listed = false,
                                   int done = 0, int running = 0) {
  auto j = std::make_shared<type::KilnJob>();
  j->eta = eta;
  j->averageFrameTime = average;
  j->hasListEstimate = listed;
  j->todoTally.total = 10;
  j->todoTally.done = done;
  j->todoTally.running = running;
  return j;
}

TEST(KilnItem, TheEstimateIsTheRunningPace) {
  struct Case {
    const char* what;
    int done, running;
    double average, seconds;
  };
  const Case cases[] = {
      {"remaining over running times the average", 4, 2, 60, 180},
      {"nothing runs", 4, 0, 60, 0},
      {"no average", 4, 2, 0, 0},
      {"all done", 10, 1, 60, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(type::estimatedSecondsLeft(*job({}, c.average, false, c.done, c.running)),
                     c.seconds)
        << c.what;
  }
}

// A job row's new record takes the average the list worked out for the record before, and its
// estimate is worked out again from the new record's tallies at that pace: a job that moved on
// or finished since never shows the time it had. Without one the ETA and Average cells, and the
// record's ETA, read "--". A record that already holds the list's values (another list showing
// the same record worked them out) keeps them. Rows that held no job (or an empty record, which
// is neither the farm's nor the list's), or now hold none, keep their cells.
TEST(KilnItem, ANewJobRecordTakesTheListsAverageAndItsOwnEstimate) {
  using Element = std::shared_ptr<type::KilnElement>;
  const QVariant farmEta(QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
  const QVariant none(QStringLiteral("--"));
  const auto worker = [] { return std::make_shared<type::KilnWorker>(); };
  struct Case {
    const char* what;
    Element before;
    Element after;
    QVariant etaCell, averageCell;  // the cells afterwards ("x": as they were)
    QVariant eta;                   // the new job's fields afterwards
    double averageTime;
  };
  const QVariant x = QStringLiteral("x");
  const Case cases[] = {
      {"the new record's pace", job(7200.0, 90, true, 2, 2), job(farmEta, 0, false, 4, 3), "03:00",
       "01:30", 180.0, 90},
      {"cut to whole seconds", job(7200.0, 90.7, true, 2, 2), job(farmEta, 0, false, 4, 2), "04:32",
       "01:30", 272.1, 90.7},
      {"done since", job(202.0, 60, true, 7, 1), job(farmEta, 0, false, 10, 0), "--", "01:00", none,
       60},
      {"nothing runs now", job(60.0, 30, true, 4, 2), job(none, 0, false, 4, 0), "--", "30s", none,
       30},
      {"no average", job(none, 0, true, 2, 2), job(farmEta, 3, false, 4, 2), "--", "--", none, 0},
      {"a farm moment before", job(farmEta, 0, false, 2, 2), job(farmEta, 3, false, 4, 2), "--",
       "--", none, 0},
      {"an empty record before", job(QVariant(), 5), job(farmEta, 3, false, 4, 2), x, x, farmEta,
       3},
      {"no record before", nullptr, job(farmEta, 3, false, 4, 2), x, x, farmEta, 3},
      {"a worker before", worker(), job(farmEta, 3, false, 4, 2), x, x, farmEta, 3},
      {"a worker after", job(100.0, 5, false, 2, 2), worker(), x, x, {}, 0},
      {"already the list's", job(100.0, 5, true, 2, 2), job(60.0, 45, true, 4, 2), "01:00", "45s",
       60.0, 45},
      {"already none", job(100.0, 5, true, 2, 2), job(none, 0, true), "--", "--", none, 0},
      {"already the list's, no job before", nullptr, job(60.0, 45, true), "01:00", "45s", 60.0, 45},
  };
  for (const Case& c : cases) {
    const auto row = node(QList<QVariant>(12, x));
    if (c.before) row->setElement(c.before);
    row->setElement(c.after);
    EXPECT_EQ(row->element(), c.after) << c.what;
    EXPECT_EQ(row->data(8), c.etaCell) << c.what;
    EXPECT_EQ(row->data(11), c.averageCell) << c.what;
    if (const type::KilnJob* now = c.after->asJob()) {
      EXPECT_EQ(now->eta, c.eta) << c.what;
      EXPECT_EQ(now->averageFrameTime, c.averageTime) << c.what;
    }
  }
}

}  // namespace kiln_item_test
