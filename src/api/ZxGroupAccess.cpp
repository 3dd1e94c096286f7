/*
 * Converts a group access record to and from its short text form and defines its field table.
 */
#include "ZxGroupAccess.h"

const ZxFields<ZxGroupAccess>& ZxGroupAccess::fields() {
  using F = ZxFields<ZxGroupAccess>;
  static const F t{
      F::row<&ZxGroupAccess::_user>(5, "user"), F::row<&ZxGroupAccess::_name>(1, "name"),
      F::row<&ZxGroupAccess::_access>(2, "access"), F::row<&ZxGroupAccess::_valid>(3, "valid"),
      F::row<&ZxGroupAccess::_lastupdate>(4, "lastupdate")};
  return t;
}

ZxString ZxGroupAccess::fullname() const {
  ZxString out(_access);
  out += ':';
  out += _name;
  return out;
}

// Splits at the first colon, so a name may contain more of them: "4:a:b" gives access 4 and name
// "a:b". Without a colon the whole text is the access number.
void ZxGroupAccess::fullname(const ZxString& text) {
  int colon = -1;
  for (int i = 0; i < text.length() && colon < 0; ++i)
    if (text.get(i) == ':') colon = i;
  if (colon < 0) {
    _access = text.integervalue();
    _name.clear();
    return;
  }
  _access = text.substr(0, colon).integervalue();
  _name = text.substr(colon + 1, text.length() - colon - 1);
}
