#pragma once

#include <type_traits>

#include "ZxBaseList.h"
#include "ZxPack.h"

// An owning list that is also a record: the count (tag 1), then every element as one field
// (tag 10). Only named list classes, with their own type id and XML name, are created.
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
    while (_readtag()) {
      T* item = new T;
      restore(10, *item);
      if (!this->append(item)) delete item;
      _yank();
    }
  }
};
