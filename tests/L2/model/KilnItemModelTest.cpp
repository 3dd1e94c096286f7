/*
 * Drives the flat list model through headers, batches of rows, removals by id and Qt's generic
 * cell, row and column edits. Batches built with the ListRows.h helpers go in through update(),
 * and the results are read back as column 0 texts in row order, as single cells or as counts of
 * emitted signals. Several tests send a further batch after rows were removed or inserted: it
 * lands in the right row only if the model's lookup from key to row has followed the shift.
 */
#include "model/KilnItemModel.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSortFilterProxyModel>

#include "ListRows.h"

namespace kiln_item_model_test {

using listrows::batch;
using listrows::job;
using listrows::worker;
using model::KilnItemModel;

// Keeps the row order, so comparing the result checks positions as well as ids. A row with no
// value in column 0 gives an empty text.
QStringList mainColumn(const QAbstractItemModel& model) {
  QStringList ids;
  for (int row = 0; row < model.rowCount(); ++row)
    ids.append(model.index(row, 0).data().toString());
  return ids;
}

TEST(KilnItemModel, HeaderIsTheColumnNames) {
  KilnItemModel model({"ID", "State", "Slots"});
  EXPECT_EQ(model.columnCount(), 3);
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "State");
  // Names are given only for the horizontal header in the display role; section 3 is one past the
  // last of three columns.
  EXPECT_FALSE(model.headerData(1, Qt::Vertical).isValid());
  EXPECT_FALSE(model.headerData(1, Qt::Horizontal, Qt::EditRole).isValid());
  EXPECT_FALSE(model.headerData(3, Qt::Horizontal).isValid());

  QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
  // Renaming takes the edit role only. The refused call must emit nothing, so the signal count
  // below is 1 after both calls.
  EXPECT_FALSE(model.setHeaderData(2, Qt::Horizontal, "Free", Qt::DisplayRole));
  EXPECT_TRUE(model.setHeaderData(2, Qt::Horizontal, "Free", Qt::EditRole));
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Free");
  EXPECT_EQ(header.count(), 1);
}

// Keys are texts, so "10" comes before "3"; rows never move once placed. Each batch is one row
// insertion.
TEST(KilnItemModel, NewIdsAppendInKeyTextOrderOneInsertionPerBatch) {
  KilnItemModel model(listrows::jobColumns());
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  model.update(batch({job(3, "amy"), job(10, "bob")}));
  EXPECT_EQ(mainColumn(model), QStringList({"10", "3"}));
  model.update(batch({job(7, "amy")}));
  EXPECT_EQ(mainColumn(model), QStringList({"10", "3", "7"}));
  ASSERT_EQ(inserted.count(), 2);
  // Arguments 1 and 2 of rowsInserted are the first and last new row: 0 to 1 for the batch of two,
  // then 2 to 2 for the single row appended.
  EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
  EXPECT_EQ(inserted.at(0).at(2).toInt(), 1);
  EXPECT_EQ(inserted.at(1).at(1).toInt(), 2);
  EXPECT_EQ(inserted.at(1).at(2).toInt(), 2);

  const auto items = model.items();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[1]->element()->asJob()->id, 3);
  EXPECT_EQ(items[2]->data(7).toString(), "amy");
}

// A known id's batch writes only the cells it carries and tells views once for the row.
TEST(KilnItemModel, KnownIdUpdatesItsCellsWithOneChangePerRow) {
  KilnItemModel model({"Name", "State", "Slots", "Memory", "OS", "Cluster"});
  model.update(batch({worker("alpha"), worker("beta")}));
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

  type::KilnItemData cell = worker("beta");
  // The model has columns 0 to 5, so the value for column 6 has no cell to go to. Column 1 is not
  // carried and must keep "idle".
  cell.columns = {{0, "beta"}, {5, "farm"}, {6, "beyond the columns"}};
  model.update(batch({cell}));
  EXPECT_EQ(model.index(1, 5).data().toString(), "farm");
  EXPECT_EQ(model.index(1, 1).data().toString(), "idle");
  EXPECT_EQ(model.index(0, 5).data().toString(), "");
  EXPECT_EQ(inserted.count(), 0);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 1);
  EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 1);
  // The announced range must include column 5 but may be wider, so its two ends are checked as
  // bounds, not exact values.
  EXPECT_LE(changed.at(0).at(0).toModelIndex().column(), 5);
  EXPECT_GE(changed.at(0).at(1).toModelIndex().column(), 5);
  EXPECT_EQ(model.items()[1]->element(), cell.element);
}

