#pragma once

#include <type_traits>

#include "ZxBaseHash.h"
#include "ZxPack.h"

// An owning hash that is also a record: the count (tag 1), then for every occupied slot with a
// value, in slot order, its key (tag 10) and its value (tag 30). Only named hash classes, with
// their own type id and XML name, are created.
template <class T>
class ZxHash : public ZxBaseHash<T>, public ZxPack {
 public:
  int type() const override = 0;
  ZxString typeXML() const override = 0;

  void encode() override {
    store(1, this->_count);
    int left = this->_count;
    for (int i = 0; i < this->_capacity && left > 0; ++i) {
      if (!this->_occupied(i) || !this->_values[i]) continue;
      store(10, *this->_keys[i]);
      _storeValue(*this->_values[i]);
      --left;
    }
  }

  // The count only tells an empty hash from one with pairs: every field pair that follows it is
  // read, and added to what the hash holds.
  void decode() override {
    if (currentTag() != 1 || currentCode() != 1) return;
    int count = 0;
    restore(1, count);
    if (count < 1) return;
    while (_readtag()) {
      ZxString* key = new ZxString;
      restore(10, *key);
      _yank();
      T* value = new T;
      bool more = _readtag();
      if (more) restore(30, *value);
      if (!this->_insert(value, key)) {
        delete key;
        delete value;
      }
      if (more) _yank();
    }
  }

 private:
  void _storeValue(T& v) {
    if constexpr (std::is_base_of_v<ZxPack, T>)
      store(30, static_cast<ZxPack&>(v));
    else
      store(30, v);
  }
};
