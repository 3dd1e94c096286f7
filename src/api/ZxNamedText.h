#pragma once

// Internal: the comma-joined texts of the resource, reservation and property containers.

#include "ZxBaseHash.h"
#include "ZxBaseList.h"
#include "ZxExpression.h"
#include "ZxStringList.h"

namespace zxnamed {

// The text of every item, joined with ",", in list order; a null item has no text.
template <class T>
ZxString join(const ZxBaseList<T>& items, ZxString (T::*text)() const) {
  ZxString out;
  bool first = true;
  for (int i = 0; i < items.length(); ++i) {
    const T* item = items.get(i);
    if (!item) continue;
    if (!first) out += ',';
    first = false;
    out += (item->*text)();
  }
  return out;
}

// The same in the hash's slot order.
template <class T>
ZxString join(const ZxBaseHash<T>& hash, ZxString (T::*text)() const) {
  ZxBaseList<T> items;
  hash.values(items);
  ZxString out = join(items, text);
  items.release();
  return out;
}

// Replaces the items by those the comma-separated text gives, each parsed from the defaults.
template <class T>
void revert(ZxBaseList<T>& items, const ZxString& text) {
  items.clear();
  ZxStringList parts;
  ZxExpression::split(text, parts);
  for (int i = 0; i < parts.length(); ++i) {
    T* item = new T(*parts.get(i));
    if (!items.append(item)) delete item;
  }
}

// Keyed by full name: a later item replaces an earlier one of the same name.
template <class T>
void revert(ZxBaseHash<T>& hash, const ZxString& text) {
  ZxStringList keys;
  hash.copykeys(keys);
  for (int i = 0; i < keys.length(); ++i) delete hash.remove(*keys.get(i));
  ZxStringList parts;
  ZxExpression::split(text, parts);
  for (int i = 0; i < parts.length(); ++i) {
    T* item = new T(*parts.get(i));
    if (!hash.set(item, item->resname())) delete item;
  }
}

}  // namespace zxnamed
