#pragma once

#include <type_traits>

#include "ZxBaseList.h"
#include "ZxPack.h"
#include "ZxPackObj.h"

// An owning list that is also a record: the count (tag 1), then every element as one field
// (tag 10); in XML every element as one field "item". Only named list classes, with their own
// type id and XML name, are created.
template <class T>
class ZxList : public ZxBaseList<T>, public ZxPack {
 public:
  int type() const override = 0;
  ZxString typeXML() const override = 0;

  void encode() override {
    store(1, this->length());
    for (int i = 0; i < this->length(); ++i) store(10, *this->get(i));
  }

  void decode() override {
    if (currentTag() != 1 || currentCode() != 1) return;
    int count = 0;
    restore(1, count);
    if (count < 1) return;
    for (int made = 0; _readtag(); ++made) {
      T* item = _make(count, made);
      restore(10, *item);
      if (!this->append(item)) delete item;
      _yank();
    }
  }

  void encodeXML() override {
    const ZxString item("item");
    for (int i = 0; i < this->length(); ++i) storeXML(item, *this->get(i));
  }

  // The reader names repeated fields item, item1, item2 ...; reading stops at the first gap.
  void decodeXML() override {
    ZxPackObj* node = xmlNode();
    if (!node) return;
    ZxString name("item");
    for (int k = 1;; ++k) {
      const std::string* text = node->variable(name);
      ZxPackObj* child = node->element(name);
      if (!text && !child) return;
      T* item = new T;
      if constexpr (std::is_same_v<T, ZxString>) {
        if (text) item->copy(text->data(), static_cast<int>(text->size()));
      } else {
        if (child) restoreXML(name, *item);
      }
      if (!this->append(item)) {
        delete item;
        return;
      }
      name = "item";
      name += k;
    }
  }

 private:
  // Records of a list announced with kInBlocks items or more go in the list's blocks: a few
  // records are not worth a block of their own.
  static constexpr int kInBlocks = 8;

  T* _make(int count, int made) {
    if constexpr (std::is_base_of_v<ZxPack, T>) {
      if (count >= kInBlocks) return new (_blocks, count - made) T;
    }
    return new T;
  }

  ZxBlocks _blocks;
};
