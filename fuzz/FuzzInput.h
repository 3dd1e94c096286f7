#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "ZxDebug.h"
#include "ZxString.h"

// What every target shares: the library's log written nowhere (its lines are still formatted),
// and the input seen as the library's byte string.
namespace fuzz {

inline bool quiet() {
  zx_debug_filename("/dev/null", ZxDebug::kFile);
  return true;
}

inline ZxString text(const uint8_t* data, size_t size) {
  return ZxString(reinterpret_cast<const char*>(data), static_cast<int>(size));
}

// Inputs the 32-bit lengths of the library cannot describe are skipped.
inline bool fits(size_t size) {
  return size < INT_MAX / 2;
}

// Splits the input at its first zero byte: two texts for targets that read two.
inline void halves(const uint8_t* data, size_t size, ZxString& first, ZxString& second) {
  size_t k = 0;
  while (k < size && data[k] != 0) ++k;
  first = text(data, k);
  second = k < size ? text(data + k + 1, size - k - 1) : ZxString();
}

}  // namespace fuzz
