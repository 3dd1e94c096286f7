// Loads 100k jobs into the flat list model and builds a two-level grouping tree over it, next to
// the time it takes to make the same 100k job records and rows alone (the aim: a model load no
// slower than that).
#include <benchmark/benchmark.h>

#include <QDateTime>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "model/KilnItemCustomTreeProxyModel.h"
#include "model/KilnItemModel.h"
#include "model/LevelOrderFunctions.h"
#include "type/KilnJob.h"
#include "type/UpdateDetail.h"

namespace {

constexpr int kJobs = 100000;

const QStringList& users() {
  static const QStringList names = [] {
    QStringList list;
    for (int i = 0; i < 40; ++i) list.append(QStringLiteral("user%1").arg(i));
    return list;
  }();
  return names;
}

const QStringList& statuses() {
  static const QStringList names{"running", "complete", "failed", "pending", "blocked", "killed"};
  return names;
}

// 100k job rows as the farm-data layer makes them: a record and its twelve list columns.
type::UpdateDetail makeJobs() {
  const QDateTime submitted = QDateTime::currentDateTime().addDays(-2);
  type::KilnItemModelData rows;
  for (int id = 1; id <= kJobs; ++id) {
    auto job = std::make_shared<type::KilnJob>();
    job->id = id;
    job->pgrp = id;
    job->name = QStringLiteral("shot_%1_comp_v%2").arg(id % 997).arg(id % 13);
    job->user = users()[id % users().size()];
    job->status = statuses()[id % statuses().size()];
    job->cluster = QStringLiteral("/farm/%1").arg(id % 5);
    job->prototype = QStringLiteral("cmdrange");
    job->hosts = QStringList{QStringLiteral("node%1").arg(id % 64)};
    job->priority = id % 100;
    job->cpus = id % 32;
    job->todo = id % 1000;
    job->timeSubmit = submitted.addSecs(id);
    job->timeStart = QStringLiteral("--");
    job->timeComplete = QStringLiteral("--");
    job->eta = QStringLiteral("--");
    type::KilnItemData row;
    row.kind = type::KilnItemData::jobKind;
    row.columns = {{0, id},
                   {1, job->pgrp},
                   {2, id % 100},
                   {3, job->status},
                   {4, job->name},
                   {5, job->cluster},
                   {6, job->priority},
                   {7, job->user},
                   {8, QStringLiteral("--")},
                   {9, job->timeSubmit},
                   {10, QStringLiteral("--")},
                   {11, QStringLiteral("--")}};
    row.element = std::move(job);
    rows.insert(QString::number(id), std::move(row));
  }
  return type::UpdateDetail(rows);
}

QList<QString> columns() {
  return {"ID",       "Pgrp", "Progress", "Status",    "Name",    "Cluster",
          "Priority", "User", "ETA",      "Submitted", "Started", "Average"};
}

const type::UpdateDetail& jobs() {
  static const type::UpdateDetail detail = makeJobs();
  return detail;
}

void BM_MakeJobRecords(benchmark::State& state) {
  for (auto _ : state) {
    type::UpdateDetail detail = makeJobs();
    benchmark::DoNotOptimize(detail);
  }
}
BENCHMARK(BM_MakeJobRecords)->Unit(benchmark::kMillisecond);

void BM_FlatModelLoad(benchmark::State& state) {
  const type::UpdateDetail& detail = jobs();
  for (auto _ : state) {
    auto flat = std::make_unique<model::KilnItemModel>(columns());
    flat->update(detail);
    benchmark::DoNotOptimize(flat->rowCount());
    // Freeing the rows is not part of a load.
    state.PauseTiming();
    flat.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FlatModelLoad)->Unit(benchmark::kMillisecond);

// Every row known: the batch of a full reload.
void BM_FlatModelReload(benchmark::State& state) {
  model::KilnItemModel flat(columns());
  flat.update(jobs());
  for (auto _ : state) flat.update(jobs());
}
BENCHMARK(BM_FlatModelReload)->Unit(benchmark::kMillisecond);

model::GetLevelKeyFunction columnKey(int column) {
  return model::GetLevelKeyFunction(
      [column](const std::shared_ptr<type::KilnItem>& item) { return item->data(column); });
}

// User, then status.
void BM_TreeBuildTwoLevels(benchmark::State& state) {
  model::KilnItemModel flat(columns());
  flat.update(jobs());
  model::KilnItemCustomTreeProxyModel tree;
  tree.addLevel(columnKey(7), model::defaultLevelOrderFunction());
  tree.addLevel(columnKey(3), model::defaultLevelOrderFunction());
  tree.setSourceModel(&flat);
  for (auto _ : state) tree.build();
  state.counters["rows"] = tree.rowCount();
}
BENCHMARK(BM_TreeBuildTwoLevels)->Unit(benchmark::kMillisecond);

// User from a Python snippet, then status.
void BM_TreeBuildPythonLevel(benchmark::State& state) {
  // The farm package the interpreter's contexts import: the stand-in beside the built module.
  config::ConfigManager::me()
      ->config(config::constants::configKilnPythonApiPath)
      ->setValue(QStringLiteral(KILN_ZXPY_DIR), true);
  model::KilnItemModel flat(columns());
  flat.update(jobs());
  model::KilnItemCustomTreeProxyModel tree;
  tree.addLevel(model::GetLevelKeyFunction(QStringLiteral("level_name = job.user()")),
                model::defaultLevelOrderFunction());
  tree.addLevel(columnKey(3), model::defaultLevelOrderFunction());
  tree.setSourceModel(&flat);
  for (auto _ : state) tree.build();
  state.counters["rows"] = tree.rowCount();
}
BENCHMARK(BM_TreeBuildPythonLevel)->Unit(benchmark::kMillisecond);

}  // namespace
