// The grouping tree following batches and removals after its first build: checked against a
// fresh full build over the same rows, with model testers and a filter proxy attached.
#include <gtest/gtest.h>

#include <QPersistentModelIndex>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <thread>

#include "ListRows.h"
#include "config/Constants.h"
#include "model/KilnItemCustomTreeProxyModel.h"
#include "model/KilnItemModel.h"
#include "model/LevelOrderFunctions.h"

namespace kiln_item_tree_update_test {

using listrows::batch;
using listrows::job;
using listrows::rowLabels;
using model::GetLevelKeyFunction;
using model::KilnItemCustomTreeProxyModel;
using model::KilnItemModel;
using Item = std::shared_ptr<type::KilnItem>;

const GetLevelKeyFunction byUser = listrows::columnKey(7);

// The status as group names: "split" shows a row under two groups, "hidden" under none.
const GetLevelKeyFunction byStatusList([](const Item& item) -> QVariant {
  const QString status = item->data(3).toString();
  if (status == "split") return QStringList{"night", "day"};
  if (status == "hidden") return QStringList{};
  return status;
});

// What a model shows, one line per row: the labels above it and its cells. Sorted, since the
// tree appends moved and new rows where a build would order them.
QStringList shownRows(const QAbstractItemModel& model, const QModelIndex& parent = {},
                      const QString& above = {}) {
  QStringList lines;
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    QStringList cells;
    for (int column = 0; column < model.columnCount(parent); ++column) {
      cells.append(model.index(row, column, parent).data().toString());
    }
    lines.append(above + " > " + cells.join('|'));
    lines.append(shownRows(model, index, above + " > " + index.data().toString()));
  }
  if (!parent.isValid()) lines.sort();
  return lines;
}

// The lines only one of two sorted lists has, for a failure message.
std::string difference(const QStringList& shown, const QStringList& built) {
  QStringList lines;
  std::set_difference(shown.begin(), shown.end(), built.begin(), built.end(),
                      std::back_inserter(lines));
  QStringList missing;
  std::set_difference(built.begin(), built.end(), shown.begin(), shown.end(),
                      std::back_inserter(missing));
  for (const QString& line : missing) lines.append("missing: " + line);
  return lines.join("\n").toStdString();
}

QString findingsText(const listrows::TesterFindings& watch) {
  return watch.findings().join("\n");
}

struct Levels {
  const char* name;
  QList<GetLevelKeyFunction> keys;
};

void addLevels(KilnItemCustomTreeProxyModel& tree, const Levels& levels) {
  for (const auto& key : levels.keys) tree.addLevel(key, model::defaultLevelOrderFunction());
}

// A proxy above the tree: recursive filtering on the main column, for the labels of level rows
// that count two rows and the ids that end in 3, sorted by user. (This Qt's proxy does not check
// a filter on every column again when cells change.)
void setUpProxy(QSortFilterProxyModel& proxy, QAbstractItemModel& tree) {
  proxy.setRecursiveFilteringEnabled(true);
  proxy.setFilterKeyColumn(0);
  proxy.setFilterRegularExpression(QStringLiteral("\\(2\\)|^\\d*3$"));
  proxy.setSourceModel(&tree);
  proxy.sort(7);
}

// A flat list and the tree that follows it batch by batch, as the list dock drives them.
struct LiveLists {
  LiveLists(const Levels& levels, bool processGroups, int layoutMoves = 2) {
    tree.setLayoutMoves(layoutMoves);
    addLevels(tree, levels);
    tree.setGroupByProcessGroup(processGroups);
    tree.setSourceModel(&flat);
    tree.reset();
    setUpProxy(proxy, tree);
  }

  listrows::TesterFindings watch;
  KilnItemModel flat{listrows::jobColumns()};
  KilnItemCustomTreeProxyModel tree;
  QSortFilterProxyModel proxy;
  QAbstractItemModelTester treeTester{&tree,
                                      QAbstractItemModelTester::FailureReportingMode::Warning};
  QAbstractItemModelTester proxyTester{&proxy,
                                       QAbstractItemModelTester::FailureReportingMode::Warning};
};

