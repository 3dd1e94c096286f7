/*
 * Converts properties to and from "class.name=value" text and keeps the value text in step with an
 * owned value object, if there is one. Parsing splits off the class and name first, then tries the
 * right side as a value object and falls back to a plain text. Writing follows the same choice:
 * with an object fullname() gives its class and composed form, otherwise simplename() gives the
 * stored text.
 */
#include "ZxProperty.h"

#include <ostream>

#include "ZxExpression.h"
#include "ZxStringHash.h"
#include "ZxStringList.h"
#include "ZxValue.h"

namespace {
ZxString quoted(const ZxString& v) {
  return v.hasspace() ? "'" + v + "'" : v;
}
}  // namespace

// The value text travels before the name.
const ZxFields<ZxProperty>& ZxProperty::fields() {
  using F = ZxFields<ZxProperty>;
  static const F t{F::row<&ZxProperty::_value>(2, "value"), F::row<&ZxProperty::_name>(1, "name"),
                   F::row<&ZxProperty::_cls>(3, "cls")};
  return t;
}

ZxProperty::~ZxProperty() {
  delete _object;
}

// The value object is not shared, since each property deletes its own.
void ZxProperty::copy(const ZxProperty& o) {
  if (&o == this) return;
  _name = o._name;
  _value = o._value;
  _cls = o._cls;
}

ZxString ZxProperty::clsname(int cls) {
  if (cls == 2) return "host";
  if (cls == 3) return "global";
  return "unknown";
}

int ZxProperty::clscode(const ZxString& name) {
  if (name == "host") return 2;
  if (name == "global") return 3;
  return 0;
}

void ZxProperty::value(ZxValue* v) {
  // Passing the object already held must not delete it.
  if (v != _object) {
    delete _object;
    _object = v;
  }
  ZxStringHash none;
  refresh(none);
}

ZxString ZxProperty::resname() const {
  return clsstring() + "." + _name;
}

void ZxProperty::resname(const ZxString& text) {
  ZxString cls, name;
  ZxExpression::splitperiod(text, cls, name);
  clsstring(cls);
  _name = name;
}

ZxString ZxProperty::fullname() const {
  if (!_object) return simplename();
  ZxString out = resname() + "=" + _object->cls();
  const ZxString c = _object->compose();
  if (c.multiline())
    out += " {" + c + "}";
  else if (c.hasspace())
    out += " '" + c + "'";
  else
    out += " " + c;
  return out;
}

ZxString ZxProperty::simplename() const {
  return resname() + "=" + quoted(_value);
}

void ZxProperty::fullname(const ZxString& text) {
  ZxString left, right;
  if (!ZxExpression::splitequal(text, left, right)) return;
  resname(left);
  if (ZxValue* v = parsevalue(right)) {
    value(v);
    return;
  }
  // A plain value is taken only for host and global; for another class the name and class are
  // already changed, but the value text stays.
  if (_cls != 2 && _cls != 3) return;
  ZxStringList t;
  ZxExpression::valuetokenize(right, t);
  if (t.length() > 0) _value = *t.get(0);
}

bool ZxProperty::refresh(ZxStringHash& readings) {
  if (!_object) return false;
  _object->refresh(readings);
  // An unchanged text returns false, even though the object was refreshed.
  if (_object->value() == _value) return false;
  _value = _object->value();
  return true;
}

std::ostream& operator<<(std::ostream& os, const ZxProperty& p) {
  return os << p.fullname();
}
