// The record models of banned workers and running instances against the simulated farm, their
// row items and index arithmetic, the worker-column proxy and the spaced delegate.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSet>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include "AssertionText.h"
#include "KilnFarmTest.h"
#include "ListRows.h"
#include "QtPrinters.h"
#include "ZxStringList.h"
#include "model/BannedHostModel.h"
#include "model/RunningInstanceFilterProxyModel.h"
#include "model/RunningInstanceModel.h"
#include "model/SpacedItemDelegate.h"
#include "zxadmin.h"

namespace farm_record_models_test {

using model::BannedHostItem;
using model::BannedHostModel;
using model::RunningInstanceModel;

// Checks how farm records become rows, from single row items up to whole models, then the proxy
// and delegate that present them. headers and row read a model through its public interface, so
// one comparison covers every column. The farm tests bring the farm into a state first and then
// build a model, which loads itself on construction; later changes show after update(). The proxy
// and delegate tests need no farm and use a plain QStandardItemModel as source.
QStringList headers(const QAbstractItemModel& model) {
  QStringList titles;
  for (int c = 0; c < model.columnCount(); ++c)
    titles.append(model.headerData(c, Qt::Horizontal).toString());
  return titles;
}

// Reads top-level rows only. The list has one value per column, with an invalid QVariant where the
// model has no data, so a gap shows up in the comparison instead of shifting later values.
QVariantList row(const QAbstractItemModel& model, int r) {
  QVariantList values;
  for (int c = 0; c < model.columnCount(); ++c) values.append(model.index(r, c).data());
  return values;
}

// ---- row items

TEST(RecordRowItem, AssertsRowsAndColumnsWithTheirMessages) {
  auto root = std::make_shared<BannedHostItem>(QList<QVariant>{"a", "b"}, nullptr, nullptr);
  // The parent is named twice because the links are separate: the constructor sets the way up,
  // appendChild the way down. The count of 1 in the messages below shows that constructing alone
  // adds no child.
  root->appendChild(std::make_shared<BannedHostItem>(QList<QVariant>{1, 2}, nullptr, root));
  const struct {
    std::function<void()> call;
    QString message;
  } cases[] = {
      {[&] { root->child(-1); }, "Negative row requested"},
      {[&] { root->child(1); }, "Requested row 1 but number of children is only 1"},
      {[&] { root->data(-1, Qt::DisplayRole); }, "Negative column requested"},
      {[&] { root->data(2, Qt::DisplayRole); },
       "Data requested for column 2 but number of columns is only 2"},
      {[&] { root->child(0); }, "no failure"},
  };
  // Row 1 of one child and column 2 of two columns are the first values out of range. The last
  // case is a valid call and shows what the helper returns when nothing asserts.
  for (const auto& c : cases) EXPECT_EQ(kilntest::assertionText(c.call), c.message);
}

TEST(RecordRowItem, RowIsThePositionAmongTheParentsChildren) {
  auto root = std::make_shared<BannedHostItem>(QList<QVariant>{"t"}, nullptr, nullptr);
  for (int i = 0; i < 3; ++i)
    root->appendChild(std::make_shared<BannedHostItem>(QList<QVariant>{i}, nullptr, root));
  // An item without a parent counts as row 0.
  EXPECT_EQ(root->row(), 0);
  EXPECT_EQ(root->child(2)->row(), 2);
  EXPECT_EQ(root->child(2)->parentItem(), root);
  // Dropped from its parent, it is nowhere.
  const std::shared_ptr<BannedHostItem> kept = root->child(1);
  // The root is still alive, so the kept item finds its parent but is no longer among the
  // children, and row() asserts.
  root->clear();
  EXPECT_EQ(kilntest::assertionText([&] { kept->row(); }), "Negative row requested");
}

// A row held elsewhere does not keep its parent alive: the tree is freed with its model.
TEST(RecordRowItem, ParentLinkDoesNotOwnTheParent) {
  std::weak_ptr<BannedHostItem> rootSeen;
  std::shared_ptr<BannedHostItem> kept;
  {
    auto root = std::make_shared<BannedHostItem>(QList<QVariant>{"t"}, nullptr, nullptr);
    kept = std::make_shared<BannedHostItem>(QList<QVariant>{1}, nullptr, root);
    root->appendChild(kept);
    // A weak pointer watches the root without owning it, so the local variable is its last owner
    // when the block ends.
    rootSeen = root;
  }
  EXPECT_TRUE(rootSeen.expired());
  EXPECT_EQ(kept->parentItem(), nullptr);
  // With the parent gone the item is treated like a root and gives row 0, unlike a row cleared
  // from a living parent, which asserts.
  EXPECT_EQ(kept->row(), 0);
}

TEST(RecordRowItem, UpdateAnnouncesUpdateRequired) {
  // No columns, parent or model are needed for the signal to go out.
  BannedHostItem item({}, nullptr, nullptr);
  int seen = 0;
  QObject::connect(&item, &model::UpdatableItem::updateRequired, [&] { ++seen; });
  item.update();
  EXPECT_EQ(seen, 1);
}

// ---- requested slots

TEST(RunningInstanceModel, RequestedSlotsAreTheNumberAfterHostProcessors) {
  // Reading stops at the first character that is no digit, so "4+" gives 4, and the key may follow
  // other reservations. 99999999999 is above the int maximum of 2147483647 and gives 0 rather than
  // a wrapped number, as do a missing key and a missing number.
  const struct {
    const char* text;
    int count;
  } cases[] = {
      {"host.processors=4+", 4},
      {"host.memory=100,host.processors=2", 2},
      {"host.memory=100", 0},
      {"", 0},
      {"host.processors=99999999999", 0},
      {"host.processors=", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RunningInstanceModel::requestedSlots(c.text), c.count) << c.text;
}

// ---- against the farm

class FarmRecordModels : public kilntest::FarmTest {
 protected:
  // Submits one job of `frames` items with the reservations and lets it start.
  std::unique_ptr<ZxJob> runningJob(const char* reservations, int frames = 3) {
    ZxJob* j = job("render", frames);
    j->reservations(ZxString(reservations));
    j->user(ZxString("ann"));
    const std::vector<int> ids = submit({j});
    // A fatal assertion is not possible in a function that returns a value, so a failed submission
    // comes back as null and the callers assert on that.
    EXPECT_EQ(ids.size(), 1u);
    advance(1);
    // Asked for after the farm has advanced, so that the returned job carries its start time, from
    // which the run time test counts.
    return ids.empty() ? nullptr : info(ids[0]);
  }
};

TEST_F(FarmRecordModels, BannedHostsShowNameAddressAndMac) {
  // In Warning mode the tester logs a broken model rule instead of failing, so each test must
  // compare the collected findings at its end. They are set up before the tester, which already
  // checks the model when it is built.
  listrows::TesterFindings findings;
  BannedHostModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
  EXPECT_EQ(headers(model), QStringList({"Name", "IP Address", "MAC"}));
  EXPECT_EQ(model.rowCount(), 0);

  ZxStringList names;
  names.append(new ZxString(farm->workerName(2)));
  ASSERT_TRUE(zxworkerdelete(names));
  // The model was loaded while no worker was banned; the deletion shows only after this reload.
  model.update();
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(row(model, 0), QVariantList({QString(farm->workerName(2).value()),
                                         QString(farm->workerAddress(2).stringvalue().value()),
                                         QString(farm->workerMac(2).value().value())}));
  EXPECT_EQ(model.index(0, 0).data(Qt::EditRole), model.index(0, 0).data());
  // Without a meta object of its own the class would report the name of its base here.
  EXPECT_EQ(QString(BannedHostModel::staticMetaObject.className()), "model::BannedHostModel");
  EXPECT_TRUE(findings.findings().isEmpty()) << findings.findings().join('\n').toStdString();
}

TEST_F(FarmRecordModels, RunningInstancesShowEveryColumnOfTheDuty) {
  const std::unique_ptr<ZxJob> job = runningJob("host.processors=2", 5);
  ASSERT_TRUE(job);
  listrows::TesterFindings findings;
  RunningInstanceModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
  EXPECT_EQ(headers(model),
            QStringList({"Job ID", "Instance ID", "Worker", "Slots Requested", "Slots Allocated",
                         "Instance Run Time", "Job User", "Job Name", "Work Complete"}));
  // Stops the test when there are no rows, since the loop below would then check nothing and pass.
  ASSERT_GT(model.rowCount(), 0);
  // A set drops repeated ids, so its size equals the row count only if each row is a different
  // instance.
  QSet<int> instances;
  for (int r = 0; r < model.rowCount(); ++r) {
    const QVariantList values = row(model, r);
    EXPECT_EQ(values[0], QVariant(job->id()));
    instances.insert(values[1].toInt());
    EXPECT_TRUE(values[2].toString().startsWith("sim-w")) << values[2].toString().toStdString();
    // Comes from the reservation "host.processors=2". The allocated slots in the next column are
    // checked for their type alone.
    EXPECT_EQ(values[3], QVariant(2));
    EXPECT_EQ(values[4].typeId(), QMetaType::Int);
    EXPECT_EQ(values[6], QVariant(QString("ann")));
    EXPECT_EQ(values[7], QVariant(QString("render")));
    EXPECT_EQ(values[8], QVariant(5));
  }
  EXPECT_EQ(instances.size(), model.rowCount());
  // Only the first column has children; none of them has any.
  EXPECT_EQ(model.rowCount(model.index(0, 1)), 0);
  EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
  // Rows are top level: the root item is internal and is not exposed as a parent index.
  EXPECT_FALSE(model.parent(model.index(0, 3)).isValid());
  // Rows can be selected but not edited, although they answer the edit role.
  EXPECT_EQ(model.flags(model.index(0, 0)), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
  EXPECT_TRUE(findings.findings().isEmpty()) << findings.findings().join('\n').toStdString();
}

TEST_F(FarmRecordModels, RunTimeIsCountedFromTheJobsStartOnTheFarmClock) {
  const std::unique_ptr<ZxJob> job = runningJob("host.processors=1");
  ASSERT_TRUE(job);
  RunningInstanceModel model;
  // One case for each format: seconds alone, 61 = 60 + 1 with minutes, and 3661 = 3600 + 60 + 1
  // with hours.
  const struct {
    int seconds;
    const char* text;
  } cases[] = {{59, "59s"}, {61, "01:01"}, {3661, "01:01:01"}};
  for (const auto& c : cases) {
    // Each case sets the clock from the job's start, so the cases do not add up.
    clockAt(job->timestart().unixvalue() + c.seconds);
    model.update();
    ASSERT_GT(model.rowCount(), 0);
    EXPECT_EQ(model.index(0, 5).data().toString(), c.text);
  }
}

TEST_F(FarmRecordModels, RoleAndHeaderEdges) {
  ASSERT_TRUE(runningJob("host.processors=1"));
  RunningInstanceModel model;
  ASSERT_GT(model.rowCount(), 0);
  EXPECT_FALSE(model.index(0, 0).data(Qt::DecorationRole).isValid());
  EXPECT_FALSE(model.index(0, 0).data(Qt::ToolTipRole).isValid());
  EXPECT_EQ(model.index(0, 7).data(Qt::EditRole), model.index(0, 7).data(Qt::DisplayRole));
  EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
  EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::EditRole).isValid());
  // The columns run from 0 to 8, so 9 is the first one outside. A bad header column asserts, while
  // a row past the end just gives an invalid index.
  EXPECT_EQ(kilntest::assertionText([&] { model.headerData(9, Qt::Horizontal); }),
            "Data requested for column 9 but number of columns is only 9");
  EXPECT_FALSE(model.index(model.rowCount(), 0).isValid());
}

TEST_F(FarmRecordModels, RefillIsOneResetAndOldRowsLiveOnWhileHeld) {
  ASSERT_TRUE(runningJob("host.processors=1"));
  RunningInstanceModel model;
  ASSERT_GT(model.rowCount(), 0);
  // Holding the old row also keeps its address in use, so the new row cannot land there and pass
  // for the same item.
  const std::shared_ptr<model::RunningInstanceItem> held = model.rootItem()->child(0);
  int resets = 0, inserts = 0;
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
  model.update();
  // Views get a single reset and no row insertions, so indexes taken before a refill must not be
  // used after it.
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(inserts, 0);
  EXPECT_NE(model.rootItem()->child(0), held);
  // The held row still has its own duty, whose subjob id is what its second column shows.
  EXPECT_EQ(held->duty().subjob().id(), held->data(1).toInt());
}

TEST_F(FarmRecordModels, UnreachableFarmGivesNoRowsAndKeepsTheHeaders) {
  // Stopped before the models are built, so their first load is the one that fails. It must leave
  // them empty, with column counts that do not depend on the farm.
  server->stop();
  BannedHostModel banned;
  RunningInstanceModel running;
  EXPECT_EQ(banned.rowCount(), 0);
  EXPECT_EQ(running.rowCount(), 0);
  EXPECT_EQ(banned.columnCount(), 3);
  EXPECT_EQ(running.columnCount(), 9);
}

// ---- the worker-column proxy

class WorkerProxy : public ::testing::Test {
 protected:
  void SetUp() override {
    // The proxy looks at fixed positions, job name in column 7 and worker in column 2, so the
    // source needs the full width of the running instance model.
    source.setColumnCount(9);
    add("render", "render-07");
    add("render", "w1");
    add("comp", "render-08");
    proxy.setSourceModel(&source);
  }
  void add(const QString& name, const QString& worker) {
    QList<QStandardItem*> cells;
    // The other cells stay blank, so a match can come only from the worker or the name. The source
    // takes ownership of the cells in appendRow.
    for (int c = 0; c < 9; ++c) cells.append(new QStandardItem());
    cells[2]->setText(worker);
    cells[7]->setText(name);
    source.appendRow(cells);
  }
  QStringList shownWorkers() {
    QStringList workers;
    for (int r = 0; r < proxy.rowCount(); ++r) workers.append(proxy.index(r, 2).data().toString());
    return workers;
  }
  QStandardItemModel source;
  // The 7 names the column for the base filter; the worker column is not passed, as the proxy adds
  // that check itself. Declared after the source, the proxy is destroyed before it.
  model::RunningInstanceFilterProxyModel proxy{QList<int>{7}};
};

TEST_F(WorkerProxy, TheExpressionMustAlsoMatchTheWorker) {
  // "w1" fails on the worker, and "render-08" fails on its job name "comp" although its worker
  // matches.
  proxy.setFilterRegularExpression(QString("render"));
  // The base accepts both jobs named "render"; only one runs on a matching worker.
  EXPECT_EQ(shownWorkers(), QStringList({"render-07"}));
}

TEST_F(WorkerProxy, EmptyExpressionShowsAllAndAnInvalidOneNone) {
  proxy.setFilterRegularExpression(QString());
  EXPECT_EQ(shownWorkers(), QStringList({"render-07", "w1", "render-08"}));
  // The open parenthesis makes the pattern invalid. It hides all rows and is not taken as plain
  // text or as an empty filter.
  proxy.setFilterRegularExpression(QString("render-0("));
  EXPECT_EQ(shownWorkers(), QStringList());
}

// ---- the spaced delegate

TEST(SpacedItemDelegate, AddsTwentyPixelsOfWidthAndSixOfHeight) {
  QStandardItemModel source(1, 1);
  source.setData(source.index(0, 0), QString("sim-w01"));
  QStyleOptionViewItem option;
  QStyledItemDelegate plain;
  model::SpacedItemDelegate spaced;
  // The expected size is measured with the plain delegate on the same index and option, so the
  // test holds for any font or style.
  const QSize base = plain.sizeHint(option, source.index(0, 0));
  EXPECT_EQ(spaced.sizeHint(option, source.index(0, 0)), base + QSize(20, 6));
}

}  // namespace farm_record_models_test
