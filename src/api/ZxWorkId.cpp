/*
 * Writes and reads the "job:name" text of a work id and lists its fields for coding; both stream
 * operators print that same text.
 */
#include "ZxWorkId.h"

#include <ostream>

#include "ZxDebug.h"

const ZxFields<ZxWorkId>& ZxWorkId::fields() {
  using F = ZxFields<ZxWorkId>;
  static const F t{F::row<&ZxWorkId::_id>(1, "id"), F::row<&ZxWorkId::_name>(2, "name"),
                   F::row<&ZxWorkId::_workid>(3, "work_id")};
  return t;
}

ZxString ZxWorkId::value() const {
  ZxString out(_id);
  if (_name.length()) {
    out += ':';
    out += _name;
  }
  return out;
}

// Cuts at the first colon, so a later one stays in the name: "12:a:b" gives 12 and "a:b". Without
// a colon the name is cleared, so no old name survives.
void ZxWorkId::value(const ZxString& text) {
  int colon = -1;
  for (int i = 0; i < text.length() && colon < 0; ++i)
    if (text.get(i) == ':') colon = i;
  if (colon < 0) {
    _id = text.integervalue();
    _name.clear();
    return;
  }
  _id = text.substr(0, colon).integervalue();
  _name = text.substr(colon + 1, text.length() - colon - 1);
}

std::ostream& operator<<(std::ostream& os, const ZxWorkId& w) {
  return os << w.value();
}

ZxDebug& operator<<(ZxDebug& log, const ZxWorkId& w) {
  return log << w.value();
}
