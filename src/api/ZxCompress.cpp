#include "ZxCompress.h"

#include <sys/mman.h>
#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {
constexpr size_t kHugePage = size_t{2} << 20;

// A large reply's buffer is fresh memory from the kernel each time: backed by huge pages where
// the system allows, it faults in a few hundred times rather than once per page of the reply.
void preferHugePages(char* p, size_t n) {
  if (n < 4 * kHugePage) return;
  const auto first = (reinterpret_cast<uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
  const auto end = (reinterpret_cast<uintptr_t>(p) + n) & ~(kHugePage - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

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

// Deflate cannot expand a byte of its stream to more than 1032 bytes of output (a length-258
// match in two bits); the slack covers the zlib wrapper and block headers of small streams.
constexpr size_t kMaxRatio = 1032;
constexpr size_t kRatioSlack = 1024;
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
  // A length that the bytes at hand cannot inflate to is refused before anything is reserved: a
  // peer that announces a large body must have sent a proportionate stream.
  const size_t want = static_cast<size_t>(length);
  if (want > compressedLength * kMaxRatio + kRatioSlack) return nullptr;
  char* out = new (std::nothrow) char[want];
  if (!out) return nullptr;
  preferHugePages(out, want);
  uLongf n = static_cast<uLongf>(want);
  const int rc = uncompress(reinterpret_cast<Bytef*>(out), &n, reinterpret_cast<const Bytef*>(data),
                            static_cast<uLong>(compressedLength));
  // A short result would hand up uninitialised bytes; a longer stream fails with Z_BUF_ERROR.
  if (rc != Z_OK || n != static_cast<uLongf>(want)) {
    delete[] out;
    return nullptr;
  }
  return out;
}
