#pragma once

// Measures shared by the benchmarks: the calling thread's CPU time, which a busy machine
// inflates less than the wall clock, and the heap bytes in use.
#include <malloc.h>
#include <time.h>

#include "ZxBlocks.h"

namespace zxbench {

inline double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Bytes of the C heap in use, in the arena and in blocks mapped apart, less the idle record
// blocks the library keeps for the next decoding: what records and buffers really hold.
inline double heapBytes() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks) + static_cast<double>(m.hblkhd) -
         static_cast<double>(ZxBlocks::idleBytes());
}

}  // namespace zxbench
