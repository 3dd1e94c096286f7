/*
 * Builds trees over a flat job list and checks their rows, parents, labels and lookups by id. Data
 * enters through the flat model; levels and process grouping set the shape, and build() then
 * arranges the items under level rows. Tree and list share item objects, so a write through one is
 * seen in the other, and an item shown in more places gets further nodes for the same record. A
 * build replaces the level rows, so indexes into them have to be fetched again afterwards. Most
 * cases end by checking that the model testers reported nothing.
 */
#include "model/KilnItemCustomTreeProxyModel.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QThread>
#include <QThreadPool>
#include <atomic>

#include "ListRows.h"
#include "model/KilnItemModel.h"
#include "model/LevelOrderFunctions.h"

namespace kiln_item_tree_test {

using listrows::batch;
using listrows::job;
using listrows::rowLabels;
using model::GetLevelKeyFunction;
using model::KilnItemCustomTreeProxyModel;
using model::KilnItemModel;
using Item = std::shared_ptr<type::KilnItem>;

// Both keys read a cell of the item: column 7 holds the user and column 3 the status. A change in
// the column layout of jobColumns() would regroup every tree built with them.
const GetLevelKeyFunction byUser = listrows::columnKey(7);
const GetLevelKeyFunction byStatus = listrows::columnKey(3);

// A flat model and a tree over it, both under the model tester.
struct Lists {
  // The body runs after all members exist, so the testers are already attached and also watch the
  // source being set and the first reset.
  Lists() {
    tree.setSourceModel(&flat);
    tree.reset();
  }
  // The rows go to the flat list alone; the cases call build() or switch the process grouping to
  // bring them into the tree. A load merges by id: rows already listed stay, and known ids take
  // the new values.
  void load(const QList<type::KilnItemData>& rows) { flat.update(batch(rows)); }
  QStringList findings() const { return watch.findings(); }

