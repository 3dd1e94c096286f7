// Decodes the reply to a worker query on a large farm: 5000 workers with 30 properties each,
// every worker's version derived again from its properties. The decoding is timed (thread CPU
// time) in the same iteration as zlib inflating the same bytes, so that the ratio holds on a
// busy machine.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchMeasure.h"
#include "ZxCompress.h"
#include "ZxHostList.h"

namespace {

// Packs a list of made-up workers and returns a copy of the bytes, which outlives the local list.
// The length is passed explicitly because packed data may contain zero bytes.
std::string hostListBytes(int hosts, int properties) {
  ZxHostList list;
  for (int i = 0; i < hosts; ++i) {
    auto* h = new ZxHost;
    h->name(ZxString("render") += i);
    h->cluster("/farm/lighting");
    h->resources("host.processors=0/16,host.memory=0/65536");
    h->groups("render,linux");
    h->address(ZxAddress("10.0.12.34"));
    h->macaddress(ZxMacAddress("00:1b:63:0a:0b:0c"));
    // This is the first property, so the loop starts at 1: 30 properties are the version and
    // host.p1 to host.p29. The leading 7 is what the decode benchmark expects from majorver().
    ZxString props("host.kiln_version=7.5-1");
    for (int p = 1; p < properties; ++p) {
      props += ",host.p";
      props += p;
      props += "=value";
      props += p;
    }
    h->properties(props);
    list.append(h);
  }
  list.pack();
  return std::string(list.packContents(), static_cast<size_t>(list.packSize()));
}

void BM_DecodeHostList(benchmark::State& state) {
  using zxbench::cpuSeconds;
  const int hosts = static_cast<int>(state.range(0));
  const std::string bytes = hostListBytes(hosts, 30);
  const int plain = static_cast<int>(bytes.size());
  int packed = 0;
  // Compressed once, before the loop; compact also sets packed to the compressed size, which
  // uncompress needs.
  std::unique_ptr<char[]> body(ZxCompress::compact(packed, bytes.data(), plain));
  std::vector<Bytef> scratch(bytes.size());
  double zlibInflate = 0, unpack = 0;
  for (auto _ : state) {
    double t = cpuSeconds();
    // uncompress takes the buffer's capacity in n and overwrites it with the length written, so it
    // is set again on each pass.
    uLongf n = static_cast<uLongf>(plain);
    uncompress(scratch.data(), &n, reinterpret_cast<const Bytef*>(body.get()),
               static_cast<uLong>(packed));
    zlibInflate += cpuSeconds() - t;
    t = cpuSeconds();
    ZxHostList list;
    int rc = list.unpack(bytes.data(), plain);
    // The clock is read before the checks and before the list is destroyed, so unpack covers
    // construction and decoding only.
    unpack += cpuSeconds() - t;
    // Checks the result code, the count and a version derived from the properties, so a decode
    // that stops early can't pass as a fast one.
    if (rc != ZxPack::kDecoded || list.length() != hosts || list.get(0)->majorver() != 7)
      state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(list);
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(bytes.size());
  // This rate is over the benchmark's own time, which spans the inflating as well as the decoding;
  // unpack_ms is the decoding alone.
  state.counters["hosts/s"] =
      benchmark::Counter(static_cast<double>(hosts), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["zlib_inflate_ms"] = zlibInflate / rounds * 1e3;
  state.counters["unpack_ms"] = unpack / rounds * 1e3;
  // Both sums cover the same passes, so the pass count cancels out.
  state.counters["unpack/inflate"] = unpack / zlibInflate;
}
BENCHMARK(BM_DecodeHostList)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_EncodeHostList(benchmark::State& state) {
  const std::string bytes = hostListBytes(static_cast<int>(state.range(0)), 30);
  ZxHostList list;
  // The list to encode comes from decoding, outside the timing; each pass then packs that same
  // list again.
  list.unpack(bytes.data(), static_cast<int>(bytes.size()));
  for (auto _ : state) {
    list.pack();
    benchmark::DoNotOptimize(list.packContents());
  }
}
BENCHMARK(BM_EncodeHostList)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
