// How long one modification blocks the GUI thread: the form's changed parameters written into
// the request and the modify request to farmsim on loopback, for one job and for 500 jobs, and
// against a supervisor that refuses the connection. A supervisor that takes the connection and
// never answers holds the thread for the client time-out, reported as timeout_ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <memory>

#include "app/LoopbackFarm.h"
#include "app/OwnSettings.h"
#include "plugin/Argument.h"
#include "plugin/pack/util/ModifyJob.h"
#include "ui/dialog/Prompter.h"
#include "zxsettings.h"

namespace {

class CountingPrompter : public ui::dialog::Prompter {
 public:
  void warning(QWidget*, const QString&, const QString&) override { ++warnings; }
  int warnings = 0;
};

farmsim::FarmOptions farmOptions() {
  farmsim::FarmOptions options;
  options.workers = 4;
  options.slots = 2;
  options.failRate = 0;
  return options;
}

// The standard page with five changed parameters, as the modify-jobs panel leaves it.
plugin::Argument::PageMap changedPages() {
  const struct {
    const char* name;
    const char* type;
    const char* text;
  } changed[] = {{"Priority", "int", "500"},
                 {"Hosts", "string", "sim-w01,sim-w02"},
                 {"Show", "string", "the show"},
                 {"Retries", "int", "4"},
                 {"Environment Variables", "table", "{'A': '1', 'B': '2', 'SCENE': 'x'}"}};
  plugin::Argument::ArgumentMap page;
  for (const auto& c : changed) {
    auto argument = std::make_shared<plugin::Argument>(
        c.name, QStringLiteral("bench/%1").arg(c.name),
        QVariantMap{{QStringLiteral("type"), QString::fromLatin1(c.type)},
                    {QStringLiteral("max"), 100000}});
    argument->configure();
    argument->setModifyMode();
    argument->setStringValue(QString::fromLatin1(c.text), true);
    argument->changed(true);
    page.insert(c.name, argument);
  }
  plugin::Argument::PageMap pages;
  pages.insert(QStringLiteral("Kiln Basics"), page);
  return pages;
}

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void modifyJobs(benchmark::State& state, int jobs, bool reachable) {
  kilnbench::LoopbackFarm farm(farmOptions());
  if (!farm.started) {
    state.SkipWithError("farmsim did not start");
    return;
  }
  zxsettimeout(5000);
  QStringList ids;
  {
    ZxJobList list;
    for (int i = 0; i < jobs; ++i) {
      auto* job = new ZxJob;
      job->name(ZxString("bench"));
      list.append(job);
    }
    ZxJobList added;
    farm.farm->submit(list, ZxString("bench"), &added);
    for (int i = 0; i < added.length(); ++i) ids << QString::number(added.get(i)->id());
  }
  if (!reachable) farm.server->stop();
  const plugin::Argument::PageMap pages = changedPages();
  CountingPrompter prompter;
  ui::dialog::ScopedPrompter scoped(prompter);
  double blockedMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    plugin::pack::util::modifyJobs(ids, pages, nullptr);
    blockedMs += msSince(start);
  }
  state.counters["blocked_ms"] = blockedMs / double(state.iterations());
  state.counters["failure_boxes"] = prompter.warnings;
  state.counters["timeout_ms"] = zxgettimeout();
  zxsettimeout(0);
}

void BM_ModifyOneJob(benchmark::State& state) {
  modifyJobs(state, 1, true);
}
BENCHMARK(BM_ModifyOneJob)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Modify500Jobs(benchmark::State& state) {
  modifyJobs(state, 500, true);
}
BENCHMARK(BM_Modify500Jobs)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ModifyRefused(benchmark::State& state) {
  modifyJobs(state, 1, false);
}
BENCHMARK(BM_ModifyRefused)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return runWidgetBenchmarks(argc, argv);
}
