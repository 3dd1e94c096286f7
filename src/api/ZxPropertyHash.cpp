/*
 * Writes and reads the hash as text through the shared zxnamed helpers, in full or simple form.
 */
#include "ZxPropertyHash.h"

#include "ZxNamedText.h"

ZxString ZxPropertyHash::convert() const {
  return zxnamed::join(*this, &ZxProperty::fullname);
}

ZxString ZxPropertyHash::simpleconvert() const {
  return zxnamed::join(*this, &ZxProperty::simplename);
}

void ZxPropertyHash::revert(const ZxString& text) {
  zxnamed::revert(*this, text);
}
