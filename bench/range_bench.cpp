// Frame ranges of one million frames: reading range text, appending values one by one,
// sorting, the compact text form and chunking.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "BenchSize.h"
#include "ZxRange.h"

namespace {

const int kFrames = zxbench::sized(1000000, 10000);

// Every frame of 1..1.2M except each sixth one, shuffled: runs broken often enough that the
// compact form and the chunks have many parts.
std::vector<int> frames() {
  std::vector<int> v;
  // Counts accepted frames, not f. Five of every six numbers pass, so 10 frames would be 1-5 and
  // 7-11, and 1,000,000 frames end at 1,199,999 in 200,000 runs.
  for (int f = 1; static_cast<int>(v.size()) < kFrames; ++f)
    if (f % 6 != 0) v.push_back(f);
  // The fixed seed repeats the same order on each run, which keeps results comparable.
  std::shuffle(v.begin(), v.end(), std::mt19937(42));
  return v;
}

// Clears first because callers reuse one range across rounds; without that it would grow by
// kFrames each time.
void fill(ZxRange& r, const std::vector<int>& v) {
  r.clear();
  for (int f : v) r.add(f);
}

void BM_AddText(benchmark::State& state) {
  const ZxString text = "1-" + ZxString(kFrames);
  for (auto _ : state) {
    ZxRange r(text);
    // Indexes start at 0, so this reads the last frame of the text.
    benchmark::DoNotOptimize(r.get(kFrames - 1));
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_AddValues(benchmark::State& state) {
  const std::vector<int> v = frames();
  for (auto _ : state) {
    ZxRange r;
    for (int f : v) r.add(f);
    benchmark::DoNotOptimize(r.length());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

// Sorting changes r, so each round refills it with the shuffled values while the clock is stopped.
// Otherwise later rounds would sort input that is already in order.
void BM_Sort(benchmark::State& state) {
  const std::vector<int> v = frames();
  ZxRange r;
  for (auto _ : state) {
    state.PauseTiming();
    fill(r, v);
    state.ResumeTiming();
    r.sort();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_Value(benchmark::State& state) {
  const std::vector<int> v = frames();
  ZxRange r;
  for (auto _ : state) {
    state.PauseTiming();
    fill(r, v);
    state.ResumeTiming();
    ZxString text = r.value();
    benchmark::DoNotOptimize(text.length());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_Chunk(benchmark::State& state) {
  const std::vector<int> v = frames();
  ZxRange r;
  for (auto _ : state) {
    state.PauseTiming();
    fill(r, v);
    state.ResumeTiming();
    // Created after the clock resumes, so filling and destroying the list are part of the time.
    ZxStringList chunks;
    r.chunk(static_cast<int>(state.range(0)), chunks);
    benchmark::DoNotOptimize(chunks.length());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

// Counterpart of BM_Chunk with one unbroken run. The range is built once, before the loop, and is
// not refilled between rounds.
void BM_ChunkContiguous(benchmark::State& state) {
  ZxRange r("1-" + ZxString(kFrames));
  for (auto _ : state) {
    ZxStringList chunks;
    r.chunk(static_cast<int>(state.range(0)), chunks);
    benchmark::DoNotOptimize(chunks.length());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

}  // namespace

BENCHMARK(BM_AddText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Value)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chunk)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkContiguous)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
