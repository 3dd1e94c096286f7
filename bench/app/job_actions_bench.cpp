// Kill over 10000 jobs from the job list's built-in action against farmsim, without the
// question (its key holding false): 100 batches of 100 sent one after the other on the GUI
// thread. Before each run the jobs are retried (not timed), so every run kills live jobs.
// Reported: the whole run (mean and slowest), the slowest and the mean batch, and the longest
// time the event loop was held (a 1 ms heartbeat's largest gap while the action runs from it).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "BenchSize.h"
#include "ZxCommand.h"
#include "ZxJob.h"
#include "ZxJobId.h"
#include "app/LoopbackFarm.h"
#include "app/OwnSettings.h"
#include "config/InternalConfigManager.h"
#include "plugin/internal/ConfirmedJobActions.h"
#include "ui/ScopedBusyCursor.h"
#include "zxcommand.h"
#include "zxsubmit.h"

namespace {

// Whole hundreds: the retries go in batches of 100.
const int jobs = zxbench::sized(10000, 200);

struct Farm : kilnbench::LoopbackFarm {
  Farm() : LoopbackFarm(options()) {
    zxsettimeout(60000);
    for (int first = 0; first < jobs && started; first += 1000) {
      const int count = std::min(1000, jobs - first);
      ZxJobList batch, submitted;
      for (int i = 0; i < count; ++i) {
        auto* job = new ZxJob;
        job->name("bench");
        job->cpus(1);
        batch.append(job);
      }
      started = zxsubmit(batch, submitted) && submitted.length() == count;
      for (int i = 0; i < submitted.length(); ++i) ids << submitted.get(i)->id();
    }
  }
  ~Farm() { zxsettimeout(0); }
  static farmsim::FarmOptions options() {
    farmsim::FarmOptions options;
    options.workers = 20;
    return options;
  }
  QVariantList ids;
};

void BM_KillTenThousandJobs(benchmark::State& state) {
  static Farm farm;
  if (!farm.started || farm.ids.size() != jobs)
    return state.SkipWithError("farmsim did not take the jobs");
  config::InternalConfigManager::settings(false)->setValue("showDialog/KILNUI_KILL_JOB", false);
  int batches = 0, failed = 0;
  double slowestBatch = 0, batchTotal = 0, total = 0, longestBlock = 0;
  plugin::internal::ConfirmedJobAction kill = plugin::internal::confirmedJobActions().at(2);
  const auto request = kill.request;
  kill.request = [&](ZxCommand& command, ZxJobIdList& ids) {
    const auto start = std::chrono::steady_clock::now();
    const bool sent = request(command, ids);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    slowestBatch = std::max(slowestBatch, ms);
    batchTotal += ms;
    ++batches;
    failed += !sent;
    return sent;
  };
  double longestTotal = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Live jobs again, so that every run kills what is running or waiting.
    for (int first = 0; first < jobs; first += 100) {
      ZxCommand retry;
      retry.restrictions(0);
      for (int i = first; i < first + 100; ++i)
        retry.jobids().append(new ZxJobId(farm.ids[i].toInt()));
      ZxJobIdList retried;
      zxretry(retry, retried);
    }
    state.ResumeTiming();
    QEventLoop loop;
    QElapsedTimer beat;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
      longestBlock = std::max(longestBlock, double(beat.nsecsElapsed()) / 1e6);
      beat.restart();
    });
    QElapsedTimer whole;
    QTimer::singleShot(0, [&] {
      whole.start();
      plugin::internal::confirmAndRun(kill, farm.ids);
      const double ms = double(whole.nsecsElapsed()) / 1e6;
      total += ms;
      longestTotal = std::max(longestTotal, ms);
      QTimer::singleShot(5, &loop, &QEventLoop::quit);
    });
    beat.start();
    heartbeat.start();
    loop.exec();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["total_ms"] = total / n;
  state.counters["total_max_ms"] = longestTotal;
  state.counters["gui_block_ms"] = longestBlock;
  state.counters["batch_max_ms"] = slowestBatch;
  state.counters["batch_mean_ms"] = batches ? batchTotal / batches : 0;
  state.counters["batches_per_run"] = batches / n;
  state.counters["failed_batches"] = failed;
}
BENCHMARK(BM_KillTenThousandJobs)->Unit(benchmark::kMillisecond)->Iterations(zxbench::sized(3, 1));

}  // namespace

int main(int argc, char** argv) {
  return runWidgetBenchmarks(argc, argv);
}
