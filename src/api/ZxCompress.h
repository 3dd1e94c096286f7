#pragma once

#include <cstddef>

#include "ZxBase.h"

// zlib body of a message frame. Stateless; never instantiated.
class ZxCompress : public ZxBase {
 public:
  int type() const override = 0;

  // A new array holding the zlib stream of the input, or null (outLength 0) when zlib fails or
  // the result would not fit a frame's 32-bit length. With wipe set, zlib's work areas, which
  // hold the input, are zeroed before they are freed.
  static char* compact(int& outLength, const char* data, int length, bool wipe = false);
  // A new array of exactly `length` bytes inflated from the data, or null unless the stream
  // inflates to exactly that many bytes: a short result would hand up uninitialised bytes. The
  // length is refused at once when deflate could not reach it from that many bytes, so a frame
  // never reserves far more than it carried.
  static char* uncompact(int length, const char* data, size_t compressedLength);
};
