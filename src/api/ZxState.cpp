/*
 * Translates state codes to names and back, and holds the one-row field table behind ZxState's
 * encoding. Unmatched input falls back to "none" or kNone in both directions, so only the five
 * listed codes survive a trip through text.
 */
#include "ZxState.h"

#include <ostream>

const ZxFields<ZxState>& ZxState::fields() {
  using F = ZxFields<ZxState>;
  static const F t{F::row<&ZxState::_value>(1, "value")};
  return t;
}

ZxString ZxState::value() const {
  switch (_value) {
    case kActive:
      return "active";
    case kPanic:
      return "panic";
    case kRegistering:
      return "registering";
    case kDown:
      return "down";
    default:
      return "none";
  }
}

void ZxState::value(const ZxString& text) {
  if (text == ZxString("down"))
    _value = kDown;
  else if (text == ZxString("active"))
    _value = kActive;
  else if (text == ZxString("panic"))
    _value = kPanic;
  else if (text == ZxString("registering"))
    _value = kRegistering;
  else
    _value = kNone;
}

std::ostream& operator<<(std::ostream& os, const ZxState& s) {
  return os << s.value();
}
