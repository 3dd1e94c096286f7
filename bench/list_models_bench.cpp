// Loads 100k jobs into the flat list model and builds a two-level grouping tree over it, next to
// the time it takes to make the same 100k job records and rows alone (the aim: a model load no
// slower than that). Then the tree of 100k jobs follows batches, removals and new jobs (the aim:
// a batch of 1000 rows well under one frame, 16 ms). Last, the heap the lists hold for pushed
// jobs of 100 frames, beside the bytes of the same records on the wire, and the heap left after
// a big list is replaced by a small one.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>

#include "BenchMeasure.h"
#include "BenchSize.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "farm/JobListRow.h"
#include "model/KilnItemCustomTreeProxyModel.h"
#include "model/KilnItemModel.h"
#include "model/LevelOrderFunctions.h"
#include "type/KilnJob.h"
#include "type/NetworkMessage.h"
#include "type/UpdateDetail.h"

namespace {

const int kJobs = zxbench::sized(100000, 2000);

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

// Pushed jobs as the simulated farm's proxy service sends them: 100 frames each, from pending to
// complete across the list, in messages of 1000 rows.
const int kPushedJobs = zxbench::sized(10000, 100);
constexpr int kFrames = 100;
constexpr int kRowsPerMessage = 1000;

// Local times, as the farm's records have them, unless told otherwise.
std::shared_ptr<type::KilnJob> pushedJob(int id, int frames = kFrames,
                                         Qt::TimeSpec spec = Qt::LocalTime) {
  static const QStringList shows{"comets", "harbour", "lanterns", "orchard"};
  static const QStringList kinds{"comp", "light", "fx", "anim", "render"};
  const QDateTime zero = QDateTime::fromSecsSinceEpoch(946702800, spec);
  const QDateTime submitted = QDateTime::fromSecsSinceEpoch(1700000000 + id, spec);
  auto job = std::make_shared<type::KilnJob>();
  job->id = id;
  job->pgrp = id;
  job->lastUpdate = submitted.addSecs(600);
  job->name = QStringLiteral("%1 %2 sh%3").arg(shows[id % 4], kinds[id % 5]).arg(10 * id);
  job->user = users()[id % users().size()];
  job->prototype = QStringLiteral("cmdrange");
  job->cluster = QStringLiteral("/");
  job->show = shows[id % 4];
  job->shot = QStringLiteral("sh%1").arg(10 * id);
  job->range = QStringLiteral("1-%1").arg(frames);
  job->priority = 40 + id % 3 * 10;
  job->cpus = 2;
  job->todo = frames;
  job->timeSubmit = submitted;
  job->eta = QStringLiteral("--");
  job->timeComplete = QStringLiteral("--");
  const int done = id % (frames + 1);
  const int running = done < frames ? 2 : 0;
  job->status = done == frames ? QStringLiteral("complete")
                : done > 0     ? QStringLiteral("running")
                               : QStringLiteral("pending");
  job->timeStart = done > 0 ? QVariant(submitted.addSecs(60)) : QVariant(QStringLiteral("--"));
  job->todoTally.complete = done;
  job->todoTally.running = running;
  job->todoTally.pending = frames - done - running;
  job->todoTally.total = frames;
  job->agenda.reserve(frames);
  for (int f = 1; f <= frames; ++f) {
    type::KilnWork work;
    work.name = QString::number(f);
    work.timeStart = zero;
    work.timeComplete = zero;
    work.id = f - 1;
    if (f <= done + running) {
      const int slot = (id + f) % 40;
      work.host = QStringLiteral("node%1").arg(slot / 2, 2, 10, QLatin1Char('0'));
      work.subId = slot % 2;
      work.timeStart = submitted.addSecs(60 + 5 * f);
    }
    if (f <= done) {
      work.status = QStringLiteral("complete");
      work.result = QStringLiteral("exit 0 (outputPaths=/farmsim/output/%1/%2.exr)").arg(id).arg(f);
      work.timeComplete = submitted.addSecs(65 + 5 * f);
      work.done = true;
      work.complete = true;
    } else {
      work.status = f <= done + running ? QStringLiteral("running") : QStringLiteral("pending");
    }
    job->agenda.append(work);
  }
  for (int s = 0; s < (done > 0 ? 2 : 0); ++s) {
    type::KilnSubJob instance;
    instance.id = s;
    instance.host = QStringLiteral("node%1").arg(s, 2, 10, QLatin1Char('0'));
    instance.allocations = QStringLiteral("host.processor_%1=1").arg(s);
    instance.status = done == frames ? QStringLiteral("complete") : QStringLiteral("running");
    instance.timeStart = submitted.addSecs(60);
    instance.timeComplete = zero;
    job->subJobs.append(instance);
  }
  return job;
}

// The pushed messages of ids first .. first + count - 1, as bytes.
QList<QByteArray> pushedMessages(int first, int count, int frames = kFrames,
                                 Qt::TimeSpec spec = Qt::LocalTime) {
  QList<QByteArray> out;
  for (int start = first; start < first + count; start += kRowsPerMessage) {
    type::NetworkMessage message;
    message.serial = quint64(out.size() + 1);
    for (int id = start; id < std::min(start + kRowsPerMessage, first + count); ++id)
      message.updates.insert(QString::number(id), farm::jobListRow(pushedJob(id, frames, spec)));
    out.append(type::toPushed(message));
  }
  return out;
}

QList<QString> jobListColumns() {
  return {"ID",   "Pgrp", "Progress",  "Status",  "Name",    "Cluster",  "Priority",
          "User", "ETA",  "Submitted", "Started", "Average", "Complete", "Slots"};
}

// The job list of a dock: the flat model and a tree grouped by user, then status, fed as the
// dock feeds them from the proxy client.
struct PushedList {
  PushedList() {
    tree.addLevel(columnKey(7), model::defaultLevelOrderFunction());
    tree.addLevel(columnKey(3), model::defaultLevelOrderFunction());
    tree.setSourceModel(&flat);
    tree.reset();
  }
  void apply(const QList<QByteArray>& messages) {
    for (const QByteArray& bytes : messages) {
      type::NetworkMessage message;
      type::fromPushed(bytes, message);
      const type::UpdateDetail detail(message.updates);
      flat.update(detail);
      tree.update(detail);
    }
    // What the tree indexes off the GUI thread, in place.
    tree.itemsOf(QStringLiteral("1"));
    tree.checkLastUpdates({{QStringLiteral("1"), 0}});
  }
  model::KilnItemModel flat{jobListColumns()};
  model::KilnItemCustomTreeProxyModel tree;
};

// Heap held by the list of 10k pushed jobs (the messages themselves freed), per job, beside the
// bytes of the same rows on the wire.
void BM_ListHeldPerJob(benchmark::State& state) {
  const QList<QByteArray> messages = pushedMessages(1, kPushedJobs);
  double wire = 0;
  for (const QByteArray& bytes : messages) wire += double(bytes.size());
  double held = 0;
  for (auto _ : state) {
    const double before = zxbench::heapBytes();
    auto list = std::make_unique<PushedList>();
    list->apply(messages);
    held = zxbench::heapBytes() - before;
    benchmark::DoNotOptimize(list->tree.rowCount());
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.counters["held_per_job"] = held / kPushedJobs;
  state.counters["wire_per_job"] = wire / kPushedJobs;
  state.counters["held/wire"] = held / wire;
}
BENCHMARK(BM_ListHeldPerJob)->Unit(benchmark::kMillisecond)->Iterations(1);

// The heap in use before a list of 100k jobs, and after it was replaced by a list of 100 (its
// rows removed at once, as the list dock removes them, then 100 new ones pushed). The big list's
// jobs have few frames: what is measured is whether its rows, texts and frames give their room
// back, which a few frames each show as well as a hundred, in a fraction of the time. Its times
// are in UTC: a local time looks the time zone up on each conversion, which costs most of the
// time and nothing of the heap.
void BM_ListHeapAfterReplacement(benchmark::State& state) {
  constexpr int kBigListFrames = 5;
  double before = 0;
  double after = 0;
  double peak = 0;
  for (auto _ : state) {
    PushedList list;
    list.apply(pushedMessages(1, 100));
    before = zxbench::heapBytes();
    list.apply(pushedMessages(101, 10 * kPushedJobs, kBigListFrames, Qt::UTC));
    peak = zxbench::heapBytes();
    {
      QList<QVariant> ids;
      for (int id = 1; id <= 100 + 10 * kPushedJobs; ++id) ids.append(id);
      list.flat.removeIds(ids);
      list.tree.build();
    }
    list.apply(pushedMessages(1000001, 100));
    after = zxbench::heapBytes();
  }
  state.counters["before_MiB"] = before / (1024.0 * 1024.0);
  state.counters["after_MiB"] = after / (1024.0 * 1024.0);
  state.counters["big_list_MiB"] = (peak - before) / (1024.0 * 1024.0);
  state.counters["after/before"] = after / before;
}
BENCHMARK(BM_ListHeapAfterReplacement)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// With an application object, as the program has: its end ends the interpreter that the
// Python level started, which frees what the snippets' context still holds.
int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