// A row needs both its key in the batch (outer) and an id in its column 0 (inner); lacking either
// skips that row alone, and the rest of the batch still goes in.
TEST(KilnItemModel, RowsWithoutAnIdAreSkippedWithAWarning) {
  KilnItemModel model(listrows::jobColumns());
  type::KilnItemData noInner = job(5, "amy");
  noInner.columns.remove(0);
  type::KilnItemModelData rows{{"5", noInner}, {"", job(6, "amy")}, {"8", job(8, "bob")}};
  listrows::TesterFindings warnings;
  model.update(type::UpdateDetail(rows));
  EXPECT_EQ(mainColumn(model), QStringList({"8"}));
  // Warnings come in key order: the empty key sorts before "5", although "5" is listed first
  // above.
  ASSERT_EQ(warnings.findings().size(), 2);
  EXPECT_TRUE(warnings.findings()[0].contains(
      "KilnItemModel::update: skipping item with empty id (outer: \"\" , inner: \"6\" )"))
      << warnings.findings()[0].toStdString();
  EXPECT_TRUE(warnings.findings()[1].contains("(outer: \"5\" , inner: \"\" )"));
}

// Numbers and texts both find their rows through the batch keys; rows after a removed one
// still take their own updates.
TEST(KilnItemModel, RemoveIdsByNumberOrText) {
  KilnItemModel jobs(listrows::jobColumns());
  jobs.update(batch({job(41, "amy"), job(42, "bob"), job(43, "cy"), job(44, "dee")}));
  jobs.removeIds({});
  jobs.removeIds({QVariant(42), QVariant(99)});
  EXPECT_EQ(mainColumn(jobs), QStringList({"41", "43", "44"}));
  // 44 has moved from row 3 to row 2, so its update must be written there.
  jobs.update(batch({job(44, "eve")}));
  EXPECT_EQ(jobs.index(2, 7).data().toString(), "eve");
  // A removed id that returns counts as new and goes to the end, not back to its old row.
  jobs.update(batch({job(42, "bob")}));
  EXPECT_EQ(mainColumn(jobs), QStringList({"41", "43", "44", "42"}));

  KilnItemModel workers({"Name", "State"});
  workers.update(batch({worker("a"), worker("b"), worker("c")}));
  QSignalSpy removed(&workers, &QAbstractItemModel::rowsRemoved);
  // The ids are out of row order and "a" comes twice. Rows 2 and 0 are not adjacent, so they take
  // two removals, and the repeated id adds none.
  workers.removeIds({QVariant("c"), QVariant("a"), QVariant("a")});
  EXPECT_EQ(mainColumn(workers), QStringList({"b"}));
  EXPECT_EQ(removed.count(), 2);
  workers.update(batch({worker("b", "down")}));
  EXPECT_EQ(workers.index(0, 1).data().toString(), "down");
}

// Views and proxies keep their persistent indexes across removals and insertions.
TEST(KilnItemModel, PersistentIndexesFollowRemovals) {
  KilnItemModel model(listrows::jobColumns());
  model.update(batch({job(1, "a"), job(2, "b"), job(3, "c"), job(4, "d")}));
  const QPersistentModelIndex fourth = model.index(3, 7);
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(&model);
  proxy.sort(7, Qt::DescendingOrder);
  model.removeIds({1, 3});
  ASSERT_TRUE(fourth.isValid());
  // Rows 0 and 2 went, both above row 3, so the index ends at 3 - 2 = 1.
  EXPECT_EQ(fourth.row(), 1);
  EXPECT_EQ(fourth.data().toString(), "d");
  EXPECT_EQ(proxy.rowCount(), 2);
  EXPECT_EQ(proxy.index(0, 7).data().toString(), "d");
  model.update(batch({job(5, "e")}));
  EXPECT_EQ(proxy.index(0, 7).data().toString(), "e");
}

