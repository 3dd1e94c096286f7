/*
 * Converts a callback id to and from its text, where a caret separates job and callback; streams
 * and the debug log print that same text.
 */
#include "ZxCallbackId.h"

#include <ostream>

#include "ZxDebug.h"

const ZxFields<ZxCallbackId>& ZxCallbackId::fields() {
  using F = ZxFields<ZxCallbackId>;
  static const F t{F::row<&ZxCallbackId::_id>(1, "id"),
                   F::row<&ZxCallbackId::_callid>(2, "callid")};
  return t;
}

ZxString ZxCallbackId::value() const {
  ZxString out(_id);
  // -2 is written as "*", while -1 adds nothing, so job 12 alone gives "12".
  if (_callid == -2) {
    out += "^*";
  } else if (_callid >= 0) {
    out += '^';
    out += _callid;
  }
  return out;
}

void ZxCallbackId::value(const ZxString& text) {
  int caret = 0;
  while (caret < text.length() && text.get(caret) != '^') ++caret;
  _id = text.substr(0, caret).integervalue();
  _callid = -1;
  // With no caret, or nothing after it as in "12^", the callback number stays -1.
  if (caret + 1 >= text.length()) return;
  ZxString rest = text.substr(caret + 1, text.length() - caret - 1);
  _callid = rest == ZxString("*") ? -2 : rest.integervalue();
}

std::ostream& operator<<(std::ostream& os, const ZxCallbackId& id) {
  return os << id.value();
}

ZxDebug& operator<<(ZxDebug& log, const ZxCallbackId& id) {
  return log << id.value();
}