// Random batches: new jobs, changed users and statuses (so changed keys, text-list keys and
// keys with no group), changed process groups, removals of known and unknown ids, switches of
// process-group nesting and resets. After every step the tree and the proxy above it show
// what a tree and a proxy built afresh over the same flat list show. Level rows that removals
// leave empty stay until the next batch or build: the fresh tree is built over the list as it
// stood before the removals since then, and takes the same removals.
void runRandomBatches(const Levels& levels, quint32 seed, int steps, int layoutMoves) {
  QRandomGenerator random(seed);
  const QStringList users{"amy", "bob", "cy", "dan"};
  const QStringList statuses{"running", "done", "split", "hidden", "failed"};
  bool processGroups = random.bounded(2) == 1;
  LiveLists lists(levels, processGroups, layoutMoves);
  // The fresh trees read a flat list of their own: a tree takes its source's rows as its nodes.
  KilnItemModel reference(listrows::jobColumns());
  QList<QVariant> removedSincePruned;
  const auto pruned = [&] {
    reference.removeIds(removedSincePruned);
    removedSincePruned.clear();
  };
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE(QStringLiteral("step %1").arg(step).toStdString());
    QList<type::KilnItemData> rows;
    for (int i = random.bounded(9); i > 0; --i) {
      const int id = 1 + random.bounded(40);
      // Leaders are mostly the job itself, else a lower id, shown or not.
      const int pgrp = random.bounded(3) == 0 ? 1 + random.bounded(id) : id;
      rows.append(job(id, users[random.bounded(users.size())],
                      statuses[random.bounded(statuses.size())], pgrp));
    }
    const type::UpdateDetail detail = batch(rows);
    // Pushed batches reach the tree first, a completed load reaches the flat list first.
    if (random.bounded(2) == 0) {
      lists.tree.update(detail);
      lists.flat.update(detail);
    } else {
      lists.flat.update(detail);
      lists.tree.update(detail);
    }
    if (!rows.isEmpty()) pruned();
    reference.update(detail);
    QList<QVariant> gone;
    for (int i = random.bounded(4) - 1; i > 0; --i) {
      const int id = 1 + random.bounded(45);
      gone.append(random.bounded(2) ? QVariant(id) : QVariant(QString::number(id)));
    }
    lists.tree.removeIds(gone);
    lists.flat.removeIds(gone);
    removedSincePruned += gone;
    const int event = random.bounded(25);
    if (event == 0) {
      processGroups = !processGroups;
      lists.tree.setGroupByProcessGroup(processGroups);
      pruned();
    } else if (event == 1) {
      lists.tree.reset();
    }

    KilnItemCustomTreeProxyModel fresh;
    addLevels(fresh, levels);
    fresh.setGroupByProcessGroup(processGroups);
    fresh.setSourceModel(&reference);
    fresh.removeIds(removedSincePruned);
    QSortFilterProxyModel freshProxy;
    setUpProxy(freshProxy, fresh);
    // After a reset the tree shows its old rows until the next batch.
    if (event != 1) {
      const QStringList shown = shownRows(lists.tree);
      const QStringList built = shownRows(fresh);
      ASSERT_TRUE(shown == built) << difference(shown, built);
      const QStringList filtered = shownRows(lists.proxy);
      const QStringList builtFiltered = shownRows(freshProxy);
      ASSERT_TRUE(filtered == builtFiltered) << difference(filtered, builtFiltered);
    }
    ASSERT_TRUE(lists.watch.findings().isEmpty()) << findingsText(lists.watch).toStdString();
  }
}

