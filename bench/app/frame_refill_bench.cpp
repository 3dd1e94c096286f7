// Refilling the frame model with a 50k-item job from the simulated farm, as the job details do
// on the GUI thread: the time the thread is blocked, split into the farm request (transport and
// the supervisor's answer), the library's decode of the reply, the conversion into the
// application's job record and the model fill. Each part in wall time of the same iteration.

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchSize.h"
#include "ZxFilter.h"
#include "ZxQuery.h"
#include "app/LoopbackFarm.h"
#include "farm/RecordConversion.h"
#include "model/FrameModel.h"
#include "zxquery.h"

namespace {

const int items = zxbench::sized(50000, 500);

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// farmsim with one job of 50k items, a minute into its run: some items done, forty running,
// the rest pending.
struct Farm : kilnbench::LoopbackFarm {
  Farm() : LoopbackFarm(options()) {
    zxsettimeout(60000);
    ZxJobList jobs, added;
    auto* job = new ZxJob;
    job->name("shot_010_comp");
    job->cpus(40);
    for (int i = 1; i <= items; ++i) {
      auto* work = new ZxWork;
      work->name(ZxString(std::to_string(i).c_str()));
      job->agenda().append(work);
    }
    jobs.append(job);
    farm->submit(jobs, "farmsim", &added);
    id = added.length() ? added.get(0)->id() : -1;
    clock.advance(60000);
    farm->tick();
  }
  ~Farm() { zxsettimeout(0); }
  static farmsim::FarmOptions options() {
    farmsim::FarmOptions options;
    options.workers = 20;
    options.failRate = 0;
    return options;
  }

  int id = -1;
};

void BM_FrameModelRefill(benchmark::State& state) {
  Farm farm;
  if (!farm.started || farm.id < 0) return state.SkipWithError("farmsim did not start");
  ZxQuery query;
  query.filters().append(new ZxFilter("id", ZxString(std::to_string(farm.id).c_str())));
  model::FrameModel model;

  // The reply's bytes, decoded again in each iteration to split the decode from the request.
  std::vector<char> bytes;
  {
    ZxJobList first;
    zxjobinfo(query, first);
    if (first.length() != 1) return state.SkipWithError("the job did not come back");
    first.pack();
    bytes.assign(first.packContents(), first.packContents() + first.packSize());
  }

  double requestAndDecode = 0, decode = 0, conversion = 0, fill = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    ZxJobList reply;
    zxjobinfo(query, reply);
    requestAndDecode += secondsSince(start);

    start = std::chrono::steady_clock::now();
    {
      ZxJobList again;
      again.unpack(bytes.data(), static_cast<int>(bytes.size()));
    }
    decode += secondsSince(start);

    start = std::chrono::steady_clock::now();
    const std::shared_ptr<type::KilnJob> job =
        farm::zxJobToKilnJob(reply.length() ? reply.get(0) : nullptr);
    conversion += secondsSince(start);

    start = std::chrono::steady_clock::now();
    model.update(job);
    fill += secondsSince(start);
    if (model.rowCount() != items) state.SkipWithError("rows missing");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["request_ms"] = (requestAndDecode - decode) / n * 1e3;
  state.counters["decode_ms"] = decode / n * 1e3;
  state.counters["conversion_ms"] = conversion / n * 1e3;
  state.counters["fill_ms"] = fill / n * 1e3;
  state.counters["blocked_ms"] = (requestAndDecode + conversion + fill) / n * 1e3;
  state.counters["paths"] = static_cast<double>(model.framePaths().size());
}

}  // namespace

BENCHMARK(BM_FrameModelRefill)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
