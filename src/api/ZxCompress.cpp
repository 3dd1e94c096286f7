#include "ZxCompress.h"

#include <zlib.h>

#include <climits>
#include <new>

char* ZxCompress::compact(int& outLength, const char* data, int length) {
  outLength = 0;
  if (length < 0 || (length > 0 && !data)) return nullptr;
  uLongf bound = compressBound(static_cast<uLong>(length));
  char* out = new (std::nothrow) char[bound];
  if (!out) return nullptr;
  uLongf n = bound;
  if (compress(reinterpret_cast<Bytef*>(out), &n, reinterpret_cast<const Bytef*>(data),
               static_cast<uLong>(length)) != Z_OK ||
      n > INT_MAX) {
    delete[] out;
    return nullptr;
  }
  outLength = static_cast<int>(n);
  return out;
}

char* ZxCompress::uncompact(int length, const char* data, size_t compressedLength) {
  if (length <= 0 || !data) return nullptr;
  char* out = new (std::nothrow) char[static_cast<size_t>(length)];
  if (!out) return nullptr;
  uLongf n = static_cast<uLongf>(length);
  int rc = uncompress(reinterpret_cast<Bytef*>(out), &n, reinterpret_cast<const Bytef*>(data),
                      static_cast<uLong>(compressedLength));
  if (rc != Z_OK || n != static_cast<uLongf>(length)) {
    delete[] out;
    return nullptr;
  }
  return out;
}
