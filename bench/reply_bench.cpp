// A job-list reply of 50k jobs as a tcp frame carries it, decoded and encoded, each part timed
// in the same iteration as zlib's own work on the same bytes, so that the ratio holds on a busy
// machine. The figures: unpack time / inflate time, and pack time / deflate time.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <memory>
#include <vector>

#include "ZxCompress.h"
#include "ZxJob.h"
#include "ZxMessage.h"

namespace {

constexpr int kJobs = 50000;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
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
  double zlibInflate = 0, frameInflate = 0, unpack = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    uLongf n = static_cast<uLongf>(plain);
    uncompress(scratch.data(), &n, reinterpret_cast<const Bytef*>(body.get()),
               static_cast<uLong>(packed));
    zlibInflate += since(t);

    t = Clock::now();
    std::unique_ptr<char[]> frame(ZxCompress::uncompact(plain, body.get(), packed));
    const double inflated = since(t);
    t = Clock::now();
    ZxMessage reply;
    reply.unpack(frame.get(), plain);
    const double unpacked = since(t);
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
  state.counters["frame_MiB"] = packed / 1048576.0;
  state.counters["packed_MiB"] = plain / 1048576.0;
}
BENCHMARK(BM_ReplyDecode)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    auto t = Clock::now();
    uLongf n = static_cast<uLongf>(scratch.size());
    compress(scratch.data(), &n, reinterpret_cast<const Bytef*>(bytes.data()),
             static_cast<uLong>(bytes.size()));
    zlibDeflate += since(t);

    t = Clock::now();
    m.pack();
    const double packed = since(t);
    t = Clock::now();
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
