// 100k jobs through a list dock: the load (pull, item model, a two-level tree, the filter)
// against loading the same rows into a bare flat model in the same run, a pushed batch of
// 1000 changed rows, and a removal of 301 ids (one rebuild of the tree).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>

#include "BenchSize.h"
#include "OwnSettings.h"
#include "config/Constants.h"
#include "farm/JobListCatchUp.h"
#include "farm/JobListRow.h"
#include "model/KilnItemCustomTreeProxyModel.h"
#include "model/KilnItemModel.h"
#include "ui/list/ListRows.h"
#include "ui/widget/CustomModelViewDock.h"

namespace {

const int kRows = zxbench::sized(100000, 2000);
const QList<QString> kColumns{"ID",      "Pgrp",     "Progress", "Status", "Name",
                              "Cluster", "Priority", "User",     "ETA",    "Submitted",
                              "Started", "Average",  "Complete", "Slots"};
const QStringList kUsers = {"amy", "bob", "bobby", "cy", "dee", "eve", "fay", "gus"};
const QStringList kStatuses = {"running", "pending", "complete", "failed", "killed"};

type::KilnItemData jobRow(int id, QRandomGenerator& random) {
  auto job = std::make_shared<type::KilnJob>();
  job->id = id;
  job->pgrp = id;
  job->status = kStatuses[random.bounded(int(kStatuses.size()))];
  job->user = kUsers[random.bounded(int(kUsers.size()))];
  job->name = QStringLiteral("shot%1 comp v%2").arg(id % 500).arg(id % 7);
  job->priority = random.bounded(100);
  job->todo = job->todoTally.total = 100;
  job->todoTally.complete = random.bounded(101);
  return farm::jobListRow(job);
}

const type::KilnItemModelData& allRows() {
  static const type::KilnItemModelData rows = [] {
    QRandomGenerator random(46);
    type::KilnItemModelData data;
    for (int id = 1; id <= kRows; ++id) data.insert(QString::number(id), jobRow(id, random));
    return data;
  }();
  return rows;
}

// The catch-up stays out of the measure: it never reaches a farm.
struct NoFarm : farm::CatchUpFarm {
  bool changedJobs(int, int, QMap<QString, qint64>&) override { return false; }
  farm::KilnJobList readJobs(const QList<QVariant>&) override { return {}; }
};

// A shown job dock grouped by user, then status, holding every row: loaded as the window
// loads it, the rows pulled in init, then the user's level state applied.
std::unique_ptr<ui::widget::CustomModelViewDock> loadedDock() {
  auto dock = std::make_unique<ui::widget::CustomModelViewDock>();
  dock->setCatchUpFarm(std::make_shared<NoFarm>());
  dock->show();
  dock->init("Jobs", config::constants::modelListJob,
             ui::list::listDescription(config::constants::modelListJob, kColumns),
             [] { return allRows(); }, {});
  dock->setLevelState({QStringLiteral("User"), QStringLiteral("Status")});
  QCoreApplication::processEvents();
  return dock;
}

double msSince(const QElapsedTimer& timer) {
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Each pass loads the rows into a bare flat model and into a fresh dock; the time is the
// dock's, the counters hold both and their ratio.
void BM_DockLoadAgainstFlatModel(benchmark::State& state) {
  allRows();
  double flatMs = 0, dockMs = 0, indexedMs = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    {
      model::KilnItemModel flat(kColumns);
      timer.start();
      flat.update(type::UpdateDetail(allRows()));
      flatMs += msSince(timer);
    }
    timer.start();
    auto dock = loadedDock();
    const double ms = msSince(timer);
    dockMs += ms;
    state.SetIterationTime(ms / 1000);
    // The tree's indexes are built by pool tasks: the time until they are done is reported
    // apart, and no task of one pass runs into the next pass's measure.
    dock->treeModel()->itemsOf(QStringLiteral("1"));
    dock->treeModel()->checkLastUpdates({});
    indexedMs += msSince(timer);
    if (dock->items().size() != kRows) state.SkipWithError("rows missing");
    if (dock->treeModel()->rowCount() != kUsers.size()) state.SkipWithError("not grouped");
    dock.reset();
    QThreadPool::globalInstance()->waitForDone();
  }
  const auto passes = static_cast<double>(state.iterations());
  state.counters["flat_ms"] = flatMs / passes;
  state.counters["dock_ms"] = dockMs / passes;
  state.counters["indexed_ms"] = indexedMs / passes;
  state.counters["ratio"] = dockMs / flatMs;
}
BENCHMARK(BM_DockLoadAgainstFlatModel)->UseManualTime()->Unit(benchmark::kMillisecond);

// 1000 rows of a loaded dock change, with a selection to keep, and the view repaints. Arg 0:
// their names change, every row stays in its group; arg 1: status and user are drawn anew, so
// most rows move to other groups.
void BM_DockPush1000(benchmark::State& state) {
  const bool regroup = state.range(0) == 1;
  auto dock = loadedDock();
  dock->selectByColumn(0, 500, QItemSelectionModel::Select | QItemSelectionModel::Current, false);
  QRandomGenerator random(7);
  int pass = 0;
  for (auto _ : state) {
    state.PauseTiming();
    type::KilnItemModelData push;
    const int first = random.bounded(kRows - 1000) + 1;
    ++pass;
    for (int id = first; id < first + 1000; ++id) {
      const QString key = QString::number(id);
      type::KilnItemData row = regroup ? jobRow(id, random) : allRows().value(key);
      if (!regroup) row.columns[4] = QStringLiteral("renamed %1 %2").arg(id).arg(pass);
      push.insert(key, row);
    }
    state.ResumeTiming();
    dock->updateData(push);
    QCoreApplication::processEvents();
    // The batch is the bench's own: freed outside the measure.
    state.PauseTiming();
    push = {};
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DockPush1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 301 ids go: more than the dock removes row by row, so the tree is rebuilt once.
void BM_DockRemove301(benchmark::State& state) {
  auto dock = loadedDock();
  QList<QVariant> ids;
  type::KilnItemModelData back;
  for (int id = 1000; id < 1301; ++id) {
    ids.append(id);
    back.insert(QString::number(id), allRows().value(QString::number(id)));
  }
  for (auto _ : state) {
    dock->removeItems(ids);
    QCoreApplication::processEvents();
    state.PauseTiming();
    dock->updateData(back);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DockRemove301)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return runWidgetBenchmarks(argc, argv);
}
