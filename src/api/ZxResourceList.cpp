/*
 * Searches the list by bare name in list order, and leaves the conversions to and from text to the
 * shared zxnamed helpers.
 */
#include "ZxResourceList.h"

#include "ZxNamedText.h"

ZxResource* ZxResourceList::find(const ZxString& name) const {
  for (int i = 0; i < length(); ++i)
    if (get(i)->name() == name) return get(i);
  return nullptr;
}

ZxString ZxResourceList::convert() const {
  return zxnamed::join(*this, &ZxResource::fullname);
}

ZxString ZxResourceList::simpleconvert() const {
  return zxnamed::join(*this, &ZxResource::simplename);
}

void ZxResourceList::revert(const ZxString& text) {
  zxnamed::revert(*this, text);
}