  // Members are created in this order and destroyed in reverse. The collector therefore outlives
  // both testers, and each tester goes before the model it watches.
  listrows::TesterFindings watch;
  KilnItemModel flat{listrows::jobColumns()};
  KilnItemCustomTreeProxyModel tree;
  QAbstractItemModelTester flatTester{&flat,
                                      QAbstractItemModelTester::FailureReportingMode::Warning};
  QAbstractItemModelTester treeTester{&tree,
                                      QAbstractItemModelTester::FailureReportingMode::Warning};
};

TEST(KilnItemCustomTreeProxyModel, WithoutLevelsTheTopRowsAreTheSourceItems) {
  Lists lists;
  lists.load({job(1, "amy"), job(2, "bob"), job(3, "cy")});
  // The spy starts after the load, so the single reset it counts comes from build().
  QSignalSpy reset(&lists.tree, &QAbstractItemModel::modelReset);
  lists.tree.build();
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(rowLabels(lists.tree), QStringList({"1", "2", "3"}));
  EXPECT_EQ(lists.tree.columnCount(), 12);
  EXPECT_EQ(lists.tree.headerData(7, Qt::Horizontal).toString(), "User");
  const auto items = lists.flat.items();
  for (int row = 0; row < 3; ++row) {
    // The tree's nodes are the list's own item objects and not copies, which is what lets an edit
    // on one side reach the other.
    EXPECT_EQ(lists.tree.index(row, 0).internalPointer(), items[row].get());
  }
  EXPECT_EQ(lists.tree.itemsOf("2"), QList<Item>{items[1]});
  EXPECT_TRUE(lists.findings().isEmpty()) << lists.findings().join("\n").toStdString();
}

TEST(KilnItemCustomTreeProxyModel, LevelRowsAreLabelledWithTheirCounts) {
  Lists lists;
  lists.load({job(1, "bob"), job(2, "amy"), job(3, "bob")});
  lists.tree.addLevel(byUser, model::defaultLevelOrderFunction());
  lists.tree.build();
  EXPECT_EQ(rowLabels(lists.tree), QStringList({"amy (1)", "bob (2)"}));
  const QModelIndex bob = lists.tree.index(1, 0);
  EXPECT_EQ(rowLabels(lists.tree, bob), QStringList({"1", "3"}));
  // dataFast() gives the bare key "bob", while the display text read through the index adds the
  // count: "bob (2)".
  EXPECT_EQ(lists.tree.dataFast(bob, Qt::DisplayRole).toString(), "bob");
  EXPECT_FALSE(lists.tree.dataFast(bob, Qt::ToolTipRole).isValid());
  // A level row has no text in column 3: its label stands in column 0.
  EXPECT_FALSE(lists.tree.index(1, 3).data().isValid());
  // The child is taken from column 4, but its parent must be the index in column 0, as Qt expects
  // of tree models.
  EXPECT_EQ(lists.tree.parent(lists.tree.index(1, 4, bob)), bob);
  // The item rows read through: a job's own values.
  EXPECT_EQ(lists.tree.index(0, 7, bob).data().toString(), "bob");

  // Order functions decide the order of the level rows.
  lists.tree.resetLevels();
  // The function gets the group names and returns them in the order to show. The names arrive
  // sorted, not in the order of the list: bob comes first there, yet reversing gives bob before
  // amy.
  lists.tree.addLevel(byUser, [](const QList<QVariant>& names) {
    QList<QVariant> reversed(names.rbegin(), names.rend());
    return reversed;
  });
  lists.tree.build();
  EXPECT_EQ(rowLabels(lists.tree), QStringList({"bob (2)", "amy (1)"}));
  EXPECT_TRUE(lists.findings().isEmpty()) << lists.findings().join("\n").toStdString();
}

// Under every user the status rows follow the second level's order; jobs keep the list order.
TEST(KilnItemCustomTreeProxyModel, TwoLevels) {
  Lists lists;
  // Amy has jobs 4 and 7 running and 5 failed, so her row counts 3 and splits into "running (2)"
  // and "failed (1)"; bob has a single status row below him.
  lists.load({job(4, "amy", "running"), job(5, "amy", "failed"), job(6, "bob", "running"),
              job(7, "amy", "running")});
  lists.tree.addLevel(byUser, model::defaultLevelOrderFunction());
  lists.tree.addLevel(byStatus, [](const QList<QVariant>& names) {
    QList<QVariant> reversed(names.rbegin(), names.rend());
    return reversed;
  });
  lists.tree.build();
  EXPECT_EQ(rowLabels(lists.tree), QStringList({"amy (3)", "bob (1)"}));
  const QModelIndex amy = lists.tree.index(0, 0);
  EXPECT_EQ(rowLabels(lists.tree, amy), QStringList({"running (2)", "failed (1)"}));
  const QModelIndex running = lists.tree.index(0, 0, amy);
  EXPECT_EQ(rowLabels(lists.tree, running), QStringList({"4", "7"}));
  EXPECT_EQ(lists.tree.parent(lists.tree.index(1, 0, running)), running);
  EXPECT_EQ(lists.tree.parent(running), amy);
  EXPECT_TRUE(lists.findings().isEmpty()) << lists.findings().join("\n").toStdString();
}

// Each place of an item shown in several groups is a node of its own, with its own parent, that
// shares the record.
TEST(KilnItemCustomTreeProxyModel, ATextListKeyShowsAnItemInEveryGroup) {
  // Job 2 returns two keys and so counts in both groups: day holds jobs 1, 2 and 3, and night
  // holds job 2 alone. The user level is then built separately inside each group.
  Lists lists;
  lists.load({job(1, "amy"), job(2, "bob"), job(3, "cy")});
  lists.tree.addLevel(GetLevelKeyFunction([](const Item& item) -> QVariant {
                        if (item->data(0).toInt() == 2) return QStringList{"night", "day"};
                        return QStringLiteral("day");
                      }),
                      model::defaultLevelOrderFunction());
  lists.tree.addLevel(byUser, model::defaultLevelOrderFunction());
  lists.tree.build();
  EXPECT_EQ(rowLabels(lists.tree), QStringList({"day (3)", "night (1)"}));
  const QModelIndex day = lists.tree.index(0, 0);
  const QModelIndex night = lists.tree.index(1, 0);
  EXPECT_EQ(rowLabels(lists.tree, day), QStringList({"amy (1)", "bob (1)", "cy (1)"}));
  const QModelIndex dayBob = lists.tree.index(0, 0, lists.tree.index(1, 0, day));
  const QModelIndex nightBob = lists.tree.index(0, 0, lists.tree.index(0, 0, night));
  EXPECT_EQ(dayBob.data().toString(), "2");
  EXPECT_EQ(nightBob.data().toString(), "2");
  // A node has one parent, so a single object could not answer parent() correctly for both places.
  EXPECT_NE(dayBob.internalPointer(), nightBob.internalPointer());
  EXPECT_EQ(lists.tree.parent(lists.tree.parent(dayBob)), day);
  EXPECT_EQ(lists.tree.parent(lists.tree.parent(nightBob)), night);

  const QList<Item> shown = lists.tree.itemsOf("2");
  // The first place uses the list's own item and the second a further item with the same record.
  // The size check must stop the test, since both entries are read next.
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0], lists.flat.items()[1]);
  EXPECT_EQ(shown[0]->element(), shown[1]->element());
  EXPECT_FALSE(shown[1]->isLevel());
  EXPECT_TRUE(lists.findings().isEmpty()) << lists.findings().join("\n").toStdString();
}

