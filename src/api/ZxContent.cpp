/*
 * Keeps one table of factory functions indexed by type id, which add() fills and make() calls to
 * create a new default record.
 */
#include "ZxContent.h"

#include <array>

namespace {
constexpr int maxId() {
  int m = 0;
  for (const ZxTypeInfo& t : zxTypeTable) m = t.id > m ? t.id : m;
  return m;
}

constexpr bool contentId(int id) {
  for (const ZxTypeInfo& t : zxTypeTable)
    if (t.id == id && t.content) return true;
  return false;
}

// Reached from static initialisers of other files: built on first use.
std::array<ZxContent::Maker, maxId() + 1>& makers() {
  static std::array<ZxContent::Maker, maxId() + 1> table{};
  return table;
}
}  // namespace

bool ZxContent::add(int id, Maker make) {
  // The range test runs first because id indexes the array; with maxId() + 1 slots, maxId() itself
  // is still valid.
  if (id < 0 || id > maxId() || !contentId(id)) return false;
  makers()[id] = make;
  return true;
}

ZxPack* ZxContent::make(int id) {
  if (id < 0 || id > maxId() || !makers()[id]) return nullptr;
  return makers()[id]();
}

ZxContent::Maker ZxContent::_replace(int id, Maker make) {
  if (id < 0 || id > maxId()) return nullptr;
  Maker old = makers()[id];
  makers()[id] = make;
  return old;
}
