// Loads 100k jobs into the flat list model and builds a two-level grouping tree over it, next to
// the time it takes to make the same 100k job records and rows alone (the aim: a model load no
// slower than that). Then the tree of 100k jobs follows batches, removals and new jobs (the aim:
// a batch of 1000 rows well under one frame, 16 ms).
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QRandomGenerator>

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

// The flat list of 100k jobs and a tree over it grouped by user, then status.
struct JobTree {
  explicit JobTree(bool processGroups) {
    flat.update(jobs());
    tree.addLevel(columnKey(7), model::defaultLevelOrderFunction());
    tree.addLevel(columnKey(3), model::defaultLevelOrderFunction());
    tree.setGroupByProcessGroup(processGroups);
    tree.setSourceModel(&flat);
  }
  // Past the first batch, which builds in full.
  void follow() {
    tree.reset();
    tree.update(type::UpdateDetail(type::KilnItemModelData{{"1", jobs().details().first()}}));
  }

  model::KilnItemModel flat{columns()};
  model::KilnItemCustomTreeProxyModel tree;
};

void BM_TreeBuildTwoLevels(benchmark::State& state) {
  JobTree jobTree(false);
  for (auto _ : state) jobTree.tree.build();
  state.counters["rows"] = jobTree.tree.rowCount();
}
BENCHMARK(BM_TreeBuildTwoLevels)->Unit(benchmark::kMillisecond);

// With process-group nesting on.
void BM_TreeBuildTwoLevelsNested(benchmark::State& state) {
  JobTree jobTree(true);
  for (auto _ : state) jobTree.tree.build();
}
BENCHMARK(BM_TreeBuildTwoLevelsNested)->Unit(benchmark::kMillisecond);

// The row of a job as a new batch brings it: a record of its own, a new progress, and the user
// when given.
type::KilnItemData pushedRow(int id, int progress, const QString& user = QString()) {
  type::KilnItemData row = jobs().details().value(QString::number(id));
  auto job = std::make_shared<type::KilnJob>(*row.element->asJob());
  job->id = id;
  job->pgrp = id;
  if (!user.isEmpty()) job->user = user;
  row.columns[0] = id;
  row.columns[1] = id;
  row.columns[2] = progress;
  row.columns[7] = job->user;
  row.element = std::move(job);
  return row;
}

// Batches of known jobs, a tenth of them with a new user, so their rows move. Batches are made
// and freed outside the timing.
void BM_TreeBatch(benchmark::State& state) {
  const int size = int(state.range(0));
  JobTree jobTree(false);
  jobTree.follow();
  QRandomGenerator random(7);
  QList<int> userOf(kJobs + 1);
  for (int id = 1; id <= kJobs; ++id) userOf[id] = id % int(users().size());
  type::UpdateDetail detail;
  for (auto _ : state) {
    state.PauseTiming();
    type::KilnItemModelData rows;
    while (rows.size() < size) {
      const int id = 1 + random.bounded(kJobs);
      const int userCount = int(users().size());
      if (rows.size() % 10 == 0) {
        userOf[id] = (userOf[id] + 1 + random.bounded(userCount - 1)) % userCount;
      }
      rows.insert(QString::number(id), pushedRow(id, random.bounded(100), users()[userOf[id]]));
    }
    detail = type::UpdateDetail(rows);
    rows.clear();
    state.ResumeTiming();
    jobTree.tree.update(detail);
  }
  state.counters["rows"] = jobTree.tree.rowCount();
}
BENCHMARK(BM_TreeBatch)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// 300 ids removed at once, the most the list dock removes without a rebuild.
void BM_TreeRemove300(benchmark::State& state) {
  JobTree jobTree(false);
  jobTree.follow();
  QRandomGenerator random(8);
  QList<QVariant> ids;
  type::KilnItemModelData rows;
  for (auto _ : state) {
    state.PauseTiming();
    ids.clear();
    rows.clear();
    while (rows.size() < 300) {
      const int id = 1 + random.bounded(kJobs);
      ids.append(id);
      rows.insert(QString::number(id), pushedRow(id, 0));
    }
    state.ResumeTiming();
    jobTree.tree.removeIds(ids);
    state.PauseTiming();
    jobTree.tree.update(type::UpdateDetail(rows));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TreeRemove300)->Unit(benchmark::kMillisecond);

// New jobs that lead their own process group, with nesting on.
void BM_TreeNewJobsNested(benchmark::State& state) {
  const int size = int(state.range(0));
  JobTree jobTree(true);
  jobTree.follow();
  int next = kJobs + 1;
  type::UpdateDetail detail;
  QList<QVariant> ids;
  for (auto _ : state) {
    state.PauseTiming();
    type::KilnItemModelData rows;
    ids.clear();
    for (int i = 0; i < size; ++i, ++next) {
      type::KilnItemData row = pushedRow(1 + next % kJobs, 0);
      row.element->id = next;
      row.element->asJob()->pgrp = next;
      row.columns[0] = next;
      row.columns[1] = next;
      rows.insert(QString::number(next), row);
      ids.append(next);
    }
    detail = type::UpdateDetail(rows);
    rows.clear();
    state.ResumeTiming();
    jobTree.tree.update(detail);
    state.PauseTiming();
    jobTree.tree.removeIds(ids);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TreeNewJobsNested)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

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
