// Package trees with many children through the C node interface: pushing children one by one,
// writing the compact text and reading it back. Time per child should stay flat from 10k to 100k
// children.
#include <benchmark/benchmark.h>

#include <string>

#include "ZxPackageApi.h"

namespace {

_zx_package_pack* wide(int n) {
  _zx_package_pack* root = zx_package_new();
  zx_package_set_name(root, "frames");
  for (int i = 0; i < n; ++i) {
    _zx_package_pack* child = zx_package_new();
    zx_package_set_value(child, "frame.0001.exr");
    zx_package_list_push(root, child);
  }
  return root;
}

void BM_PackagePushChildren(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    _zx_package_pack* root = wide(n);
    benchmark::DoNotOptimize(root);
    state.PauseTiming();
    zx_package_destroy(root);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PackagePushChildren)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PackageCompactAndExpand(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  _zx_package_pack* root = wide(n);
  std::string text = zx_package_compact(root);
  for (auto _ : state) {
    _zx_package_pack* back = zx_package_expand(text.c_str());
    benchmark::DoNotOptimize(zx_package_compact(back));
    zx_package_destroy(back);
  }
  zx_package_destroy(root);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PackageCompactAndExpand)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
