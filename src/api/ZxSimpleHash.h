#pragma once

#include "ZxBaseHash.h"

// Hash from ZxString keys to values held by value (32-bit integers): same table, nothing owned
// but the keys.
template <class T>
class ZxSimpleHash : public ZxHashSlots<T> {
  using Base = ZxHashSlots<T>;

 public:
  ZxSimpleHash() = default;
  ZxSimpleHash(const ZxSimpleHash& o) : Base() { copy(o); }
  ZxSimpleHash& operator=(const ZxSimpleHash& o) {
    copy(o);
    return *this;
  }

  // The stored value; T() when absent, which a stored T() cannot be told from.
  T get(const ZxString& key) const {
    int i = this->_find(key);
    return i < 0 ? T() : this->_values[i];
  }

  bool set(T value, const ZxString& key) {
    ZxString* k = new ZxString(key);
    if (this->_insert(value, k)) return true;
    delete k;
    return false;
  }

  void copy(const ZxSimpleHash& o) {
    this->_copy(o, [](T v) { return v; });
  }
};