// The tree re-points the parent links of the rows it shares and hangs copies under leaders;
// the flat list stays flat.
TEST(KilnItemCustomTreeProxyModel, TheFlatListStaysFlatUnderASharedTree) {
  Lists lists;
  lists.load({job(10, "amy"), job(11, "amy", "running", 10), job(12, "bob", "running", 10)});
  lists.tree.addLevel(byUser, model::defaultLevelOrderFunction());
  // Switching the grouping on builds the tree by itself, so no build() call is needed. Jobs 11 and
  // 12 belong to the group of job 10, and job 12 falls under another user than its leader.
  lists.tree.setGroupByProcessGroup(true);
  for (int row = 0; row < 3; ++row) {
    const QModelIndex index = lists.flat.index(row, 0);
    EXPECT_FALSE(lists.flat.parent(index).isValid());
    EXPECT_EQ(lists.flat.rowCount(index), 0);
  }
  // Job 11 is known and keeps row 1 with its new user, while job 13 is appended. The list must
  // find its rows although the tree has changed the parent links of the shared items.
  lists.load({job(11, "cy", "done", 10), job(13, "dee")});
  EXPECT_EQ(lists.flat.index(1, 7).data().toString(), "cy");
  EXPECT_TRUE(lists.findings().isEmpty()) << lists.findings().join("\n").toStdString();
}

TEST(KilnItemCustomTreeProxyModel, ProcessGroupCopyRows) {
  for (const bool withLevels : {false, true}) {
    SCOPED_TRACE(withLevels ? "one level" : "no levels");
    Lists lists;
    // The fourth argument names the group's leader: 11 and 12 belong to job 10, and job 20 stands
    // alone.
    lists.load({job(10, "amy"), job(11, "amy", "running", 10), job(12, "amy", "running", 10),
                job(20, "amy")});
    if (withLevels) lists.tree.addLevel(byUser, model::defaultLevelOrderFunction());
    lists.tree.build();
    // Every build makes new level rows.
    auto topOf = [&] { return withLevels ? lists.tree.index(0, 0) : QModelIndex(); };
    QModelIndex top = topOf();
    EXPECT_EQ(rowLabels(lists.tree, top), QStringList({"10", "11", "12", "20"}));
    // Without process grouping the leader is an ordinary row with no children.
    EXPECT_EQ(lists.tree.rowCount(lists.tree.index(0, 0, top)), 0);

    QSignalSpy reset(&lists.tree, &QAbstractItemModel::modelReset);
    lists.tree.setGroupByProcessGroup(true);
    EXPECT_EQ(reset.count(), 1);
    top = topOf();
    const QModelIndex leader = lists.tree.index(0, 0, top);
    // The members appear as copies under their leader and also keep their own rows beside it, so
    // itemsOf("12") finds two items.
    EXPECT_EQ(rowLabels(lists.tree, leader), QStringList({"11", "12"}));
    EXPECT_EQ(rowLabels(lists.tree, top), QStringList({"10", "11", "12", "20"}));
    EXPECT_EQ(lists.tree.parent(lists.tree.index(1, 3, leader)), leader);
    EXPECT_EQ(lists.tree.itemsOf("12").size(), 2);

    // A member that leaves the list takes its copy with it at the next build.
    lists.flat.removeIds({12});
    lists.tree.build();
    top = topOf();
    EXPECT_EQ(rowLabels(lists.tree, lists.tree.index(0, 0, top)), QStringList({"11"}));

    lists.tree.setGroupByProcessGroup(false);
    lists.tree.setGroupByProcessGroup(false);
    // The three resets are switching the grouping on, the build after the removal, and the first
    // switch off. The second switch off changes nothing and must not rebuild.
    EXPECT_EQ(reset.count(), 3);
    top = topOf();
    EXPECT_EQ(lists.tree.rowCount(lists.tree.index(0, 0, top)), 0);
    EXPECT_TRUE(lists.findings().isEmpty()) << lists.findings().join("\n").toStdString();
  }
}

