#pragma once

#include <type_traits>

#include "ZxBaseHash.h"
#include "ZxPack.h"
#include "ZxPackObj.h"

// An owning hash that is also a record: the count (tag 1), then for every occupied slot with a
// value, in slot order, its key (tag 10) and its value (tag 30). Only named hash classes, with
// their own type id and XML name, are created. In XML every pair is a "key" field and an
// "element" field, in the same order.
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

  void encodeXML() override {
    const ZxString keyName("key"), valueName("element");
    int left = this->_count;
    for (int i = 0; i < this->_capacity && left > 0; ++i) {
      if (!this->_occupied(i) || !this->_values[i]) continue;
      storeXML(keyName, *this->_keys[i]);
      _storeValueXML(valueName, *this->_values[i]);
      --left;
    }
  }

  // The reader names repeated fields key, key1, key2 ...: pair k is read from the k-th of each,
  // up to the first missing key. A missing element leaves the value default.
  void decodeXML() override {
    ZxPackObj* node = xmlNode();
    if (!node) return;
    ZxString keyName("key"), valueName("element");
    for (int k = 0;; ++k) {
      if (k > 0) {
        keyName = "key", keyName += k;
        valueName = "element", valueName += k;
      }
      const std::string* text = node->variable(keyName);
      if (!text && !node->element(keyName)) return;
      ZxString* key = new ZxString;
      if (text) key->copy(text->data(), static_cast<int>(text->size()));
      T* value = new T;
      _restoreValueXML(valueName, *value);
      if (!this->_insert(value, key)) {
        delete key;
        delete value;
      }
    }
  }

 private:
  void _storeValueXML(const ZxString& name, T& v) {
    if constexpr (std::is_base_of_v<ZxPack, T>)
      storeXML(name, static_cast<ZxPack&>(v));
    else
      storeXML(name, v);
  }

  void _restoreValueXML(const ZxString& name, T& v) {
    if constexpr (std::is_base_of_v<ZxPack, T>)
      restoreXML(name, static_cast<ZxPack&>(v));
    else
      restoreXML(name, v);
  }

  void _storeValue(T& v) {
    if constexpr (std::is_base_of_v<ZxPack, T>)
      store(30, static_cast<ZxPack&>(v));
    else
      store(30, v);
  }
};
