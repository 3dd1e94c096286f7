// Conversion of farm records into the application's records against the library's own decode
// of the same reply: a 50k-job list and a 5000-worker list, each part timed (thread CPU time)
// in the same iteration, so the ratio convert / decode holds on a busy machine.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <vector>

#include "BenchMeasure.h"
#include "BenchSize.h"
#include "ZxHostList.h"
#include "ZxJob.h"
#include "farm/RecordConversion.h"
#include "platform/LocalTimeZone.h"

namespace {

const int kJobs = zxbench::sized(50000, 500);
const int kWorkers = zxbench::sized(5000, 50);
using zxbench::cpuSeconds;

// Jobs as a list query returns them: owner, names, settings, times and tallies.
ZxJobList* jobReply() {
  auto* list = new ZxJobList;
  for (int i = 0; i < kJobs; ++i) {
    auto* j = new ZxJob;
    j->id(1000 + i);
    j->priority(50 + i % 50);
    j->user("render");
    // Names, shots and ranges repeat with different periods: job 700 is again shot_0_comp, but
    // with shot sh100 and range 1-400.
    j->name(ZxString("shot_") + ZxString(i % 700) + "_comp");
    j->label("comp");
    j->cluster("/");
    j->range(ZxString("1-") + ZxString(100 + i % 400));
    j->prototype("cmdrange");
    j->prod_show("show");
    j->prod_shot(ZxString("sh") + ZxString(i % 300));
    j->reservations("host.processors=1");
    // Jobs 0, 3, 6 and so on are running, the others complete; the tallies below are the same for
    // both.
    j->status(ZxStatus(i % 3 ? ZxStatus::kComplete : ZxStatus::kRunning));
    j->timesubmit(ZxTime(800000000 + i));
    // Every fifth job has a start time of 0, so the conversion meets that value too; the others
    // start 100 after their submission.
    j->timestart(ZxTime(i % 5 ? 800000100 + i : 0));
    j->lastupdate(ZxTime(800000200 + i));
    // The tallies add up to this number: 60 + 2 + 38 = 100.
    j->todo(100);
    j->todotally().complete(60);
    j->todotally().running(2);
    j->todotally().pending(38);
    list->append(j);
  }
  return list;
}

ZxHostList* workerReply() {
  auto* list = new ZxHostList;
  for (int i = 0; i < kWorkers; ++i) {
    auto* h = new ZxHost;
    h->name(ZxString("node") + ZxString(i));
    h->address(ZxAddress(0x0A000000 + i));
    h->state(ZxState(1));
    // The first number runs from 0 to 8: worker 4999 gets 4/8, as 4999 % 9 = 4.
    h->resources(ZxString("host.processors=") + ZxString(i % 9) +
                 "/8,host.memory=4096/65536,host.cores=2/16");
    h->properties("host.os=linux,host.kiln_version=8.1-0,host.kiln_class=render");
    h->jobtypes("cmdline,cmdrange,maya");
    h->groups("render");
    h->cluster("/farm");
    h->lastupdate(ZxTime(800000000 + i));
    list->append(h);
  }
  return list;
}

// Packs the made list once, then in each pass unpacks those bytes into a fresh list and converts
// it, timing the two apart. What convert returns needs a size() to compare with the list's length.
template <typename List, typename Convert>
void measure(benchmark::State& state, List* (*make)(), Convert convert) {
  std::unique_ptr<List> source(make());
  source->pack();
  // Copied so that the bytes outlast the source, which is dropped before the timings start.
  const std::vector<char> bytes(source->packContents(),
                                source->packContents() + source->packSize());
  source.reset();
  double decode = 0, conversion = 0;
  for (auto _ : state) {
    List list;
    auto t = cpuSeconds();
    list.unpack(bytes.data(), static_cast<int>(bytes.size()));
    decode += cpuSeconds() - t;
    t = cpuSeconds();
    auto records = convert(list);
    // Read before the check; the records and the list are destroyed at the end of the pass, so
    // freeing them counts in neither sum.
    const double converted = cpuSeconds() - t;
    conversion += converted;
    // With UseManualTime this makes the conversion alone the reported time; the decode shows only
    // in the counters.
    state.SetIterationTime(converted);
    if (records.size() != static_cast<qsizetype>(list.length()))
      state.SkipWithError("lost records");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["decode_ms"] = decode / n * 1e3;
  state.counters["convert_ms"] = conversion / n * 1e3;
  // Taken from the sums, as the pass count cancels out: 0.3 s of conversion over 0.2 s of decode
  // gives 1.5.
  state.counters["convert/decode"] = conversion / decode;
}

void BM_JobReplyConversion(benchmark::State& state) {
  measure(state, jobReply, [](const ZxJobList& list) {
    QList<std::shared_ptr<type::KilnJob>> jobs;
    // Room for all records up front, so the timing holds no regrowth of the list.
    jobs.reserve(list.length());
    for (int i = 0; i < list.length(); ++i) jobs.append(farm::zxJobToKilnJob(list.get(i)));
    return jobs;
  });
}
BENCHMARK(BM_JobReplyConversion)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WorkerReplyConversion(benchmark::State& state) {
  // List is deduced from workerReply, so the lambda has to take that same list type.
  measure(state, workerReply, [](const ZxHostList& list) {
    QList<std::shared_ptr<type::KilnWorker>> workers;
    workers.reserve(list.length());
    for (int i = 0; i < list.length(); ++i) workers.append(farm::zxHostToKilnWorker(list.get(i)));
    return workers;
  });
}
BENCHMARK(BM_WorkerReplyConversion)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Local times as the application makes them: it names the zone file before it starts.
  platform::pinLocalTimeZone();
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
