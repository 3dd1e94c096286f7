// Sectioned configuration files whose references fan out: each value names the one before it
// twice, thirty levels deep. Unbounded, the last value would be a gigabyte (unqualified) or
// take 2^30 lookups (qualified, resolved before what it names); the expansion caps end both.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "ZxConfigFile.h"

namespace {

constexpr int kLevels = 30;

// One section, each option doubling the one before: "a1 = $a0$a0" ...
std::string doublingOptions() {
  std::string text = "[s]\na0 = xx\n";
  for (int i = 1; i <= kLevels; ++i)
    text += "a" + std::to_string(i) + " = $a" + std::to_string(i - 1) + "$a" +
            std::to_string(i - 1) + "\n";
  return text;
}

// A section per level, each naming the one before twice; later sections resolve first.
std::string doublingSections() {
  std::string text = "[s0]\nv = xx\n";
  for (int i = 1; i <= kLevels; ++i) {
    const std::string prev = "${s" + std::to_string(i - 1) + ".v}";
    text += "[s" + std::to_string(i) + "]\nv = " + prev + prev + "\n";
  }
  return text;
}

// Reads the text once per iteration; the caps' warnings go to /dev/null meanwhile.
void read(benchmark::State& state, const std::string& text) {
  const ZxString zs(text.data(), static_cast<int>(text.size()));
  const int err = dup(2);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 2);
  for (auto _ : state) {
    ZxConfigFile f;
    f.parse(zs);
    benchmark::DoNotOptimize(f.config("s"));
  }
  dup2(err, 2);
  close(err);
  close(null);
}

void BM_ConfigDoublingOptions(benchmark::State& state) {
  read(state, doublingOptions());
}

void BM_ConfigDoublingSections(benchmark::State& state) {
  read(state, doublingSections());
}

}  // namespace

BENCHMARK(BM_ConfigDoublingOptions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConfigDoublingSections)->Unit(benchmark::kMillisecond);