TEST(KilnItemModel, ItemOperations) {
  KilnItemModel model(listrows::jobColumns());
  model.update(batch({job(1, "a"), job(2, "b")}));
  const QModelIndex cell = model.index(0, 4);
  EXPECT_FALSE(model.data(cell, Qt::BackgroundRole).isValid());
  EXPECT_FALSE(model.data(cell, Qt::ToolTipRole).isValid());
  EXPECT_TRUE(model.flags(cell).testFlag(Qt::ItemIsEditable));
  EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
  EXPECT_FALSE(model.parent(cell).isValid());
  // The list is flat: a cell has no children, so no index can be made under one.
  EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
  EXPECT_FALSE(model.index(0, 0, model.index(0, 0)).isValid());
  EXPECT_FALSE(model.index(2, 0).isValid());
  EXPECT_FALSE(model.index(0, 12).isValid());

  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  EXPECT_TRUE(model.setData(cell, "renamed", Qt::DisplayRole));
  EXPECT_EQ(cell.data().toString(), "renamed");
  EXPECT_FALSE(model.setData(QModelIndex(), "x"));
  EXPECT_EQ(changed.count(), 1);

  // With two rows, positions 0 to 2 can take an insertion; 3 would leave a gap.
  EXPECT_FALSE(model.insertRows(3, 1));
  EXPECT_FALSE(model.insertRows(0, 1, model.index(0, 0)));
  EXPECT_TRUE(model.insertRows(0, 1));
  EXPECT_EQ(mainColumn(model), QStringList({"", "1", "2"}));
  // The rows of the keys moved down with the inserted row.
  model.update(batch({job(2, "z")}));
  EXPECT_EQ(model.index(2, 7).data().toString(), "z");
  // Rows 2 and 3 are asked for but only 0 to 2 exist: the whole call is refused, without removing
  // row 2.
  EXPECT_FALSE(model.removeRows(2, 2));
  EXPECT_FALSE(model.removeRows(0, 0));
  // Takes the blank row, which no batch key names, together with job 1. Job 2 moves to row 0,
  // where the next batch must find it.
  EXPECT_TRUE(model.removeRows(0, 2));
  EXPECT_EQ(mainColumn(model), QStringList({"2"}));
  model.update(batch({job(2, "y")}));
  EXPECT_EQ(model.index(0, 7).data().toString(), "y");

  EXPECT_TRUE(model.insertColumns(1, 2));
  EXPECT_EQ(model.columnCount(), 14);
  EXPECT_EQ(model.index(0, 0).data().toInt(), 2);
  // Two columns inserted at 1 push the user from column 7 to 9, while the id stays in column 0.
  EXPECT_EQ(model.index(0, 9).data().toString(), "y");
  EXPECT_TRUE(model.removeColumns(0, 14));
  EXPECT_EQ(model.columnCount(), 0);
  // Removing the last column takes the rows too.
  EXPECT_EQ(model.rowCount(), 0);
}

// Random loads, batches and removals under the model tester, with a sorting proxy on top.
TEST(KilnItemModel, TesterCleanThroughLoadsBatchesAndRemovals) {
  // Declared before the testers, which in Warning mode report through messages instead of failing
  // the test themselves.
  listrows::TesterFindings findings;
  KilnItemModel model(listrows::jobColumns());
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(&model);
  proxy.sort(7);
  QAbstractItemModelTester proxyTester(&proxy,
                                       QAbstractItemModelTester::FailureReportingMode::Warning);
  QRandomGenerator random(39);
  const QStringList users{"amy", "bob", "cy"};
  for (int step = 0; step < 60; ++step) {
    QList<type::KilnItemData> rows;
    // Counts down to 0 inclusive, so each batch has 1 to 6 rows, and an id may occur twice in it.
    // The removals below number 0 to 3 and may name unknown ids.
    for (int i = random.bounded(6); i >= 0; --i) {
      rows.append(job(random.bounded(40), users[random.bounded(3)]));
    }
    model.update(batch(rows));
    QList<QVariant> gone;
    for (int i = random.bounded(4); i > 0; --i) gone.append(random.bounded(40));
    model.removeIds(gone);
  }
  EXPECT_TRUE(findings.findings().isEmpty()) << findings.findings().join("\n").toStdString();
  // The set drops repeats, so its size equals the row count only if no id holds two rows.
  QSet<QString> ids;
  for (const QString& id : mainColumn(model)) ids.insert(id);
  EXPECT_EQ(ids.size(), model.rowCount());
}

}  // namespace kiln_item_model_test