TEST(KilnItemCustomTreeProxyModel, ItemOperations) {
  // A tree without a source, or with a null one, has to answer every question as an empty model,
  // and build() must accept that state.
  KilnItemCustomTreeProxyModel empty;
  EXPECT_EQ(empty.rowCount(), 0);
  EXPECT_EQ(empty.columnCount(), 0);
  EXPECT_FALSE(empty.headerData(0, Qt::Horizontal).isValid());
  EXPECT_FALSE(empty.index(0, 0).isValid());
  empty.setSourceModel(nullptr);
  empty.build();
  EXPECT_EQ(empty.rowCount(), 0);

  Lists lists;
  lists.load({job(1, "amy"), job(2, "amy")});
  lists.tree.addLevel(byUser, model::defaultLevelOrderFunction());
  // The function is called for level rows as well as items, so it has to tell them apart through
  // isLevel().
  lists.tree.setBackgroundRoleFunction([](const Item& item) -> QVariant {
    return item->isLevel() ? QVariant() : QVariant(QColor(Qt::red));
  });
  lists.tree.build();
  const QModelIndex amy = lists.tree.index(0, 0);
  EXPECT_FALSE(amy.data(Qt::BackgroundRole).isValid());
  EXPECT_EQ(lists.tree.index(0, 2, amy).data(Qt::BackgroundRole).value<QColor>(), Qt::red);
  EXPECT_TRUE(lists.tree.flags(amy).testFlag(Qt::ItemIsEditable));
  // Children hang under column 0 alone; a parent index in another column has no rows and gives no
  // child indexes.
  EXPECT_EQ(lists.tree.rowCount(lists.tree.index(0, 1)), 0);
  EXPECT_FALSE(lists.tree.index(0, 0, lists.tree.index(0, 1)).isValid());

  QSignalSpy changed(&lists.tree, &QAbstractItemModel::dataChanged);
  // The edit goes to the second row under amy, which is the item in row 1 of the flat list.
  EXPECT_TRUE(lists.tree.setData(lists.tree.index(1, 4, amy), "renamed"));
  EXPECT_EQ(changed.count(), 1);
  // The flat list sees what the tree wrote into the shared row.
  EXPECT_EQ(lists.flat.index(1, 4).data().toString(), "renamed");
  EXPECT_FALSE(lists.tree.setData(QModelIndex(), "x"));

  // Three ranges are refused: a count of 0, a negative row, and rows 1 to 2 where there are just
  // two rows, 0 and 1.
  EXPECT_FALSE(lists.tree.removeRows(0, 0, amy));
  EXPECT_FALSE(lists.tree.removeRows(-1, 1, amy));
  EXPECT_FALSE(lists.tree.removeRows(1, 2, amy));
  EXPECT_TRUE(lists.tree.removeRows(0, 1, amy));
  // The label follows the removal without a build, and amy stays usable as an index because the
  // level row was not replaced.
  EXPECT_EQ(rowLabels(lists.tree), QStringList({"amy (1)"}));
  // Row 1 is the end of the remaining single row, so inserting there appends and gives 3 rows. Row
  // 5 lies beyond the end and is refused.
  EXPECT_TRUE(lists.tree.insertRows(1, 2, amy));
  EXPECT_EQ(lists.tree.rowCount(amy), 3);
  EXPECT_FALSE(lists.tree.insertRows(5, 1, amy));
  EXPECT_TRUE(lists.tree.insertColumns(12, 1));
  EXPECT_EQ(lists.tree.columnCount(), 13);
  // Taking away all 13 columns also takes away the rows, so the tree ends up empty.
  EXPECT_TRUE(lists.tree.removeColumns(0, 13));
  EXPECT_EQ(lists.tree.rowCount(), 0);
  EXPECT_TRUE(lists.findings().isEmpty()) << lists.findings().join("\n").toStdString();
}

