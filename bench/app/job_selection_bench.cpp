// One job selection's work on the GUI thread for a job of 100k agenda items whose history holds
// 200k records, beside its reference in the same run: a deep copy of the same job record. The
// panels are hidden (logs, thumbnails, preview wait until shown) and no farm answers, so what
// is measured is the window's own work: the copies handed to the pool, the package, callbacks
// and internals panels, the time graphs fed from the history, and the frame and instance models.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "BenchMeasure.h"
#include "BenchSize.h"
#include "OwnSettings.h"
#include "model/DataModelManager.h"
#include "model/JobHistory.h"
#include "type/KilnJob.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/panel/JobDetailPanels.h"

namespace {

const int kWorks = zxbench::sized(100000, 1000);

std::shared_ptr<type::KilnJob> bigJob() {
  auto job = std::make_shared<type::KilnJob>();
  job->id = 4711;
  job->status = QStringLiteral("running");
  job->todo = kWorks;
  const QDateTime start = QDateTime::fromSecsSinceEpoch(1704445387);
  job->agenda.reserve(kWorks);
  for (int i = 0; i < kWorks; ++i) {
    type::KilnWork work;
    work.id = i;
    work.name = QString::number(i);
    work.status = i % 3 ? QStringLiteral("complete") : QStringLiteral("pending");
    work.host = QStringLiteral("worker%1").arg(i % 200);
    work.result = QStringLiteral("(outputPaths=/renders/shot/f%1.exr)").arg(i);
    work.timeStart = start.addSecs(i);
    work.timeComplete = start.addSecs(i + 30);
    job->agenda.append(work);
  }
  for (int i = 0; i < 200; ++i) {
    type::KilnSubJob instance;
    instance.id = i;
    instance.host = QStringLiteral("worker%1").arg(i);
    instance.status = QStringLiteral("running");
    job->subJobs.append(instance);
  }
  job->todoTally.total = kWorks;
  job->todoTally.complete = kWorks * 2 / 3;
  return job;
}

// Its history: a start and a completion record of each of 100k works.
const ZxHistoryList& historyRecords() {
  static const ZxHistoryList* made = [] {
    auto* list = new ZxHistoryList;
    for (int i = 0; i < 2 * kWorks; ++i) {
      auto* record = new ZxHistory;
      record->jobid(4711);
      record->stamp(ZxTime(1704445387 + i, 1));
      record->subid(i % 200);
      record->workid(ZxString(std::to_string(i / 2).c_str()));
      record->comment(
          i % 2 ? ZxString("work complete")
                : ZxString(
                      ("running subjob: 4711." + std::to_string(i % 200) + " on worker").c_str()));
      list->append(record);
    }
    return list;
  }();
  return *made;
}

model::JobHistory bigHistory() {
  return model::JobHistory(historyRecords());
}

bool holds(const ZxString& text, const char* phrase) {
  return memmem(text.value(), text.length(), phrase, strlen(phrase)) != nullptr;
}

// The time graphs' reference: a plain loop that reads the records they draw into points, each
// work's start, run time, status and instance, and the time and instance of each history record
// that reports an instance's state.
void readGraphPoints(const type::KilnJob& job, const ZxHistoryList& history) {
  struct Point {
    qint64 start;
    qint64 seconds;
    QString status;
    int instance;
  };
  std::vector<Point> points;
  points.reserve(static_cast<size_t>(job.agenda.size()));
  for (const type::KilnWork& work : job.agenda) {
    const qint64 start = work.timeStart.toSecsSinceEpoch();
    const QDateTime& end =
        work.status == QLatin1String("running") ? job.lastUpdate : work.timeComplete;
    points.push_back({start, end.toSecsSinceEpoch() - start, work.status, work.subId});
  }
  for (int i = 0; i < history.length(); ++i) {
    const ZxHistory* record = history.get(i);
    if (holds(record->comment(), "subjob state:") || holds(record->comment(), "subjob submitted:"))
      points.push_back(
          {static_cast<qint64>(record->stamp().unixvalue()), 0, QString(), record->subid()});
  }
  benchmark::DoNotOptimize(points.data());
}

void BM_JobSelection(benchmark::State& state) {
  const auto job = bigJob();
  ui::KilnUIMainWindow window;
  // The job's own history held: a re-selection, which feeds the time graphs at once.
  window.detailPanels().history.setHistory(bigHistory(), job->id);
  double selection = 0;
  double copy = 0;
  for (auto _ : state) {
    double begin = zxbench::cpuSeconds();
    window.updateJobsTree(job);
    selection += zxbench::cpuSeconds() - begin;
    begin = zxbench::cpuSeconds();
    type::KilnJob copied = *job;
    copied.agenda.detach();
    copied.subJobs.detach();
    benchmark::DoNotOptimize(copied);
    copy += zxbench::cpuSeconds() - begin;
    state.PauseTiming();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // The history task of a farm that does not answer leaves the big history in place.
    state.ResumeTiming();
  }
  const double runs = double(state.iterations());
  state.counters["selection_ms"] = 1000 * selection / runs;
  state.counters["deep_copy_ms"] = 1000 * copy / runs;
  state.counters["ratio"] = copy > 0 ? selection / copy : 0;
}
BENCHMARK(BM_JobSelection)->Unit(benchmark::kMillisecond)->Iterations(zxbench::sized(3, 1));

// Where a selection's time goes: each fill of the same job alone, and the time graphs' plain
// reference.
void BM_SelectionParts(benchmark::State& state) {
  const auto job = bigJob();
  ui::KilnUIMainWindow window;
  window.detailPanels().history.setHistory(bigHistory(), job->id);
  const std::pair<const char*, std::function<void()>> parts[] = {
      {"properties_ms", [&] { window.detailPanels().properties.showJob(job); }},
      {"package_ms", [&] { window.detailPanels().package.showJob(job); }},
      {"callbacks_ms", [&] { window.detailPanels().callbacks.showJob(job); }},
      {"internals_ms", [&] { window.detailPanels().internals.showJob(job); }},
      {"time_graphs_ms", [&] { window.detailPanels().timeGraphs.draw(job); }},
      {"frames_ms", [&] { model::DataModelManager::updateFrames(job); }},
      {"instances_ms", [&] { model::DataModelManager::updateInstances(job); }},
      {"graph_points_ms", [&] { readGraphPoints(*job, historyRecords()); }},
  };
  std::map<std::string, double> spent;
  for (auto _ : state) {
    for (const auto& [name, part] : parts) {
      const double begin = zxbench::cpuSeconds();
      part();
      spent[name] += zxbench::cpuSeconds() - begin;
    }
    state.PauseTiming();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  for (const auto& [name, seconds] : spent)
    state.counters[name] = 1000 * seconds / double(state.iterations());
  state.counters["time_graphs/points"] = spent["time_graphs_ms"] / spent["graph_points_ms"];
}
BENCHMARK(BM_SelectionParts)->Unit(benchmark::kMillisecond)->Iterations(zxbench::sized(2, 1));

}  // namespace

int main(int argc, char** argv) {
  return runWidgetBenchmarks(argc, argv);
}
