/*
 * Turns a variable id into its long and short texts, reads the short one back and lists the fields
 * that the coding methods work from.
 */
#include "ZxVariableId.h"

#include <ostream>

#include "ZxDebug.h"

const ZxFields<ZxVariableId>& ZxVariableId::fields() {
  using F = ZxFields<ZxVariableId>;
  static const F t{F::row<&ZxVariableId::_pid>(1, "pid"), F::row<&ZxVariableId::_name>(2, "name"),
                   F::row<&ZxVariableId::_cls>(3, "cls")};
  return t;
}

ZxString ZxVariableId::fullname() const {
  ZxString out(_pid);
  out += '-';
  out += clsstring();
  out += '.';
  out += _name;
  return out;
}

ZxString ZxVariableId::value() const {
  ZxString out(_pid);
  if (_name >= ZxString("0")) {
    out += '_';
    out += _name;
  }
  return out;
}

// Splits at the first underscore, so "7_my_var" gives job 7 and the name "my_var". Without one the
// whole text is read as the job and the name is emptied. _cls keeps its value either way.
void ZxVariableId::value(const ZxString& text) {
  int u = -1;
  for (int i = 0; i < text.length() && u < 0; ++i)
    if (text.get(i) == '_') u = i;
  if (u < 0) {
    _pid = text.integervalue();
    _name.clear();
    return;
  }
  _pid = text.substr(0, u).integervalue();
  _name = text.substr(u + 1, text.length() - u - 1);
}

std::ostream& operator<<(std::ostream& os, const ZxVariableId& v) {
  return os << v.value();
}

ZxDebug& operator<<(ZxDebug& log, const ZxVariableId& v) {
  return log << v.value();
}
