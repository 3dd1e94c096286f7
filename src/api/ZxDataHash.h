/*
 * Gives a hash of plain values its packed and XML forms. Both encoders walk the occupied slots and
 * write each key directly before its value, so entries appear in slot order. The decoders rely on
 * that pairing, rebuild through _insert() and do not clear existing entries first.
 */
#pragma once

#include "ZxPack.h"
#include "ZxPackObj.h"
#include "ZxSimpleHash.h"

// A hash of plain values that is also a record, packed like ZxHash: the count (tag 1), then
// every occupied slot's key (tag 10) and value (tag 30); in XML as "key" and "element" fields.
template <class T>
class ZxDataHash : public ZxSimpleHash<T>, public ZxPack {
 public:
  int type() const override = 0;
  ZxString typeXML() const override = 0;

  void encode() override {
    store(1, this->_count);
    for (int i = 0; i < this->_capacity; ++i) {
      if (!this->_occupied(i)) continue;
      store(10, *this->_keys[i]);
      store(30, this->_values[i]);
    }
  }

  void decode() override {
    if (currentTag() != 1 || currentCode() != 1) return;
    int count = 0;
    restore(1, count);
    // The count only decides whether to go on; the loop below runs until the tags end.
    if (count < 1) return;
    while (_readtag()) {
      ZxString* key = new ZxString;
      restore(10, *key);
      _yank();
      T value = T();
      // If the data ends after a key, that key is still inserted with a default value.
      bool more = _readtag();
      if (more) restore(30, value);
      // The hash owns key only once _insert() succeeds.
      if (!this->_insert(value, key)) delete key;
      if (more) _yank();
    }
  }

  void encodeXML() override {
    const ZxString keyName("key"), valueName("element");
    for (int i = 0; i < this->_capacity; ++i) {
      if (!this->_occupied(i)) continue;
      storeXML(keyName, *this->_keys[i]);
      storeXML(valueName, this->_values[i]);
    }
  }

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
      // A key element without text means an empty key, so only an absent name ends the loop.
      if (!text && !node->element(keyName)) return;
      ZxString* key = new ZxString;
      if (text) key->copy(text->data(), static_cast<int>(text->size()));
      T value = T();
      restoreXML(valueName, value);
      if (!this->_insert(value, key)) delete key;
    }
  }
};
