/*
 * Searches a property list by bare name and converts it to and from text with the zxnamed helpers.
 */
#include "ZxPropertyList.h"

#include "ZxNamedText.h"

ZxProperty* ZxPropertyList::find(const ZxString& name) const {
  // Goes in list order, so with duplicate names the earliest wins.
  for (int i = 0; i < length(); ++i)
    if (get(i)->name() == name) return get(i);
  return nullptr;
}

ZxString ZxPropertyList::convert() const {
  return zxnamed::join(*this, &ZxProperty::fullname);
}

ZxString ZxPropertyList::simpleconvert() const {
  return zxnamed::join(*this, &ZxProperty::simplename);
}

void ZxPropertyList::revert(const ZxString& text) {
  zxnamed::revert(*this, text);
}