// A full build leaves its indexes to a pool task. Asked before the task ran, the tree answers
// at once: with every pool thread busy, the asking thread runs the task itself.
TEST(KilnItemCustomTreeProxyModel, ItsIndexesAnswerWhileThePoolIsBusy) {
  QThreadPool* pool = QThreadPool::globalInstance();
  const int threads = pool->maxThreadCount();
  QSemaphore release;
  std::atomic<int> started{0};
  // One task for each pool thread waits on the semaphore. The tree must not be built until all of
  // them have started, or a free thread could run the index task and the case would prove nothing.
  for (int thread = 0; thread < threads; ++thread) {
    pool->start([&] {
      ++started;
      release.acquire();
    });
  }
  while (started < threads) QThread::yieldCurrentThread();

  Lists lists;
  lists.load({job(1, "amy"), job(2, "bob"), job(3, "amy")});
  lists.tree.addLevel(byUser, model::defaultLevelOrderFunction());
  lists.tree.build();
  const auto items = lists.flat.items();
  EXPECT_EQ(lists.tree.itemsOf("3"), QList<Item>{items[2]});
  // Job 1 is in the tree and is given the smallest possible time, so it is not listed. Job 4 is
  // unknown to the tree and comes back.
  EXPECT_EQ(lists.tree.checkLastUpdates({{"1", std::numeric_limits<qint64>::min()}, {"4", 0}}),
            QList<QVariant>{"4"});
  // A batch after the build finds the rows the index holds.
  lists.tree.update(batch({job(2, "amy")}));
  // The batch went to the tree directly and took effect without a build: job 2 moved from bob to
  // amy, and bob's row, now empty, is gone.
  EXPECT_EQ(rowLabels(lists.tree), QStringList({"amy (3)"}));

  release.release(threads);
  // The waiting tasks refer to local variables of this function, so they must have ended before it
  // returns.
  pool->waitForDone();
}

// The flat list keys rows by text, so two of its rows can show one id ("007" and "7" both 7):
// the tree shows the id once, with the source's first row.
TEST(KilnItemCustomTreeProxyModel, RowsShowingOneIdAreShownOnce) {
  for (const bool levels : {false, true}) {
    Lists lists;
    // The rows are keyed by hand so that two keys can carry the same job id, which keying by the
    // id could not produce.
    type::KilnItemModelData rows;
    rows.insert("007", job(7, "amy"));
    rows.insert("7", job(7, "bob"));
    rows.insert("8", job(8, "bob"));
    lists.flat.update(type::UpdateDetail(rows));
    if (levels) lists.tree.addLevel(byUser, model::defaultLevelOrderFunction());
    lists.tree.build();
    const auto items = lists.flat.items();
    ASSERT_EQ(items.size(), 3);
    // Job 7 is taken from the row "007", whose user is amy. Bob therefore counts just job 8,
    // although two of the list's rows name him.
    EXPECT_EQ(rowLabels(lists.tree),
              levels ? QStringList({"amy (1)", "bob (1)"}) : QStringList({"7", "8"}));
    EXPECT_EQ(lists.tree.itemsOf("7"), QList<Item>{items[0]}) << levels;
    EXPECT_TRUE(lists.findings().isEmpty()) << lists.findings().join("\n").toStdString();
  }
}

