#include "ZxResourceList.h"

#include "ZxExpression.h"
#include "ZxStringList.h"

ZxResource* ZxResourceList::find(const ZxString& name) const {
  for (int i = 0; i < length(); ++i)
    if (get(i)->name() == name) return get(i);
  return nullptr;
}

ZxString ZxResourceList::convert() const {
  ZxString out;
  for (int i = 0; i < length(); ++i) {
    if (i > 0) out += ',';
    out += get(i)->fullname();
  }
  return out;
}

ZxString ZxResourceList::simpleconvert() const {
  ZxString out;
  for (int i = 0; i < length(); ++i) {
    if (i > 0) out += ',';
    out += get(i)->simplename();
  }
  return out;
}

void ZxResourceList::revert(const ZxString& text) {
  clear();
  ZxStringList items;
  ZxExpression::split(text, items);
  for (int i = 0; i < items.length(); ++i) {
    ZxResource* r = new ZxResource(*items.get(i));
    if (!append(r)) delete r;
  }
}
