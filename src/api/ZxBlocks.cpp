#include "ZxBlocks.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

struct ZxBlocks::Block {
  std::atomic<int> refs{1};  // live records, and 1 while a list holds the block
  int cls = 0;               // size class: kSmallest << cls bytes, header included
  std::size_t used = 0;      // bytes handed out from the block's start, header included
  Block* next = nullptr;     // the next block its list holds, or the next idle one
};

namespace {

using Block = ZxBlocks::Block;

constexpr int kClasses = 6;  // 16 KiB to 512 KiB
constexpr std::size_t kSmallest = std::size_t{16} << 10;
constexpr std::size_t kHeader = (sizeof(Block) + 15) & ~std::size_t{15};

std::size_t bytesOf(int cls) {
  return kSmallest << cls;
}

std::size_t slotBytes(std::size_t size) {
  return (ZxBlocks::kSlotHeader + size + 7) & ~std::size_t{7};
}

// The idle blocks by size class, and the bytes of the blocks lists hold or records live in.
struct Store {
  std::mutex lock;
  Block* idle[kClasses] = {};
  std::size_t idleBytes = 0;
  std::size_t liveBytes = 0;
  std::size_t peakLive = 0;
};

// Never destroyed: records held in static lists are freed during static destruction.
Store& store() {
  static Store* s = new Store;
  return *s;
}

Block* take(int cls) {
  Store& s = store();
  const std::size_t n = bytesOf(cls);
  Block* b = nullptr;
  {
    std::lock_guard<std::mutex> g(s.lock);
    if ((b = s.idle[cls])) {
      s.idle[cls] = b->next;
      s.idleBytes -= n;
    }
    s.liveBytes += n;
    s.peakLive = std::max(s.peakLive, s.liveBytes);
  }
  if (!b) {
    b = new (::operator new(n)) Block;
    b->cls = cls;
    // What no record holds reads as freed memory to the address sanitizer.
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(b) + kHeader, n - kHeader);
  }
  b->refs.store(1, std::memory_order_relaxed);
  b->used = kHeader;
  b->next = nullptr;
  return b;
}

// A block no record lives in and no list holds: kept idle within the peak, else freed.
void give(Block* b) {
  Store& s = store();
  const std::size_t n = bytesOf(b->cls);
  {
    std::lock_guard<std::mutex> g(s.lock);
    s.liveBytes -= n;
    if (s.idleBytes + n <= s.peakLive) {
      b->next = s.idle[b->cls];
      s.idle[b->cls] = b;
      s.idleBytes += n;
      return;
    }
  }
  b->~Block();
  ::operator delete(b);
}

void drop(Block* b) {
  if (b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) give(b);
}

}  // namespace

ZxBlocks::~ZxBlocks() {
  while (Block* b = _blocks) {
    _blocks = b->next;
    drop(b);
  }
}

void* ZxBlocks::allocate(std::size_t size, int expected) {
  const std::size_t slot = slotBytes(size);
  Block* b = _blocks;
  // A block no record lives in any more is filled again from its start.
  if (b && b->refs.load(std::memory_order_acquire) == 1) b->used = kHeader;
  if (!b || b->used + slot > bytesOf(b->cls)) b = _fresh(slot, expected);
  char* p = reinterpret_cast<char*>(b) + b->used;
  b->used += slot;
  b->refs.fetch_add(1, std::memory_order_relaxed);
  ASAN_UNPOISON_MEMORY_REGION(p, slot);
  std::memcpy(p, &b, sizeof b);
  return p + kSlotHeader;
}

// The block to fill next: one of the list's own that no record lives in any more, else one
// sized for what is still expected (from the idle store when it has one).
ZxBlocks::Block* ZxBlocks::_fresh(std::size_t slot, int expected) {
  for (Block **link = &_blocks, *b; (b = *link); link = &b->next) {
    if (b->refs.load(std::memory_order_acquire) != 1 || bytesOf(b->cls) < kHeader + slot) continue;
    *link = b->next;
    b->next = _blocks;
    b->used = kHeader;
    return _blocks = b;
  }
  const std::size_t need = kHeader + slot * static_cast<std::size_t>(std::max(expected, 1));
  int cls = 0;
  while (cls + 1 < kClasses && bytesOf(cls) < need) ++cls;
  Block* b = take(cls);
  b->next = _blocks;
  return _blocks = b;
}

void ZxBlocks::release(void* record, std::size_t size) noexcept {
  char* slot = static_cast<char*>(record) - kSlotHeader;
  Block* b;
  std::memcpy(&b, slot, sizeof b);
  if (size) ASAN_POISON_MEMORY_REGION(slot, slotBytes(size));
  drop(b);
}

ZxBlocks::Block* ZxBlocks::blockOf(const void* record) {
  Block* b;
  std::memcpy(&b, static_cast<const char*>(record) - kSlotHeader, sizeof b);
  return b;
}

std::size_t ZxBlocks::idleBytes() {
  Store& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  return s.idleBytes;
}

// The store never raises the process's peak, so nothing must call this. The Python module does,
// once a reply's records are converted: its caller keeps only the dictionaries. A program that
// polls keeps its lists, and their storage with them.
void ZxBlocks::trim() {
  Store& s = store();
  Block* idle[kClasses];
  {
    std::lock_guard<std::mutex> g(s.lock);
    std::copy(s.idle, s.idle + kClasses, idle);
    std::fill(s.idle, s.idle + kClasses, nullptr);
    s.idleBytes = 0;
    s.peakLive = s.liveBytes;
  }
  for (Block* b : idle) {
    while (b) {
      Block* next = b->next;
      b->~Block();
      ::operator delete(b);
      b = next;
    }
  }
}