// Rows without a record are grouped like the others rather than ending the application.
TEST(KilnItemCustomTreeProxyModel, RowsWithoutARecordAreGrouped) {
  Lists lists;
  auto bare = job(5, "amy");
  // The row keeps its cells but loses its record, so its user has to come from the row itself for
  // it to be counted under amy.
  bare.element.reset();
  lists.load({bare, job(6, "amy")});
  lists.tree.addLevel(byUser, model::defaultLevelOrderFunction());
  lists.tree.build();
  EXPECT_EQ(rowLabels(lists.tree), QStringList({"amy (2)"}));
  EXPECT_EQ(lists.tree.itemsOf("5").size(), 1);
}

// Random loads, batches and removals of the flat list, each followed by a full build of a
// two-level tree with a list key and process groups, with a filter proxy on top: the testers
// stay quiet and every shown appearance is counted once.
TEST(KilnItemCustomTreeProxyModel, TesterCleanThroughBuilds) {
  Lists lists;
  QSortFilterProxyModel proxy;
  // Level rows have no user in column 7 and would fail the filter themselves. Recursive filtering
  // keeps them when a row below matches, here the jobs of amy and dan, whose names contain an "a".
  proxy.setRecursiveFilteringEnabled(true);
  proxy.setFilterKeyColumn(7);
  proxy.setFilterFixedString("a");
  proxy.setSourceModel(&lists.tree);
  QAbstractItemModelTester proxyTester(&proxy,
                                       QAbstractItemModelTester::FailureReportingMode::Warning);
  lists.tree.addLevel(GetLevelKeyFunction([](const Item& item) -> QVariant {
                        const int id = item->data(0).toInt();
                        // Ids divisible by 3 go to three groups at once: 9 is shown under even,
                        // odd and three, while 4 is shown under even alone.
                        if (id % 3 == 0) return QStringList{"even", "odd", "three"};
                        return id % 2 ? "odd" : "even";
                      }),
                      model::defaultLevelOrderFunction());
  lists.tree.addLevel(byUser, model::defaultLevelOrderFunction());
  lists.tree.setGroupByProcessGroup(true);
  // The fixed seed makes each run go through the same steps, so a failure can be repeated.
  QRandomGenerator random(390);
  const QStringList users{"amy", "bob", "cy", "dan"};
  for (int step = 0; step < 40; ++step) {
    QList<type::KilnItemData> rows;
    // Counting down to 0 inclusive gives 1 to 8 rows, so no step loads an empty batch.
    for (int i = random.bounded(8); i >= 0; --i) {
      const int id = 1 + random.bounded(30);
      // The leader's id lies between 1 and the job's own id. It can be the job itself or a job
      // that is not in the list, and the tree has to cope with both.
      rows.append(job(id, users[random.bounded(4)], "running", 1 + random.bounded(id)));
    }
    lists.load(rows);
    QList<QVariant> gone;
    // Between 0 and 2 ids are removed, and some of them may not be in the list at all.
    for (int i = random.bounded(3); i > 0; --i) gone.append(1 + random.bounded(30));
    lists.flat.removeIds(gone);
    lists.tree.build();

    int appearances = 0;
    for (const auto& item : lists.flat.items()) {
      const int id = item->data(0).toInt();
      appearances += id % 3 == 0 ? 3 : 1;
    }
    int shown = 0;
    for (int group = 0; group < lists.tree.rowCount(); ++group) {
      const QModelIndex level = lists.tree.index(group, 0);
      for (int user = 0; user < lists.tree.rowCount(level); ++user) {
        // The count is taken directly below the user rows. Copies under a process group leader lie
        // one level deeper and are left out, which is why the total can equal the appearances
        // worked out from the keys.
        shown += lists.tree.rowCount(lists.tree.index(user, 0, level));
      }
    }
    ASSERT_EQ(shown, appearances);
  }
  EXPECT_TRUE(lists.findings().isEmpty()) << lists.findings().join("\n").toStdString();
}

}  // namespace kiln_item_tree_test
