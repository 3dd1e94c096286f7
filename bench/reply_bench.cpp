// A job-list reply of 50k jobs as a tcp frame carries it, decoded and encoded, each part timed
// (thread CPU time) in the same iteration as zlib's own work on the same bytes, so that the
// ratio holds on a busy machine. The figures: unpack time / inflate time, pack time / deflate
// time, the heap a decoded reply holds, and the process's first reply apart.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "BenchMeasure.h"
#include "BenchSize.h"
#include "ZxCompress.h"
#include "ZxJob.h"
#include "ZxMessage.h"

namespace {

const int kJobs = zxbench::sized(50000, 500);
using zxbench::cpuSeconds;

double since(double start) {
  return cpuSeconds() - start;
}

// A reply as the supervisor would fill it: every job with its owner, names and a few settings.
void fill(ZxMessage& m) {
  auto* list = new ZxJobList;
  for (int i = 0; i < kJobs; ++i) {
    auto* j = new ZxJob;
    j->id(1000 + i);
    j->priority(50 + i % 50);
    j->user("render");
    j->domain("farm");
    j->name(ZxString("shot_") + ZxString(i % 700) + "_comp");
    j->cluster("/");
    j->range(ZxString("1-") + ZxString(100 + i % 400));
    j->kind("generic");
    list->append(j);
  }
  m.content(list);
}

double ms(double seconds, benchmark::State& state) {
  return seconds / static_cast<double>(state.iterations()) * 1e3;
}

// Frame inflate then unpack, as a client decodes a reply, against zlib inflating the same frame
// body into a ready buffer.
void BM_ReplyDecode(benchmark::State& state) {
  ZxMessage m(1);
  fill(m);
  m.pack();
  const int plain = m.packSize();
  int packed = 0;
  std::unique_ptr<char[]> body(ZxCompress::compact(packed, m.packContents(), plain));
  m.clear();
  m._clear();
  std::vector<Bytef> scratch(static_cast<size_t>(plain));
  // The process's first reply, apart: its records fault in fresh pages, which later replies
  // reuse.
  double firstUnpack = 0, firstInflate = 0;
  {
    auto t = cpuSeconds();
    uLongf n = static_cast<uLongf>(plain);
    uncompress(scratch.data(), &n, reinterpret_cast<const Bytef*>(body.get()),
               static_cast<uLong>(packed));
    firstInflate = since(t);
    std::unique_ptr<char[]> frame(ZxCompress::uncompact(plain, body.get(), packed));
    t = cpuSeconds();
    ZxMessage reply;
    reply.unpack(frame.get(), plain);
    firstUnpack = since(t);
  }
  double zlibInflate = 0, frameInflate = 0, unpack = 0, held = 0;
  for (auto _ : state) {
    auto t = cpuSeconds();
    uLongf n = static_cast<uLongf>(plain);
    uncompress(scratch.data(), &n, reinterpret_cast<const Bytef*>(body.get()),
               static_cast<uLong>(packed));
    zlibInflate += since(t);

    t = cpuSeconds();
    std::unique_ptr<char[]> frame(ZxCompress::uncompact(plain, body.get(), packed));
    const double inflated = since(t);
    const double heap = zxbench::heapBytes();
    t = cpuSeconds();
    ZxMessage reply;
    reply.unpack(frame.get(), plain);
    const double unpacked = since(t);
    held = std::max(held, zxbench::heapBytes() - heap);
    frameInflate += inflated;
    unpack += unpacked;
    state.SetIterationTime(inflated + unpacked);
    auto* jobs = static_cast<ZxJobList*>(reply.content());
    if (!jobs || jobs->length() != kJobs) state.SkipWithError("lost jobs");
  }
  state.counters["zlib_inflate_ms"] = ms(zlibInflate, state);
  state.counters["frame_inflate_ms"] = ms(frameInflate, state);
  state.counters["unpack_ms"] = ms(unpack, state);
  state.counters["unpack/inflate"] = unpack / zlibInflate;
  state.counters["first_unpack_ms"] = firstUnpack * 1e3;
  state.counters["first_unpack/inflate"] = firstUnpack / firstInflate;
  state.counters["frame_MiB"] = packed / 1048576.0;
  state.counters["packed_MiB"] = plain / 1048576.0;
  // The most heap a decoded reply held on top of its frame.
  state.counters["held_MiB"] = held / 1048576.0;
}
BENCHMARK(BM_ReplyDecode)->UseManualTime()->Unit(benchmark::kMillisecond);

// A polling client: the same list object cleared and decoding the same 50k-job list again, each
// round against zlib inflating the list's bytes into a ready buffer.
void BM_ListRedecode(benchmark::State& state) {
  ZxMessage m(1);
  fill(m);
  ZxPack& list = *m.content();
  list.pack();
  const std::vector<char> bytes(list.packContents(), list.packContents() + list.packSize());
  m.clear();
  int packed = 0;
  std::unique_ptr<char[]> body(
      ZxCompress::compact(packed, bytes.data(), static_cast<int>(bytes.size())));
  std::vector<Bytef> scratch(bytes.size());
  ZxJobList jobs;
  double zlibInflate = 0, unpack = 0;
  for (auto _ : state) {
    auto t = cpuSeconds();
    uLongf n = static_cast<uLongf>(scratch.size());
    uncompress(scratch.data(), &n, reinterpret_cast<const Bytef*>(body.get()),
               static_cast<uLong>(packed));
    zlibInflate += since(t);
    jobs.clear();
    t = cpuSeconds();
    jobs.unpack(bytes.data(), static_cast<int>(bytes.size()));
    const double unpacked = since(t);
    unpack += unpacked;
    state.SetIterationTime(unpacked);
    if (jobs.length() != kJobs) state.SkipWithError("lost jobs");
  }
  state.counters["zlib_inflate_ms"] = ms(zlibInflate, state);
  state.counters["unpack_ms"] = ms(unpack, state);
  state.counters["unpack/inflate"] = unpack / zlibInflate;
}
BENCHMARK(BM_ListRedecode)->UseManualTime()->Unit(benchmark::kMillisecond);

// Pack then frame deflate, as a server encodes the reply, against zlib deflating the packed
// bytes.
void BM_ReplyEncode(benchmark::State& state) {
  ZxMessage m(1);
  fill(m);
  m.pack();
  const std::vector<char> bytes(m.packContents(), m.packContents() + m.packSize());
  std::vector<Bytef> scratch(compressBound(static_cast<uLong>(bytes.size())));
  double zlibDeflate = 0, pack = 0, frameDeflate = 0;
  for (auto _ : state) {
    auto t = cpuSeconds();
    uLongf n = static_cast<uLongf>(scratch.size());
    compress(scratch.data(), &n, reinterpret_cast<const Bytef*>(bytes.data()),
             static_cast<uLong>(bytes.size()));
    zlibDeflate += since(t);

    t = cpuSeconds();
    m.pack();
    const double packed = since(t);
    t = cpuSeconds();
    int length = 0;
    std::unique_ptr<char[]> frame(ZxCompress::compact(length, m.packContents(), m.packSize()));
    const double deflated = since(t);
    pack += packed;
    frameDeflate += deflated;
    state.SetIterationTime(packed + deflated);
    if (!frame) state.SkipWithError("no frame");
  }
  state.counters["zlib_deflate_ms"] = ms(zlibDeflate, state);
  state.counters["frame_deflate_ms"] = ms(frameDeflate, state);
  state.counters["pack_ms"] = ms(pack, state);
  state.counters["pack/deflate"] = pack / zlibDeflate;
}
BENCHMARK(BM_ReplyEncode)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
