// Refreshing the 2000 jobs of one process group from the simulated farm (the main window's 46
// job fields): one query per job beside one query for the whole group.

#include <benchmark/benchmark.h>

#include "BenchSize.h"
#include "FarmsimMainWindow.h"
#include "app/LoopbackFarm.h"

namespace {

const int groupSize = zxbench::sized(2000, 20);

// farmsim holding one group of 2000 jobs.
struct Farm : kilnbench::LoopbackFarm {
  Farm() : LoopbackFarm(options()) {
    ZxJobList jobs;
    for (int i = 0; i < groupSize; ++i) {
      auto* job = new ZxJob;
      job->name(ZxString(("shot " + std::to_string(i)).c_str()));
      // Every job carries the same process group, which makes the whole farm one group to refresh.
      job->pgrp(1);
      job->label(ZxString(("step" + std::to_string(i)).c_str()));
      auto* callback = new ZxCallback;
      // Job 0 borrows number 1, because "done-job-0" would name no job: i = 0 and i = 1 both give
      // "done-job-1".
      callback->triggers(ZxString(("done-job-" + std::to_string(i > 0 ? i : 1)).c_str()));
      job->callbacks().append(callback);
      jobs.append(job);
    }
    farm->submit(jobs, "farmsim", nullptr);
  }
  static farmsim::FarmOptions options() {
    farmsim::FarmOptions options;
    options.workers = 2;
    return options;
  }
  // Builds records holding nothing but an id, counting from 1 as a fresh farm numbers its jobs.
  // Their callback lists start empty, so a callback found later must have come from a refresh.
  QList<std::shared_ptr<type::KilnJob>> group() const {
    QList<std::shared_ptr<type::KilnJob>> jobs;
    for (int id = 1; id <= groupSize; ++id) {
      auto job = std::make_shared<type::KilnJob>();
      job->id = id;
      jobs.append(job);
    }
    return jobs;
  }
};

void BM_GroupRefresh(benchmark::State& state) {
  Farm farm;
  if (!farm.started) return state.SkipWithError("farmsim did not start");
  const bool perJob = state.range(0) == 0;
  kilntest::FarmsimMainWindow window;
  const auto jobs = farm.group();
  for (auto _ : state) {
    if (perJob) {
      for (const auto& job : jobs) window.refreshJob(job, true);
    } else {
      window.refreshJobs(jobs);
    }
  }
  // Each job was submitted with exactly one callback, so a count of one on the last record shows
  // that the refresh reached the end of the group.
  if (jobs.last()->callbacks.size() != 1) state.SkipWithError("the records were not refreshed");
  // The window's count runs over all passes, hence the division to get requests per pass.
  state.counters["requests"] = double(window.requests) / double(state.iterations());
  state.SetLabel(perJob ? "one query per job" : "one query for the group");
}

}  // namespace

BENCHMARK(BM_GroupRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
