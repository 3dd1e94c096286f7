// A refresh of the job the frames tree shows keeps its rows where it can. Whatever changed, the
// model, sorting proxies over it and the index map must then read as a fresh fill of the same
// job, and a selection of a row that is still there stays.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QThreadPool>
#include <functional>
#include <memory>

#include "FixedClock.h"
#include "ListRows.h"
#include "QtPrinters.h"
#include "config/Constants.h"
#include "model/CustomFieldFilterProxyModel.h"
#include "model/FrameModel.h"

namespace frame_refresh_test {

using listrows::rowValues;
using model::CustomFieldFilterProxyModel;
using model::FrameModel;

using Agenda = QList<type::KilnWork>;

const QDateTime noon(QDate(2026, 3, 2), QTime(12, 0, 0));

// Item `id`: not started at 0 seconds ago; else started then, still running without `ranFor`,
// done with an output after it.
type::KilnWork work(int id, const QString& status, int startAgo = 0, int ranFor = -1) {
  type::KilnWork w;
  w.id = id;
  w.name = QStringLiteral("f%1").arg(id);
  w.status = status;
  w.host = "sim-w01";
  w.subId = id;
  if (startAgo > 0) {
    w.timeStart = noon.addSecs(-startAgo);
    w.done = ranFor >= 0;
    w.timeComplete = w.done ? w.timeStart.addSecs(ranFor)
                            : QDateTime::fromSecsSinceEpoch(config::constants::kilnEpochOffset);
    if (w.done) w.result = QStringLiteral("(outputPaths=/out/%1.exr)").arg(id);
  }
  return w;
}

Agenda firstAgenda() {
  return {work(1, "complete", 3600, 30), work(2, "running", 90), work(3, "pending"),
          work(4, "complete", 600, 100), work(5, "running", 30), work(6, "pending")};
}

std::shared_ptr<type::KilnJob> jobOf(int id, const Agenda& agenda) {
  auto job = std::make_shared<type::KilnJob>();
  job->id = id;
  job->agenda = agenda;
  return job;
}

QList<QVariantList> cells(const QAbstractItemModel& model) {
  QList<QVariantList> rows;
  for (int row = 0; row < model.rowCount(); ++row) rows.append(rowValues(model, row));
  return rows;
}

QStringList columnTexts(const QAbstractItemModel& model, int column) {
  QStringList texts;
  for (int row = 0; row < model.rowCount(); ++row)
    texts.append(model.index(row, column).data().toString());
  return texts;
}

QStringList selectedNames(const QItemSelectionModel& selection) {
  QStringList names;
  for (const QModelIndex& row : selection.selectedRows(3)) names.append(row.data().toString());
  return names;
}

TEST(FrameModelRefresh, ShowsWhatAFreshFillShowsAfterEachKindOfChange) {
  enum Kind { InPlace, Reset };
  struct Case {
    const char* change;
    std::function<void(Agenda&, int& jobId)> make;
    qint64 laterSecs;
    Kind kind;
    std::pair<int, int> columns;  // that may have changed
  };
  const std::pair<int, int> all{0, 9}, elapsed{6, 6}, times{5, 7};
  const Case cases[] = {
      {"the same list again", [](Agenda&, int&) {}, 0, InPlace, elapsed},
      {"the same items read anew", [](Agenda& a, int&) { a.detach(); }, 0, InPlace, elapsed},
      {"a minute later", [](Agenda&, int&) {}, 60, InPlace, elapsed},
      {"the next day", [](Agenda&, int&) {}, 86400, InPlace, times},
      {"an item starts", [](Agenda& a, int&) { a[2] = work(3, "running", 10); }, 5, InPlace, all},
      {"an item completes with an output",
       [](Agenda& a, int&) { a[1] = work(2, "complete", 90, 80); }, 0, InPlace, all},
      {"an item is retried elsewhere",
       [](Agenda& a, int&) {
         a[0].status = "pending";
         a[0].host = "sim-w09";
         a[0].subId = 17;
       },
       0, InPlace, all},
      {"items are added at the end",
       [](Agenda& a, int&) { a << work(7, "pending") << work(8, "running", 3); }, 0, InPlace, all},
      {"items are removed from the end", [](Agenda& a, int&) { a.resize(3); }, 20, InPlace, all},
      {"every item goes", [](Agenda& a, int&) { a.clear(); }, 0, InPlace, all},
      {"an item goes from the middle", [](Agenda& a, int&) { a.removeAt(2); }, 0, Reset, all},
      {"items change places", [](Agenda& a, int&) { a.swapItemsAt(0, 1); }, 0, Reset, all},
      {"another job", [](Agenda&, int& id) { id = 8; }, 0, Reset, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    kilntest::FixedClock clock(noon);
    listrows::TesterFindings findings;
    FrameModel model;
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    // Sorted by status (changed with the items) and by elapsed time (changed with the clock).
    CustomFieldFilterProxyModel byStatus({3, 4}), byElapsed({3, 4});
    byStatus.setSourceModel(&model);
    byElapsed.setSourceModel(&model);
    byStatus.sort(4);
    byElapsed.sort(6);
    QItemSelectionModel selection(&byElapsed);

    const auto first = jobOf(7, firstAgenda());
    model.update(first);
    cells(model);  // every row reads its values before the refresh
    for (int row = 0; row < byElapsed.rowCount(); ++row) {
      if (byElapsed.index(row, 3).data() == "f2")
        selection.select(byElapsed.index(row, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    ASSERT_EQ(selectedNames(selection), QStringList({"f2"}));

    Agenda agenda = first->agenda;
    int jobId = first->id;
    c.make(agenda, jobId);
    const auto second = jobOf(jobId, agenda);
    util::Clock::fix(noon.addSecs(c.laterSecs));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.update(second);

    EXPECT_EQ(resets.count(), c.kind == Reset ? 1 : 0);
    EXPECT_EQ(model.changedColumns(), c.columns);
    QStringList ids;
    for (const type::KilnWork& w : agenda) ids.append(QString::number(w.id));
    ids.sort();
    EXPECT_EQ(FrameModel::modelDataMap().value(jobId).keys(), ids);
    for (const QPersistentModelIndex& cell : FrameModel::modelDataMap().value(jobId))
      EXPECT_EQ(cell.model(), &model);

    FrameModel fresh;
    fresh.update(second);
    EXPECT_EQ(cells(model), cells(fresh));
    EXPECT_EQ(model.frameNames(), fresh.frameNames());
    EXPECT_EQ(model.framePaths(), fresh.framePaths());
    for (const auto& [proxy, column] : {std::pair{&byStatus, 4}, std::pair{&byElapsed, 6}}) {
      CustomFieldFilterProxyModel freshProxy({3, 4});
      freshProxy.setSourceModel(&fresh);
      freshProxy.sort(column);
      EXPECT_EQ(columnTexts(*proxy, column), columnTexts(freshProxy, column)) << column;
    }
    if (c.kind == InPlace && agenda.size() > 1) {
      EXPECT_EQ(selectedNames(selection), QStringList({"f2"}));
    }
    EXPECT_TRUE(findings.findings().isEmpty()) << findings.findings().join('\n').toStdString();
  }
}

// Rows handed out (the current frame, the log panes' origin) follow a refresh while the model
// shows them, and read on what they showed last once they are gone from it.
TEST(FrameModelRefresh, RowsHeldElsewhereFollowWhileShownAndKeepTheirLastValuesOnceGone) {
  kilntest::FixedClock clock(noon);
  FrameModel model;
  model.update(jobOf(7, firstAgenda()));
  const std::shared_ptr<model::FrameItem> second = model.rootItem()->child(1);
  const std::shared_ptr<model::FrameItem> last = model.rootItem()->child(5);
  const std::shared_ptr<model::FrameItem> fifth = model.rootItem()->child(4);
  EXPECT_EQ(second->data(4), "running");
  EXPECT_EQ(fifth->data(6), "30s");
  EXPECT_EQ(second->imagePath(), "");

  Agenda agenda = firstAgenda();
  agenda[1] = work(2, "complete", 90, 80);
  agenda.resize(5);
  util::Clock::fix(noon.addSecs(15));
  model.update(jobOf(7, agenda));

  ASSERT_EQ(model.rowCount(), 5);
  EXPECT_EQ(model.rootItem()->child(1), second);
  EXPECT_EQ(second->data(4), "complete");
  EXPECT_EQ(second->data(6), "01:20");
  EXPECT_EQ(second->imagePath(), "/out/2.exr");
  EXPECT_EQ(fifth->data(6), "45s");
  EXPECT_EQ(last->name(), "f6");
  EXPECT_EQ(last->data(4), "pending");
  EXPECT_EQ(last->columnCount(), 10);

  // A fill of another job leaves the rows of the first as they were.
  model.update(jobOf(8, {work(1, "pending")}));
  util::Clock::fix(noon.addSecs(600));
  EXPECT_EQ(fifth->data(6), "45s");
  EXPECT_EQ(second->data(4), "complete");
}

TEST(FrameModelRefresh, NoColumnChangesWithoutARowChangedOrCountingTime) {
  kilntest::FixedClock clock(noon);
  FrameModel model;
  const Agenda agenda = {work(1, "complete", 3600, 30), work(3, "pending")};
  model.update(jobOf(7, agenda));
  model.update(jobOf(7, agenda));
  EXPECT_GT(model.changedColumns().first, model.changedColumns().second);
  util::Clock::fix(noon.addDays(1));
  model.update(jobOf(7, agenda));
  EXPECT_EQ(model.changedColumns(), (std::pair{5, 7}));
}

}  // namespace frame_refresh_test

namespace frame_refresh_test {

// A big agenda read anew leaves the one read before to be freed elsewhere: the rows read the
// new one, and one still held by its job record stays whole.
TEST(FrameModelRefresh, ABigAgendaReadAnewLeavesTheOldOneWholeWhereHeld) {
  kilntest::FixedClock clock(noon);
  Agenda first;
  for (int id = 1; id <= 3000; ++id)
    first.append(id % 3 ? work(id, "complete", 600, 60) : work(id, "running", 30));
  const auto held = jobOf(7, first);
  FrameModel model;
  model.update(jobOf(7, first));
  for (const bool keepFirst : {true, false}) {
    Agenda anew = first;
    anew.detach();
    anew[10].host = keepFirst ? "sim-w05" : "sim-w06";
    if (!keepFirst) {
      first = {};
      held->agenda = {};
    }
    model.update(jobOf(7, anew));
    QThreadPool::globalInstance()->waitForDone();
    FrameModel fresh;
    fresh.update(jobOf(7, anew));
    EXPECT_EQ(cells(model), cells(fresh)) << keepFirst;
    if (keepFirst) {
      EXPECT_EQ(held->agenda[10].host, "sim-w01");
    }
    first = anew;
  }
}

}  // namespace frame_refresh_test
