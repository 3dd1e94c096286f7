// Packs and unpacks a farm-sized job-list reply (50k default-filled jobs) and one job with a 100k
// item agenda. Peak memory is the resident high-water mark of the process during the benchmark,
// reset before each one, so it includes the records being built and the packed bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "BenchSize.h"
#include "ZxJob.h"

namespace {

const int kJobs = zxbench::sized(50000, 1000);
const int kItems = zxbench::sized(100000, 1000);

void resetPeak() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

// Resident high-water mark in MiB; 0 where /proc is not there.
double peakMiB() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0) std::sscanf(line + 6, "%ld", &kb);
  std::fclose(f);
  return kb / 1024.0;
}

void fillList(ZxJobList& list) {
  for (int i = 0; i < kJobs; ++i) {
    ZxJob* j = new ZxJob;
    j->id(1000 + i);
    list.append(j);
  }
}

void fillAgenda(ZxJob& job) {
  for (int i = 0; i < kItems; ++i) {
    ZxWork* w = new ZxWork;
    w->name(ZxString(i));
    job.agenda().append(w);
  }
}

void BM_JobListPack(benchmark::State& state) {
  resetPeak();
  ZxJobList list;
  fillList(list);
  for (auto _ : state) {
    list.pack();
    benchmark::DoNotOptimize(list.packContents());
  }
  state.counters["bytes_MiB"] = list.packSize() / 1048576.0;
  state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_JobListPack)->Unit(benchmark::kMillisecond);

void BM_JobListUnpack(benchmark::State& state) {
  ZxJobList list;
  fillList(list);
  list.pack();
  ZxString bytes(list.packContents(), list.packSize());
  list.clear();
  list._clear();
  resetPeak();
  for (auto _ : state) {
    ZxJobList back;
    back.unpack(bytes.value(), bytes.length());
    if (back.length() != kJobs) state.SkipWithError("lost jobs");
  }
  state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_JobListUnpack)->Unit(benchmark::kMillisecond);

void BM_JobAgendaPack(benchmark::State& state) {
  resetPeak();
  ZxJob job;
  fillAgenda(job);
  for (auto _ : state) {
    job.pack();
    benchmark::DoNotOptimize(job.packContents());
  }
  state.counters["bytes_MiB"] = job.packSize() / 1048576.0;
  state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_JobAgendaPack)->Unit(benchmark::kMillisecond);

void BM_JobAgendaUnpack(benchmark::State& state) {
  ZxJob job;
  fillAgenda(job);
  job.pack();
  ZxString bytes(job.packContents(), job.packSize());
  job.agenda().clear();
  job._clear();
  resetPeak();
  for (auto _ : state) {
    ZxJob back;
    back.unpack(bytes.value(), bytes.length());
    if (back.agenda().length() != kItems) state.SkipWithError("lost items");
  }
  state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_JobAgendaUnpack)->Unit(benchmark::kMillisecond);

}  // namespace
