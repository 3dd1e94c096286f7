/*
 * Packs a filter value with its sign, and splits a leading sign character off assigned text.
 */
#include "ZxField.h"

const ZxFields<ZxField>& ZxField::fields() {
  using F = ZxFields<ZxField>;
  // The value travels in XML as "name".
  static const F t{F::row<&ZxField::_value>(1, "name"), F::row<&ZxField::_sign>(2, "sign")};
  return t;
}

void ZxField::value(const ZxString& text) {
  switch (text.get(0)) {
    case '~':
    case '=':
    case '>':
    case '<':
    case '%':
    case '*':
      if (text.length() == 0) break;
      // "~abc" gives sign "~" and value "abc"; "=" alone leaves an empty value.
      _sign = text.substr(0, 1);
      _value = text.substr(1, text.length() - 1);
      return;
    default:
      break;
  }
  _value = text;
}
