/*
 * Converts a reservation between its members and its text form, and lists the members that are
 * encoded. Writing builds on resname() and then adds amount, sign and maximum; reading splits the
 * text into tokens and picks them by position. The class decides how much of the text counts, so
 * it is read first.
 */
#include "ZxReservation.h"

#include <ostream>

#include "ZxExpression.h"
#include "ZxResource.h"
#include "ZxStringList.h"

const ZxFields<ZxReservation>& ZxReservation::fields() {
  using F = ZxFields<ZxReservation>;
  static const F t{
      F::row<&ZxReservation::_name>(1, "name"), F::row<&ZxReservation::_count>(2, "count"),
      F::row<&ZxReservation::_cls>(3, "cls"), F::row<&ZxReservation::_maximum>(4, "maximum"),
      F::row<&ZxReservation::_greediness>(7, "greediness")};
  return t;
}

void ZxReservation::copy(const ZxReservation& o) {
  if (&o == this) return;
  _name = o._name;
  _count = o._count;
  _cls = o._cls;
  _maximum = o._maximum;
  _greediness = o._greediness;
}

ZxString ZxReservation::clsstring() const {
  return ZxResource::clsname(_cls);
}

void ZxReservation::clsstring(const ZxString& text) {
  _cls = ZxResource::clscode(text);
}

ZxString ZxReservation::resname() const {
  return clsstring() + "." + _name;
}

void ZxReservation::resname(const ZxString& text) {
  ZxString cls, name;
  ZxExpression::splitperiod(text, cls, name);
  clsstring(cls);
  _name = name;
}

ZxString ZxReservation::fullname() const {
  ZxString out = resname();
  // Count 1, kMore and maximum 4 on host.processors give host.processors=1+4. Class 1 is unlimited
  // and is written as the bare name.
  if (_cls >= 2 && _cls <= 8) {
    out += '=';
    out += _count;
    if (_greediness == kMore)
      out += '+';
    else if (_greediness == kAll)
      out += '*';
    else if (_greediness == kLess)
      out += '-';
    if (_maximum > kUnbounded) out += _maximum;
  } else if (_cls != 1) {
    out += "=unknown";
  }
  return out;
}

void ZxReservation::fullname(const ZxString& text) {
  ZxStringList t;
  ZxExpression::tokenize(text, t);
  if (t.length() == 0) return;
  resname(*t.get(0));
  // A name without an amount leaves count, maximum and greediness as they were.
  if (t.length() < 3) return;
  // For these classes only the count is read; maximum and greediness keep their values.
  if (_cls >= 3 && _cls <= 8) {
    _count = t.get(2)->integervalue();
    return;
  }
  if (_cls != 2) return;
  // Reset first, because the object may still hold values from an earlier text.
  _maximum = kUnbounded;
  _greediness = kPlain;
  // The word all becomes count 1 with kAll, which is written back as 1*.
  if (*t.get(2) == "all") {
    _count = 1;
    _greediness = kAll;
    return;
  }
  _count = t.get(2)->integervalue();
  if (t.length() > 3) {
    const ZxString& g = *t.get(3);
    if (g == "+")
      _greediness = kMore;
    else if (g == "*")
      _greediness = kAll;
    else if (g == "-")
      _greediness = kLess;
  }
  if (t.length() > 4 && t.get(4)->integervalue() > kUnbounded) _maximum = t.get(4)->integervalue();
}

std::ostream& operator<<(std::ostream& os, const ZxReservation& r) {
  return os << r.fullname();
}