TEST(TreeUpdates, RandomBatchesMatchAFullBuild) {
  const Levels configurations[] = {
      {"no levels", {}},
      {"user", {byUser}},
      {"status list, then user", {byStatusList, byUser}},
  };
  // KILN_TREE_SEED replays one seed.
  QList<quint32> seeds{1, 2, 3, 4};
  if (qEnvironmentVariableIsSet("KILN_TREE_SEED")) {
    seeds = {quint32(qEnvironmentVariableIntValue("KILN_TREE_SEED"))};
  }
  // Batches of up to 8 rows: signals row by row, or every batch that moves rows as one layout
  // change.
  for (const int layoutMoves : {1000, 1}) {
    for (const Levels& levels : configurations) {
      for (const quint32 seed : seeds) {
        SCOPED_TRACE(QStringLiteral("%1, seed %2, layout from %3 moves")
                         .arg(levels.name)
                         .arg(seed)
                         .arg(layoutMoves)
                         .toStdString());
        runRandomBatches(levels, seed, 80, layoutMoves);
        if (testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

// A changed key moves the row: the persistent index on it follows, the new group's level row is
// appended with newLevel, the old one goes when empty, and labels announce their counts.
TEST(TreeUpdates, AChangedKeyMovesTheRow) {
  LiveLists lists({"user", {byUser}}, false);
  const auto load = [&](const QList<type::KilnItemData>& rows) {
    lists.tree.update(batch(rows));
    lists.flat.update(batch(rows));
  };
  load({job(1, "amy"), job(2, "amy"), job(3, "cy")});
  ASSERT_EQ(rowLabels(lists.tree), QStringList({"amy (2)", "cy (1)"}));

  QSignalSpy levels(&lists.tree, &KilnItemCustomTreeProxyModel::newLevel);
  QSignalSpy moved(&lists.tree, &QAbstractItemModel::rowsMoved);
  QSignalSpy reset(&lists.tree, &QAbstractItemModel::modelReset);
  QSignalSpy changed(&lists.tree, &QAbstractItemModel::dataChanged);
  const QPersistentModelIndex two(lists.tree.index(1, 4, lists.tree.index(0, 0)));
  load({job(2, "bob", "done")});
  EXPECT_EQ(rowLabels(lists.tree), QStringList({"amy (1)", "cy (1)", "bob (1)"}));
  EXPECT_EQ(reset.count(), 0);
  EXPECT_EQ(moved.count(), 1);
  ASSERT_EQ(levels.count(), 1);
  EXPECT_EQ(levels[0][0].value<QModelIndex>(), lists.tree.index(2, 0));
  ASSERT_TRUE(two.isValid());
  EXPECT_EQ(two.parent(), lists.tree.index(2, 0));
  EXPECT_EQ(two.data().toString(), "job 2");
  EXPECT_EQ(lists.tree.index(0, 3, two.parent()).data().toString(), "done");
  // The row's cells, then the labels of both groups.
  QList<QModelIndex> labels;
  for (const auto& signal : changed) {
    const auto first = signal[0].value<QModelIndex>();
    if (!first.parent().isValid()) labels.append(first);
  }
  EXPECT_EQ(labels.size(), 2);

  // The last row of a group takes the group with it; a known id keeps one row.
  load({job(1, "bob"), job(3, "cy")});
  EXPECT_EQ(rowLabels(lists.tree), QStringList({"cy (1)", "bob (2)"}));
  EXPECT_EQ(lists.tree.itemsOf("1").size(), 1);
  EXPECT_TRUE(lists.watch.findings().isEmpty()) << findingsText(lists.watch).toStdString();
}

// A batch that moves several rows changes the tree under one layout change: no row signals,
// persistent indexes follow their rows or go with them, and new level rows are announced once
// the change is over.
TEST(TreeUpdates, ABatchMovingRowsIsOneLayoutChange) {
  LiveLists lists({"user", {byUser}}, true);
  const auto load = [&](const QList<type::KilnItemData>& rows) {
    lists.tree.update(batch(rows));
    lists.flat.update(batch(rows));
  };
  load({job(1, "amy"), job(2, "amy"), job(3, "cy"), job(4, "dan", "running", 1)});
  ASSERT_EQ(rowLabels(lists.tree), QStringList({"amy (2)", "cy (1)", "dan (1)"}));
  const QModelIndex amy = lists.tree.index(0, 0);
  const QPersistentModelIndex two(lists.tree.index(1, 4, amy));
  const QPersistentModelIndex cy(lists.tree.index(1, 0));
  const QPersistentModelIndex threeRow(lists.tree.index(0, 1, cy));
  // The copy of 4 under its leader 1.
  const QPersistentModelIndex copy(lists.tree.index(0, 0, lists.tree.index(0, 0, amy)));
  ASSERT_EQ(copy.data().toString(), "4");

  QSignalSpy layouts(&lists.tree, &QAbstractItemModel::layoutChanged);
  QSignalSpy levels(&lists.tree, &KilnItemCustomTreeProxyModel::newLevel);
  QList<QSignalSpy*> rowSignals{new QSignalSpy(&lists.tree, &QAbstractItemModel::rowsMoved),
                                new QSignalSpy(&lists.tree, &QAbstractItemModel::rowsInserted),
                                new QSignalSpy(&lists.tree, &QAbstractItemModel::rowsRemoved),
                                new QSignalSpy(&lists.tree, &QAbstractItemModel::dataChanged)};
  bool levelShownWhenAnnounced = false;
  // The proxy above has settled the change when the level row is announced.
  QObject::connect(&lists.tree, &KilnItemCustomTreeProxyModel::newLevel, &lists.tree,
                   [&](const QModelIndex& index) {
                     levelShownWhenAnnounced = lists.proxy.mapFromSource(index).isValid();
                   });
  // 2 moves to a new group, 3 leaves cy (which goes) for it too, 1 stays with new values, 5 is
  // new; the leader 1 keeps the copy of 4.
  load({job(2, "eve", "done"), job(3, "eve"), job(1, "amy", "failed"), job(5, "dan")});

  EXPECT_EQ(rowLabels(lists.tree), QStringList({"amy (1)", "dan (2)", "eve (2)"}));
  EXPECT_EQ(layouts.count(), 1);
  for (QSignalSpy* spy : rowSignals) EXPECT_EQ(spy->count(), 0) << spy->signal().toStdString();
  qDeleteAll(rowSignals);
  ASSERT_EQ(levels.count(), 1);
  EXPECT_EQ(levels[0][0].value<QModelIndex>().data().toString(), "eve (2)");
  EXPECT_TRUE(levelShownWhenAnnounced);

  ASSERT_TRUE(two.isValid());
  EXPECT_EQ(two.column(), 4);
  EXPECT_EQ(two.data().toString(), "job 2");
  EXPECT_EQ(two.parent().data().toString(), "eve (2)");
  EXPECT_EQ(threeRow.data().toString(), "3");
  EXPECT_EQ(threeRow.parent(), two.parent());
  EXPECT_FALSE(cy.isValid());
  ASSERT_TRUE(copy.isValid());
  EXPECT_EQ(copy.parent().parent().data().toString(), "amy (1)");
  EXPECT_EQ(lists.tree.index(0, 3, lists.tree.index(0, 0)).data().toString(), "failed");
  EXPECT_TRUE(lists.watch.findings().isEmpty()) << findingsText(lists.watch).toStdString();
}

// Rows that stay in their groups announce only the cells that changed: a sorting proxy above
// re-sorts a row only when its sort column is among them.
TEST(TreeUpdates, OnlyChangedCellsAreAnnounced) {
  LiveLists lists({"user", {byUser}}, false);
  const QList<type::KilnItemData> rows{job(1, "amy"), job(2, "amy")};
  lists.tree.update(batch(rows));
  lists.flat.update(batch(rows));
  QSignalSpy changed(&lists.tree, &QAbstractItemModel::dataChanged);
  QSignalSpy layouts(&lists.tree, &QAbstractItemModel::layoutChanged);

  lists.tree.update(batch(rows));
  EXPECT_EQ(changed.count(), 0);

  auto renamed = job(2, "amy");
  renamed.columns[4] = "job 2 again";
  renamed.columns[6] = 60;
  lists.tree.update(batch({renamed}));
  ASSERT_EQ(changed.count(), 2);  // the row, then its group's label
  const auto first = changed[0][0].value<QModelIndex>();
  const auto last = changed[0][1].value<QModelIndex>();
  EXPECT_EQ(first.siblingAtColumn(0).data().toString(), "2");
  EXPECT_EQ(first.column(), 4);
  EXPECT_EQ(last.column(), 6);
  EXPECT_EQ(changed[1][0].value<QModelIndex>().data().toString(), "amy (2)");
  EXPECT_EQ(layouts.count(), 0);
}

// The first batch after a reset rebuilds from the flat list, taking in the batch's rows that
// the flat list does not hold yet (a pushed batch reaches the tree first); no newLevel.
TEST(TreeUpdates, TheFirstBatchAfterAResetRebuilds) {
  LiveLists lists({"user", {byUser}}, false);
  lists.flat.update(batch({job(1, "amy")}));
  QSignalSpy reset(&lists.tree, &QAbstractItemModel::modelReset);
  QSignalSpy levels(&lists.tree, &KilnItemCustomTreeProxyModel::newLevel);
  lists.tree.update(batch({job(2, "bob")}));
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(levels.count(), 0);
  EXPECT_EQ(rowLabels(lists.tree), QStringList({"amy (1)", "bob (1)"}));
  // The rows of the flat list are the tree's own.
  EXPECT_EQ(lists.tree.itemsOf("1").value(0), lists.flat.items()[0]);

  lists.tree.update(batch({job(3, "cy")}));
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(levels.count(), 1);
  lists.tree.reset();
  lists.tree.update(batch({job(1, "dan")}));
  EXPECT_EQ(reset.count(), 3);
  EXPECT_EQ(rowLabels(lists.tree), QStringList({"dan (1)"}));
  EXPECT_TRUE(lists.watch.findings().isEmpty()) << findingsText(lists.watch).toStdString();
}

TEST(TreeUpdates, RowsWithoutAnIdAreSkipped) {
  LiveLists lists({"user", {byUser}}, false);
  lists.tree.update(batch({job(1, "amy")}));
  auto noId = job(2, "bob");
  noId.columns.remove(0);
  type::KilnItemModelData rows{{"2", noId}, {"3", job(3, "cy")}};
  lists.tree.update(type::UpdateDetail(rows));
  EXPECT_EQ(rowLabels(lists.tree), QStringList({"amy (1)", "cy (1)"}));
  EXPECT_EQ(lists.watch.findings(),
            QStringList({"default: KilnItemCustomTreeProxyModel::update: skipping item with "
                         "empty id (7 fields)"}));
}

// Cells take a batch as the flat list does: a job keeps the estimate and average it derives
// from its record, a worker row shows the batch's values in the same columns.
TEST(TreeUpdates, CellsFollowTheFlatList) {
  LiveLists lists({"no levels", {}}, false);
  auto timed = [](int id, const QString& eta) {
    auto row = job(id, "amy");
    row.element->asJob()->eta = 90.0;
    row.columns[8] = eta;
    row.columns[11] = eta;
    return row;
  };
  auto workerRow = [](const QString& eta) {
    auto row = listrows::worker("w1");
    row.columns[8] = eta;
    row.columns[11] = eta;
    return row;
  };
  for (const auto& rows : {QList<type::KilnItemData>{timed(1, "first"), workerRow("first")},
                           QList<type::KilnItemData>{timed(1, "pushed"), workerRow("pushed")}}) {
    lists.tree.update(batch(rows));
    lists.flat.update(batch(rows));
  }
  const QModelIndex jobRow = lists.tree.index(0, 0);
  const QModelIndex workerIndex = lists.tree.index(1, 0);
  ASSERT_EQ(jobRow.data().toString(), "1");
  EXPECT_NE(jobRow.siblingAtColumn(8).data().toString(), "pushed");
  EXPECT_EQ(jobRow.siblingAtColumn(8).data(), lists.flat.index(0, 8).data());
  EXPECT_EQ(jobRow.siblingAtColumn(11).data(), lists.flat.index(0, 11).data());
  EXPECT_EQ(workerIndex.siblingAtColumn(8).data().toString(), "pushed");
  EXPECT_EQ(workerIndex.siblingAtColumn(11).data().toString(), "pushed");
}

// Removal takes every row of an id, the copies under its leader too; ids come as numbers or
// texts. A level row named like an id stays: taking it would take the other jobs under it.
TEST(TreeUpdates, RemovalTakesEveryRowOfAnId) {
  LiveLists lists({"user", {byUser}}, true);
  const QList<type::KilnItemData> rows{job(10, "amy"), job(11, "amy", "running", 10), job(12, "7"),
                                       job(7, "bob")};
  lists.tree.update(batch(rows));
  lists.flat.update(batch(rows));
  ASSERT_EQ(rowLabels(lists.tree), QStringList({"7 (1)", "amy (2)", "bob (1)"}));
  const QModelIndex leader = lists.tree.index(0, 0, lists.tree.index(1, 0));
  ASSERT_EQ(rowLabels(lists.tree, leader), QStringList({"11"}));

  QSignalSpy removed(&lists.tree, &QAbstractItemModel::rowsRemoved);
  lists.tree.removeIds({QVariant(11), QVariant("7"), QVariant(99)});
  EXPECT_EQ(removed.count(), 3);  // 11's copy and row, 7's row
  EXPECT_EQ(rowLabels(lists.tree), QStringList({"7 (1)", "amy (1)", "bob (0)"}));
  EXPECT_EQ(lists.tree.rowCount(lists.tree.index(0, 0, lists.tree.index(1, 0))), 0);
  EXPECT_TRUE(lists.tree.itemsOf("11").isEmpty());
  lists.tree.removeIds({});
  EXPECT_EQ(removed.count(), 3);
  EXPECT_TRUE(lists.watch.findings().isEmpty()) << findingsText(lists.watch).toStdString();
}

// A level row whose last row is removed stays with the count 0, its label announced, until the
// next batch with a row (which may fill it again) or the next full build.
TEST(TreeUpdates, LevelRowsEmptiedByRemovalStayUntilTheNextBatch) {
  LiveLists lists({"status list, then user", {byStatusList, byUser}}, false);
  const auto load = [&](const QList<type::KilnItemData>& rows) {
    lists.tree.update(batch(rows));
    lists.flat.update(batch(rows));
  };
  const auto remove = [&](const QList<QVariant>& ids) {
    lists.tree.removeIds(ids);
    lists.flat.removeIds(ids);
  };
  const auto users = [&](int status) { return rowLabels(lists.tree, lists.tree.index(status, 0)); };
  load({job(1, "amy", "running"), job(2, "bob", "running"), job(3, "cy", "done"),
        job(4, "dan", "failed")});
  ASSERT_EQ(rowLabels(lists.tree), QStringList({"done (1)", "failed (1)", "running (2)"}));

  QSignalSpy removedRows(&lists.tree, &QAbstractItemModel::rowsRemoved);
  QSignalSpy changed(&lists.tree, &QAbstractItemModel::dataChanged);
  QSignalSpy levels(&lists.tree, &KilnItemCustomTreeProxyModel::newLevel);
  remove({2, 3, 4});
  EXPECT_EQ(removedRows.count(), 3);
  EXPECT_EQ(rowLabels(lists.tree), QStringList({"done (0)", "failed (0)", "running (1)"}));
  EXPECT_EQ(users(0), QStringList({"cy (0)"}));
  EXPECT_EQ(users(2), QStringList({"amy (1)", "bob (0)"}));
  QStringList announced;
  for (const auto& signal : changed) announced << signal[0].value<QModelIndex>().data().toString();
  EXPECT_TRUE(announced.contains("cy (0)") && announced.contains("done (0)"))
      << announced.join(", ").toStdString();

  // A batch fills one of them again, without a new level row, and takes the others.
  load({job(5, "dan", "failed"), job(1, "amy", "running")});
  EXPECT_EQ(rowLabels(lists.tree), QStringList({"failed (1)", "running (1)"}));
  EXPECT_EQ(users(0), QStringList({"dan (1)"}));
  EXPECT_EQ(users(1), QStringList({"amy (1)"}));
  EXPECT_EQ(levels.count(), 0);

  // A full build shows no empty level row.
  remove({5});
  EXPECT_EQ(rowLabels(lists.tree), QStringList({"failed (0)", "running (1)"}));
  lists.tree.build();
  EXPECT_EQ(rowLabels(lists.tree), QStringList({"running (1)"}));
  EXPECT_TRUE(lists.watch.findings().isEmpty()) << findingsText(lists.watch).toStdString();
}

// With nesting on, batches keep the copies under leaders without rebuilding: a new member of a
// shown leader, a member that changes its group, a new leader whose members are shown.
TEST(TreeUpdates, ProcessGroupCopiesFollowBatches) {
  LiveLists lists({"user", {byUser}}, true);
  auto load = [&](const QList<type::KilnItemData>& rows) {
    lists.tree.update(batch(rows));
    lists.flat.update(batch(rows));
  };
  load({job(10, "amy"), job(20, "bob"), job(31, "cy", "running", 30)});
  QSignalSpy reset(&lists.tree, &QAbstractItemModel::modelReset);
  auto copiesUnder = [&](int group, int row) {
    return rowLabels(lists.tree, lists.tree.index(row, 0, lists.tree.index(group, 0)));
  };
  load({job(11, "cy", "running", 10)});
  EXPECT_EQ(copiesUnder(0, 0), QStringList({"11"}));
  load({job(11, "cy", "running", 20)});
  EXPECT_TRUE(copiesUnder(0, 0).isEmpty());
  EXPECT_EQ(copiesUnder(1, 0), QStringList({"11"}));
  // A new leader takes copies of its members that the tree shows.
  load({job(30, "amy")});
  EXPECT_EQ(rowLabels(lists.tree), QStringList({"amy (2)", "bob (1)", "cy (2)"}));
  EXPECT_EQ(copiesUnder(0, 1), QStringList({"31"}));
  EXPECT_EQ(reset.count(), 0);
  EXPECT_TRUE(lists.watch.findings().isEmpty()) << findingsText(lists.watch).toStdString();
}

// Batches that change process groups while nesting is off show when it is turned on again:
// each member under the leader it has then, and under no other.
TEST(TreeUpdates, GroupsChangedWhileNestingIsOffShowWhenItIsOn) {
  LiveLists lists({"user", {byUser}}, true);
  auto load = [&](const QList<type::KilnItemData>& rows) {
    lists.tree.update(batch(rows));
    lists.flat.update(batch(rows));
  };
  auto copiesUnder = [&](int group, int row) {
    return rowLabels(lists.tree, lists.tree.index(row, 0, lists.tree.index(group, 0)));
  };
  load(
      {job(10, "amy"), job(20, "bob"), job(11, "cy", "running", 10), job(12, "cy", "running", 10)});
  EXPECT_EQ(copiesUnder(0, 0), QStringList({"11", "12"}));
  lists.tree.setGroupByProcessGroup(false);
  load({job(11, "cy", "running", 20), job(21, "dee", "running", 20), job(12, "cy", "running", 12)});
  EXPECT_TRUE(copiesUnder(0, 0).isEmpty());
  lists.tree.setGroupByProcessGroup(true);
  EXPECT_TRUE(copiesUnder(0, 0).isEmpty());
  EXPECT_EQ(copiesUnder(1, 0), QStringList({"11", "21"}));
  EXPECT_TRUE(lists.watch.findings().isEmpty()) << findingsText(lists.watch).toStdString();
}

TEST(TreeUpdates, CheckLastUpdates) {
  LiveLists lists({"no levels", {}}, false);
  const QDateTime epoch = QDateTime::fromSecsSinceEpoch(config::constants::kilnEpochOffset);
  struct Case {
    int id;
    qint64 farmTime;  // of the record; -1 for none
    bool reported;
  };
  const qint64 after2038 = 1'400'000'000;  // 2044 in farm seconds
  const Case cases[] = {
      {1, 999, true}, {2, 1000, false},          {3, 1001, false},
      {4, -1, true},  {10, after2038 - 1, true}, {11, after2038, false},
  };
  QList<type::KilnItemData> rows;
  QMap<QString, qint64> stamps;
  for (const Case& c : cases) {
    auto row = job(c.id, "amy");
    if (c.farmTime >= 0) row.element->lastUpdate = epoch.addSecs(c.farmTime);
    rows.append(row);
    stamps.insert(QString::number(c.id), c.id >= 10 ? after2038 : 1000);
  }
  lists.tree.update(batch(rows));
  lists.flat.update(batch(rows));
  // Unknown ids are always asked again.
  stamps.insert("9", 0);
  EXPECT_EQ(lists.tree.checkLastUpdates(stamps), QList<QVariant>({"1", "10", "4", "9"}));
  EXPECT_TRUE(lists.tree.checkLastUpdates({}).isEmpty());
}

// The catch-up task asks from a pool thread while the GUI thread merges and removes rows: it
// must see each id either shown (with its record's time) or not, never a torn index.
TEST(KilnItemCustomTreeLastUpdates, ReadSafelyWhileBatchesChangeTheTree) {
  KilnItemModel flat{listrows::jobColumns()};
  KilnItemCustomTreeProxyModel tree;
  tree.addLevel(byUser, model::defaultLevelOrderFunction());
  tree.setSourceModel(&flat);
  const QDateTime epoch = QDateTime::fromSecsSinceEpoch(config::constants::kilnEpochOffset);
  QMap<QString, qint64> stamps;
  for (int id = 1; id <= 400; ++id) stamps.insert(QString::number(id), 500);

  std::atomic<bool> done{false};
  std::atomic<int> checks{0};
  std::thread reader([&] {
    while (!done) {
      const QList<QVariant> stale = tree.checkLastUpdates(stamps);
      // Rows come in with time 1000 and leave whole: never a shown id with an older record.
      if (stale.size() > stamps.size()) ADD_FAILURE() << "more stale ids than asked for";
      ++checks;
    }
  });
  for (int round = 0; round < 20; ++round) {
    QList<type::KilnItemData> rows;
    for (int id = 1; id <= 400; ++id) {
      auto row = job(id, round % 2 ? "amy" : "bob");
      row.element->lastUpdate = epoch.addSecs(1000);
      rows.append(row);
    }
    tree.update(batch(rows));
    flat.update(batch(rows));
    QList<QVariant> gone;
    for (int id = 1 + round % 3; id <= 400; id += 3) gone.append(id);
    tree.removeIds(gone);
    flat.removeIds(gone);
    if (round % 10 == 9) tree.build();
  }
  while (checks < 10) std::this_thread::yield();
  done = true;
  reader.join();
  // The ids left are shown with time 1000, the removed ones are missing.
  QList<QVariant> expected;
  for (int id = 1; id <= 400; ++id) {
    if ((id - 1) % 3 == 19 % 3) expected.append(QString::number(id));
  }
  std::sort(expected.begin(), expected.end(),
            [](const QVariant& a, const QVariant& b) { return a.toString() < b.toString(); });
  EXPECT_EQ(tree.checkLastUpdates(stamps), expected);
}

}  // namespace kiln_item_tree_update_test
