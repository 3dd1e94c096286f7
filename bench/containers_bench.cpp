// A million set and get calls on a string hash, and the string list sort on 100k strings in
// orders that are kind and unkind to a middle-pivot quicksort.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

#include "BenchSize.h"
#include "ZxStringHash.h"
#include "ZxStringList.h"

namespace {

const int kKeys = zxbench::sized(1000000, 10000);
const int kStrings = zxbench::sized(100000, 1000);

// Built on the first call and shared by the set and get benchmarks. Both call it before their
// timing loop, so making the strings is never timed.
const std::vector<ZxString>& keys() {
  static const std::vector<ZxString> k = [] {
    std::vector<ZxString> out;
    out.reserve(kKeys);
    for (int i = 0; i < kKeys; ++i) out.emplace_back(ZxString("frame.") + i + ".exr");
    return out;
  }();
  return k;
}

void BM_StringHashSet(benchmark::State& state) {
  const auto& k = keys();
  std::srand(1);
  for (auto _ : state) {
    auto* h = new ZxStringHash;
    // Each pass allocates a fresh copy of the key, and that allocation is part of the timed set.
    for (const ZxString& key : k) h->set(new ZxString(key), key);
    // Freeing a million entries is not part of a set, so the clock stops for it.
    state.PauseTiming();
    delete h;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_StringHashSet)->Unit(benchmark::kMillisecond);

void BM_StringHashGet(benchmark::State& state) {
  const auto& k = keys();
  std::srand(1);
  ZxStringHash h;
  for (const ZxString& key : k) h.set(new ZxString(key), key);
  std::vector<int> order(kKeys);
  std::iota(order.begin(), order.end(), 0);
  // Lookups in insertion order could profit from neighbouring memory; the fixed seed gives each
  // run the same shuffled order.
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  for (auto _ : state) {
    long found = 0;
    for (int i : order) found += h.get(k[i]) != nullptr;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_StringHashGet)->Unit(benchmark::kMillisecond);

// Every partition of the middle-pivot quicksort meets the smallest remaining element.
std::vector<int> middlePivotKiller(int n) {
  std::vector<int> slot(n), value(n);
  std::iota(slot.begin(), slot.end(), 0);
  for (int low = 0; low < n - 1; ++low) {
    int mid = low + (n - 1 - low) / 2;
    value[slot[mid]] = low;
    slot[mid] = slot[low];
  }
  value[slot[n - 1]] = n - 1;
  return value;
}

// Shape 0 has no case and stays ascending. The numbers must match the order of the labels in
// BM_StringListSort.
std::vector<int> input(int shape) {
  std::vector<int> v(kStrings);
  std::iota(v.begin(), v.end(), 0);
  switch (shape) {
    case 1:
      std::shuffle(v.begin(), v.end(), std::mt19937(5));
      break;
    case 2:
      std::fill(v.begin(), v.end(), 7);
      break;
    case 3:
      return middlePivotKiller(kStrings);
  }
  return v;
}

void BM_StringListSort(benchmark::State& state) {
  std::vector<ZxString> texts;
  for (int v : input(static_cast<int>(state.range(0)))) {
    char b[32];
    // Zero padding makes text order equal number order: without it "job10" would sort before
    // "job9".
    std::snprintf(b, sizeof b, "job%08d", v);
    texts.emplace_back(b);
  }
  for (auto _ : state) {
    state.PauseTiming();
    ZxStringList l;
    // The list is refilled on each pass because sorting changes it; a second sort would otherwise
    // meet sorted input whatever the shape.
    for (const ZxString& t : texts) l.append(new ZxString(t));
    state.ResumeTiming();
    l.sort();
    state.PauseTiming();
    l.clear();
    state.ResumeTiming();
  }
  static const char* names[] = {"sorted", "random", "all equal", "middle-pivot killer"};
  state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_StringListSort)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
