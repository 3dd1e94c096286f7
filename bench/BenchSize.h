#pragma once

// The sizes the benchmarks measure at. ./kiln test runs every benchmark once with
// KILN_BENCH_SMOKE=1 (bench/smoke.py), and then each takes its small size: enough to show that
// it builds, starts and measures, at a cost a sanitized test run bears. Its figures mean nothing.
#include <cstdlib>
#include <cstring>

namespace zxbench {

inline bool smokeRun() {
  static const bool on = [] {
    const char* value = std::getenv("KILN_BENCH_SMOKE");
    return value && *value && std::strcmp(value, "0") != 0;
  }();
  return on;
}

// The measured size, or the smoke run's.
template <typename T>
T sized(T full, T smoke) {
  return smokeRun() ? smoke : full;
}

}  // namespace zxbench
