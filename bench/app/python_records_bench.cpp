// A job's agenda as Python sees it: KilnJob.agenda() of a 100k-item job (a new KilnWork copy per
// item) against the farm module's conversion of the same agenda into dictionaries, as jobinfo
// makes them. Both run under the interpreter lock in the same iteration, each timed in thread
// CPU time, so the ratio agenda / dicts holds on a busy machine.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "BenchMeasure.h"
#include "BenchSize.h"
#include "ZxJob.h"
#include "farm/RecordConversion.h"
#include "type/KilnJob.h"
#include "type/MetaTypes.h"
#include "util/python/EbzModule.h"
#include "util/python/PythonLock.h"
#include "util/python/PythonQt.h"

// After the interpreter's headers, which put Qt's keyword "slots" aside.
#include "ZxPyRecordDicts.h"

namespace {

const int kItems = zxbench::sized(100000, 1000);
using zxbench::cpuSeconds;

// Frames as the supervisor reports them for a finished-in-part job.
std::unique_ptr<ZxJob> farmJob() {
  auto job = std::make_unique<ZxJob>();
  job->id(4711);
  job->name("shot_0100_render");
  for (int i = 0; i < kItems; ++i) {
    auto* work = new ZxWork;
    work->id(i);
    work->pid(4711);
    work->name(ZxString(1001 + i));
    work->host(ZxString("node") + ZxString(i % 400));
    work->status(ZxStatus(i % 3 ? ZxStatus::kComplete : ZxStatus::kPending));
    work->subid(i % 64);
    work->timestart(ZxTime(800000000 + i));
    work->timecomplete(ZxTime(800000100 + i));
    work->lastupdate(ZxTime(800000100 + i));
    work->timecumulative(100);
    job->agenda().append(work);
  }
  return job;
}

void BM_AgendaAgainstFarmDicts(benchmark::State& state) {
  const std::unique_ptr<ZxJob> source = farmJob();
  const std::shared_ptr<type::KilnJob> record = farm::zxJobToKilnJob(source.get());
  util::python::PythonLock lock;
  py::module_::import("_ebz");
  const py::object job = py::cast(record);
  double agenda = 0, dicts = 0;
  for (auto _ : state) {
    auto t = cpuSeconds();
    py::object works = job.attr("agenda")();
    const double copied = cpuSeconds() - t;
    t = cpuSeconds();
    py::object farm = py::reinterpret_steal<py::object>(_zx_py_job_dict(source.get()));
    dicts += cpuSeconds() - t;
    agenda += copied;
    state.SetIterationTime(copied);
    const size_t items = static_cast<size_t>(kItems);
    if (py::len(works) != items || py::len(farm["agenda"]) != items)
      state.SkipWithError("lost items");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["agenda_ms"] = agenda / n * 1e3;
  state.counters["dicts_ms"] = dicts / n * 1e3;
  state.counters["agenda/dicts"] = agenda / dicts;
}
BENCHMARK(BM_AgendaAgainstFarmDicts)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  PythonQt::init();
  type::registerMetaTypes();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
