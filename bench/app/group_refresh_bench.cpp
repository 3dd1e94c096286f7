// Refreshing the 2000 jobs of one process group from the simulated farm (the main window's 46
// job fields): one query per job beside one query for the whole group.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

// The farm names a field after a word Qt takes as a keyword.
#pragma push_macro("slots")
#undef slots
#include "Farm.h"
#include "FarmServer.h"
#pragma pop_macro("slots")
#include "FarmsimMainWindow.h"
#include "ZxSeams.h"
#include "zxsettings.h"

namespace {

constexpr int groupSize = 2000;

// farmsim on free loopback ports holding one group of 2000 jobs; a private defaults root so the
// real "/etc/zx.conf" is never read.
struct Farm {
  Farm() {
    char folder[] = "/tmp/kiln_group_refresh_bench_XXXXXX";
    root = mkdtemp(folder) ? folder : "";
    zxseam::setDefaultsRoot(root.c_str());
    farmsim::FarmOptions options;
    options.workers = 2;
    farm = std::make_unique<farmsim::Farm>(options, clock);
    farmsim::ServerOptions serverOptions;
    serverOptions.port = serverOptions.subPort = serverOptions.workerPort = 0;
    serverOptions.autoTick = false;
    server = std::make_unique<farmsim::FarmServer>(*farm, serverOptions);
    std::string error;
    started = server->start(error);
    zxseam::setPorts(server->port(), server->subPort(), server->workerPort(0));
    zxsetsupervisor("127.0.0.1");
    ZxJobList jobs;
    for (int i = 0; i < groupSize; ++i) {
      auto* job = new ZxJob;
      job->name(ZxString(("shot " + std::to_string(i)).c_str()));
      job->pgrp(1);
      job->label(ZxString(("step" + std::to_string(i)).c_str()));
      auto* callback = new ZxCallback;
      callback->triggers(ZxString(("done-job-" + std::to_string(i > 0 ? i : 1)).c_str()));
      job->callbacks().append(callback);
      jobs.append(job);
    }
    farm->submit(jobs, "farmsim", nullptr);
  }
  ~Farm() {
    server->stop();
    zxsetsupervisor(ZxString());
    zxseam::resetClientSeams();
    zxseam::setDefaultsRoot(ZxString());
    if (!root.empty()) rmdir((root + "/tmp").c_str()), rmdir(root.c_str());
  }
  QList<std::shared_ptr<type::KilnJob>> group() const {
    QList<std::shared_ptr<type::KilnJob>> jobs;
    for (int id = 1; id <= groupSize; ++id) {
      auto job = std::make_shared<type::KilnJob>();
      job->id = id;
      jobs.append(job);
    }
    return jobs;
  }

  std::string root;
  farmsim::ManualClock clock;
  std::unique_ptr<farmsim::Farm> farm;
  std::unique_ptr<farmsim::FarmServer> server;
  bool started = false;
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
  if (jobs.last()->callbacks.size() != 1) state.SkipWithError("the records were not refreshed");
  state.counters["requests"] = double(window.requests) / double(state.iterations());
  state.SetLabel(perJob ? "one query per job" : "one query for the group");
}

}  // namespace

BENCHMARK(BM_GroupRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
