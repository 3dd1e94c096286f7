#pragma once

// Watches the blocks of operator new: counts the bytes held and their peak, and, while armed,
// looks into every block handed back and counts those that still hold one of the watched byte
// strings; on demand it fails the next allocation of a thread, as running out of memory would.
// Including this replaces the allocation functions of the whole binary: only a test binary of
// its own includes it, from one file; its other files define ZXHEAP_ELSEWHERE first.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace zxheap {

inline constexpr size_t kHeader = 16;
inline constexpr int kMaxNeedles = 8;

struct Needle {
  char bytes[64];
  size_t length;
};

inline Needle g_needles[kMaxNeedles];
inline int g_needleCount = 0;
inline bool g_armed = false;
inline int g_leaks = 0;    // freed blocks that held a needle
inline int g_scanned = 0;  // freed blocks looked into

// Bytes held in blocks of operator new, and the most held since the last resetPeak().
inline std::atomic<long long> g_held{0};
inline std::atomic<long long> g_peak{0};

// The calling thread's next allocation throws std::bad_alloc; the ones after it succeed.
inline thread_local bool t_failNext = false;

inline void resetPeak() {
  g_peak = g_held.load();
}

inline void failNextAllocation() {
  t_failNext = true;
}

inline void* allocate(size_t n) {
  if (t_failNext) {
    t_failNext = false;
    throw std::bad_alloc();
  }
  char* p = static_cast<char*>(std::malloc(n + kHeader));
  if (!p) throw std::bad_alloc();
  std::memcpy(p, &n, sizeof n);
  const long long held = g_held += static_cast<long long>(n);
  long long peak = g_peak.load();
  while (held > peak && !g_peak.compare_exchange_weak(peak, held)) {
  }
  return p + kHeader;
}

inline void release(void* q) noexcept {
  if (!q) return;
  char* p = static_cast<char*>(q) - kHeader;
  size_t n;
  std::memcpy(&n, p, sizeof n);
  g_held -= static_cast<long long>(n);
  if (g_armed) {
    ++g_scanned;
    for (int i = 0; i < g_needleCount; ++i)
      if (memmem(q, n, g_needles[i].bytes, g_needles[i].length)) ++g_leaks;
  }
  std::free(p);
}

inline void clearNeedles() {
  g_needleCount = 0;
}

inline void addNeedle(const std::string& s) {
  ASSERT_LT(g_needleCount, kMaxNeedles);
  ASSERT_LE(s.size(), sizeof g_needles[0].bytes);
  std::memcpy(g_needles[g_needleCount].bytes, s.data(), s.size());
  g_needles[g_needleCount++].length = s.size();
}

inline void arm(bool reset = true) {
  if (reset) g_leaks = g_scanned = 0;
  g_armed = true;
}

inline void disarm() {
  g_armed = false;
}

}  // namespace zxheap

#ifndef ZXHEAP_ELSEWHERE
void* operator new(size_t n) {
  return zxheap::allocate(n);
}
void* operator new[](size_t n) {
  return zxheap::allocate(n);
}
// The sanitizers bring their own forms that do not throw: these must come here too.
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  try {
    return zxheap::allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  try {
    return zxheap::allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* q) noexcept {
  zxheap::release(q);
}
void operator delete[](void* q) noexcept {
  zxheap::release(q);
}
void operator delete(void* q, size_t) noexcept {
  zxheap::release(q);
}
void operator delete[](void* q, size_t) noexcept {
  zxheap::release(q);
}
#endif
