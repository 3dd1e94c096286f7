#include "ZxCompress.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {
// zlib's work areas for a secret: each keeps its size in front so it can be zeroed when freed
// (the deflate window holds the plain input).
constexpr size_t kHead = alignof(std::max_align_t);

voidpf wipedAlloc(voidpf, uInt items, uInt size) {
  const size_t n = static_cast<size_t>(items) * size;
  char* p = static_cast<char*>(std::malloc(n + kHead));
  if (!p) return Z_NULL;
  std::memcpy(p, &n, sizeof n);
  return p + kHead;
}

void wipedFree(voidpf, voidpf q) {
  if (!q) return;
  char* p = static_cast<char*>(q) - kHead;
  size_t n;
  std::memcpy(&n, p, sizeof n);
  std::memset(q, 0, n);
  std::free(p);
}

// Inflated output starts in a piece of this size, or of four times the compressed length when
// that is more.
constexpr size_t kFirstOut = size_t{64} << 10;
}  // namespace

char* ZxCompress::compact(int& outLength, const char* data, int length, bool wipe) {
  outLength = 0;
  if (length < 0 || (length > 0 && !data)) return nullptr;
  // The one-shot deflate of compress(), spelled out so the work areas can be wiped.
  z_stream z{};
  if (wipe) z.zalloc = wipedAlloc, z.zfree = wipedFree;
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return nullptr;
  const uLong bound = deflateBound(&z, static_cast<uLong>(length));
  std::unique_ptr<char[]> out(new (std::nothrow) char[bound]);
  int rc = Z_MEM_ERROR;
  if (out) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = static_cast<uInt>(length);
    z.next_out = reinterpret_cast<Bytef*>(out.get());
    z.avail_out = static_cast<uInt>(bound);
    rc = deflate(&z, Z_FINISH);
  }
  deflateEnd(&z);
  if (rc != Z_STREAM_END || z.total_out > INT_MAX) {
    if (out && wipe) std::memset(out.get(), 0, bound);
    return nullptr;
  }
  outLength = static_cast<int>(z.total_out);
  return out.release();
}

char* ZxCompress::uncompact(int length, const char* data, size_t compressedLength) {
  if (length <= 0 || !data || compressedLength > UINT_MAX) return nullptr;
  const size_t want = static_cast<size_t>(length);
  z_stream z{};
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  z.avail_in = static_cast<uInt>(compressedLength);
  if (inflateInit(&z) != Z_OK) return nullptr;
  // The output goes to pieces that double in size, each taken once the one before is full, and
  // is put together once the stream has ended at the announced length: cheaper than growing one
  // buffer, which copies and touches fresh memory at every step.
  std::vector<std::unique_ptr<char[]>> pieces;
  std::vector<size_t> sizes;
  size_t size = std::max(kFirstOut, 4 * compressedLength);
  int rc = Z_OK;
  for (;;) {
    size = std::min(size, want - z.total_out + 1);  // a byte more shows a longer stream
    char* piece = new (std::nothrow) char[size];
    if (!piece) break;
    pieces.emplace_back(piece);
    sizes.push_back(size);
    z.next_out = reinterpret_cast<Bytef*>(piece);
    z.avail_out = static_cast<uInt>(size);
    do {
      rc = inflate(&z, Z_NO_FLUSH);
    } while (rc == Z_OK && z.avail_out > 0);
    // Anything but a full piece ends it: the stream's end, an error, or input that ran out.
    if (rc != Z_OK || z.total_out > want) break;
    size *= 2;
  }
  inflateEnd(&z);
  // A short result would hand up uninitialised bytes; bytes after the stream are ignored.
  if (rc != Z_STREAM_END || z.total_out != want) return nullptr;
  if (pieces.size() == 1) return pieces[0].release();
  std::unique_ptr<char[]> out(new (std::nothrow) char[want]);
  if (!out) return nullptr;
  size_t at = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const size_t n = std::min(sizes[i], want - at);
    std::memcpy(out.get() + at, pieces[i].get(), n);
    at += n;
  }
  return out.release();
}
