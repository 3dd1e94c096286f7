#pragma once

#include <atomic>
#include <cstddef>

// The storage of the records of one list, in blocks instead of one heap block each. A record
// made here is freed as any other (ZxPack's operator delete): each slot starts with the address
// of its block, and a block lives while its records live or its list holds it, so records keep
// moving between lists, and outliving theirs, as before.
//
// A list keeps its blocks when its records go: decoding the same list again reuses them. A block
// no list holds any more goes to a store of idle blocks, shared by the process, which the next
// list to decode takes from: a client decoding a reply every few seconds writes into memory it
// has touched before instead of faulting in fresh pages, which on a busy machine cost more than
// the decoding. The store keeps at most as many bytes as the process's lists held at their peak;
// trim() gives them back.
class ZxBlocks {
 public:
  struct Block;

  ZxBlocks() = default;
  // A list's storage is its own: a copy of the list starts without blocks, and keeps its own.
  ZxBlocks(const ZxBlocks&) {}
  ZxBlocks& operator=(const ZxBlocks&) { return *this; }
  ~ZxBlocks();

  // A slot for a record of `size` bytes, with room for `expected` records of its size to come
  // (a list's count, which a peer may overstate: it only sizes the next block).
  void* allocate(std::size_t size, int expected);
  // Frees the slot of a record made by allocate().
  static void release(void* record, std::size_t size) noexcept;
  // The block of a record made by allocate(), null for a record on the heap.
  static Block* blockOf(const void* record);

  // Bytes of the idle blocks kept for the next decoding.
  static std::size_t idleBytes();
  // Gives the idle blocks back to the heap.
  static void trim();

  // Every slot starts with this many bytes: its block, or null for a record on the heap.
  static constexpr std::size_t kSlotHeader = 8;

 private:
  Block* _fresh(std::size_t slot, int expected);

  Block* _blocks = nullptr;  // held, newest first; _blocks is the one being filled
};
