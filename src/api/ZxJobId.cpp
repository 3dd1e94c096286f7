/*
 * Turns a job id into dotted text and back, and names its two fields in one shared table. Both
 * stream operators print through value(), so streams and debug logs show the same form.
 */
#include "ZxJobId.h"

#include <ostream>

#include "ZxDebug.h"

const ZxFields<ZxJobId>& ZxJobId::fields() {
  using F = ZxFields<ZxJobId>;
  static const F t{F::row<&ZxJobId::_id>(1, "id"), F::row<&ZxJobId::_subid>(2, "sub_id")};
  return t;
}

ZxString ZxJobId::value() const {
  ZxString out(_id);
  if (_subid == kAllInstances) {
    out += ".*";
  } else if (_subid >= 0) {
    out += '.';
    out += _subid;
  }
  return out;
}

// Only the first dot splits: "1234.3" has it at index 4, giving id 1234 and instance 3. "1234" and
// "1234." both end as kNoInstance.
void ZxJobId::value(const ZxString& text) {
  int dot = -1;
  for (int i = 0; i < text.length() && dot < 0; ++i)
    if (text.get(i) == '.') dot = i;
  if (dot < 0) {
    _id = text.integervalue();
    _subid = kNoInstance;
    return;
  }
  _id = text.substr(0, dot).integervalue();
  ZxString rest = text.substr(dot + 1, text.length() - dot - 1);
  if (rest.length() == 0)
    _subid = kNoInstance;
  else if (rest == ZxString("*"))
    _subid = kAllInstances;
  else
    _subid = rest.integervalue();
}

std::ostream& operator<<(std::ostream& os, const ZxJobId& j) {
  return os << j.value();
}

ZxDebug& operator<<(ZxDebug& log, const ZxJobId& j) {
  return log << j.value();
}
