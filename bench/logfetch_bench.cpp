// Fetching a job log from the supervisor in chunks: the time per megabyte must stay flat as the
// log grows (each chunk is merged into the caller's log in constant time and appended with a
// geometric buffer). The stand-in on 127.0.0.1 serves 1,024,000-byte slices of a generated log.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "../tests/support/ZxLogSlices.h"
#include "../tests/support/ZxSupervisorStandIn.h"
#include "BenchSize.h"
#include "ZxJobId.h"
#include "ZxSeams.h"
#include "zxquery.h"
#include "zxsettings.h"

namespace {

// A private defaults root so the real "/etc/zx.conf" is never read.
struct Farm {
  Farm() {
    char tmpl[] = "/tmp/zx_logfetch_bench_XXXXXX";
    root = mkdtemp(tmpl) ? tmpl : "";
    zxseam::setDefaultsRoot(root.c_str());
    zxseam::setPorts(supe.port(), 0, 0);
    zxsetsupervisor("127.0.0.1");
    zxsetclientlogpath("USE_SUPERVISOR");
  }
  ~Farm() {
    supe.stop();
    zxseam::resetClientSeams();
    zxseam::setDefaultsRoot(ZxString());
    if (!root.empty()) rmdir(root.c_str());
  }
  std::string root;
  zxtest::SupervisorStandIn supe;
};

void BM_StdoutFetch(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0)) << 20;
  Farm farm;
  std::string block(1024000, 'x');
  for (size_t i = 0; i < block.size(); i += 80) block[i] = '\n';
  zxtest::LogSource log{7, 1, [size, block](int pos, int len) {
                          int n = std::min(len, size - pos);
                          if (n <= 0) return std::string();
                          return block.substr(0, static_cast<size_t>(n));
                        }};
  farm.supe.on(104, zxtest::logSlices({log}));
  for (auto _ : state) {
    ZxCommand command;
    command.jobids().append(new ZxJobId(7));
    ZxLogList out;
    if (!zxstdout(command, out) || out.length() != 1 || out.get(0)->data().length() != size) {
      state.SkipWithError("fetch failed");
      break;
    }
    benchmark::DoNotOptimize(out.get(0)->data().value());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
  state.counters["chunks"] = (size + 1023999) / 1024000 + 1;
}

}  // namespace

BENCHMARK(BM_StdoutFetch)
    ->Arg(zxbench::sized(25, 1))
    ->Arg(zxbench::sized(50, 2))
    ->Arg(zxbench::sized(100, 3))
    ->Arg(zxbench::sized(200, 4))
    ->Unit(benchmark::kMillisecond);
