/*
 * Converts variables between their parts and full names, and lists the fields their encodings
 * carry. fullname() puts the job id in front unless the class is global, and parsefullname() reads
 * both forms.
 */
#include "ZxVariable.h"

#include <ostream>

namespace zxvariable {

ZxString clsstring(int cls) {
  switch (cls) {
    case kJob:
      return "job";
    case kGlobal:
      return "global";
    case kHost:
      return "host";
    case kScoped:
      return "scoped";
    default:
      return "unknown";
  }
}

int clsvalue(const ZxString& text) {
  if (text == ZxString("host")) return kHost;
  if (text == ZxString("scoped")) return kScoped;
  if (text == ZxString("global")) return kGlobal;
  if (text == ZxString("job")) return kJob;
  return kUnknown;
}

void parsefullname(const ZxString& text, int& pid, int& cls, ZxString& name) {
  const int n = text.length();
  int i = 0;
  while (i < n && text.get(i) != '-' && text.get(i) != '.') ++i;
  ZxString first = text.substr(0, i);
  ZxString clstext;
  int pos = i < n ? i + 1 : n;  // past the separator
  // The first piece decides the form. In "12-job.frame" it is the integer 12, so the class is read
  // up to the next dot; in "global.frame" it is the class itself. An unrecognised class gives
  // kUnknown, though name still receives the remainder; without a separator, name becomes empty.
  if (first.isinteger()) {
    pid = first.integervalue();
    int j = pos;
    while (j < n && text.get(j) != '.') ++j;
    clstext = text.substr(pos, j - pos);
    pos = j < n ? j + 1 : n;
  } else {
    clstext = first;
  }
  cls = clsvalue(clstext);
  name = text.substr(pos, n - pos);
}

}  // namespace zxvariable

const ZxFields<ZxVariable>& ZxVariable::fields() {
  using F = ZxFields<ZxVariable>;
  static const F t{F::row<&ZxVariable::_pid>(1, "pid"), F::row<&ZxVariable::_name>(2, "name"),
                   F::row<&ZxVariable::_value>(3, "value"), F::row<&ZxVariable::_cls>(4, "cls"),
                   F::row<&ZxVariable::_lastupdate>(5, "last_update")};
  return t;
}

ZxString ZxVariable::fullname() const {
  ZxString out;
  if (_cls != zxvariable::kGlobal) {
    out += _pid;
    out += '-';
  }
  out += clsstring();
  out += '.';
  out += _name;
  return out;
}

std::ostream& operator<<(std::ostream& os, const ZxVariable& v) {
  return os << v.value();
}
