#include "ZxPropertyList.h"

#include "ZxExpression.h"
#include "ZxStringList.h"

ZxProperty* ZxPropertyList::find(const ZxString& name) const {
  for (int i = 0; i < length(); ++i)
    if (get(i)->name() == name) return get(i);
  return nullptr;
}

ZxString ZxPropertyList::convert() const {
  ZxString out;
  for (int i = 0; i < length(); ++i) {
    if (i > 0) out += ',';
    out += get(i)->fullname();
  }
  return out;
}

ZxString ZxPropertyList::simpleconvert() const {
  ZxString out;
  for (int i = 0; i < length(); ++i) {
    if (i > 0) out += ',';
    out += get(i)->simplename();
  }
  return out;
}

void ZxPropertyList::revert(const ZxString& text) {
  clear();
  ZxStringList items;
  ZxExpression::split(text, items);
  for (int i = 0; i < items.length(); ++i) {
    ZxProperty* r = new ZxProperty(*items.get(i));
    if (!append(r)) delete r;
  }
}
