/*
 * Keeps the used and total amounts of a resource, decides whether a reservation fits and books it.
 * Text goes through resname() for the class and name, then either through a value object or
 * through the used/total pair. Sums are formed in 64 bits and then clamped or compared, so extreme
 * counts cannot overflow. With a value object, the total changes only when refresh() runs.
 */
#include "ZxResource.h"

#include <climits>
#include <ostream>

#include "ZxExpression.h"
#include "ZxReservation.h"
#include "ZxStringHash.h"
#include "ZxStringList.h"
#include "ZxValue.h"

namespace {
// The index is the class code, so the order must stay as it is.
const char* const kClassNames[9] = {"unknown",       "unlimited",   "host",
                                    "global",        "scoped",      "license",
                                    "scopedlicense", "global_host", "license_host"};

// Counts come from outside texts: sums that leave the 32-bit range stop at its ends.
int clamp(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}
}  // namespace

const ZxFields<ZxResource>& ZxResource::fields() {
  using F = ZxFields<ZxResource>;
  static const F t{F::row<&ZxResource::_name>(1, "name"), F::row<&ZxResource::_total>(2, "total"),
                   F::row<&ZxResource::_used>(3, "used"), F::row<&ZxResource::_cls>(4, "cls")};
  return t;
}

ZxResource::~ZxResource() {
  delete _object;
}

// The target keeps its own value object, if it has one; only the plain members are taken over.
void ZxResource::copy(const ZxResource& o) {
  if (&o == this) return;
  _cls = o._cls;
  _name = o._name;
  _total = o._total;
  _used = o._used;
}

ZxString ZxResource::clsname(int cls) {
  if (cls < 1 || cls > 8) cls = 0;
  return kClassNames[cls];
}

int ZxResource::clscode(const ZxString& name) {
  // Starts at 1: the name unknown falls through to 0 like any unmatched text.
  for (int i = 1; i <= 8; ++i)
    if (name == kClassNames[i]) return i;
  return 0;
}

void ZxResource::total(ZxValue* v) {
  // Setting the same object again must not delete it.
  if (v == _object) return;
  delete _object;
  _object = v;
}

int ZxResource::avail() const {
  return clamp(static_cast<long long>(_total) - _used);
}

ZxString ZxResource::resname() const {
  return clsstring() + "." + _name;
}

void ZxResource::resname(const ZxString& text) {
  ZxString cls, name;
  ZxExpression::splitperiod(text, cls, name);
  clsstring(cls);
  _name = name;
}

ZxString ZxResource::_text(bool withObject) const {
  // A class outside 1 to 8 gives empty text; class 1 gives just the name, without amounts.
  if (_cls < 1 || _cls > 8) return ZxString();
  ZxString out = resname();
  if (_cls == 1) return out;
  out += '=';
  if (withObject && _object) {
    out += _object->cls();
    const ZxString c = _object->compose();
    // The composed value is wrapped by content: braces for several lines, quotes when it has
    // spaces, bare otherwise.
    if (c.multiline())
      out += " {" + c + "}";
    else if (c.hasspace())
      out += " '" + c + "'";
    else
      out += " " + c;
    return out;
  }
  out += _used;
  out += '/';
  out += _total;
  return out;
}

ZxString ZxResource::fullname() const {
  return _text(true);
}

ZxString ZxResource::simplename() const {
  return _text(false);
}

void ZxResource::fullname(const ZxString& text) {
  ZxString left, right;
  if (!ZxExpression::splitequal(text, left, right)) return;
  resname(left);
  // A value object is tried first. If one is made, used and total keep their old numbers until
  // refresh().
  if (ZxValue* v = parsevalue(right)) {
    total(v);
    return;
  }
  if (_cls < 2 || _cls > 8) return;
  ZxStringList t;
  ZxExpression::tokenize(right, t);
  // A lone number is the total with nothing used, so 8 reads as 0/8. In 2/8 the slash is the
  // middle token, hence indexes 0 and 2.
  if (t.length() == 1) {
    _used = 0;
    _total = t.get(0)->integervalue();
  } else if (t.length() >= 3) {
    _used = t.get(0)->integervalue();
    _total = t.get(2)->integervalue();
  }
}

bool ZxResource::works(const ZxReservation& v) const {
  if (_cls != v.cls()) return false;
  if (_cls == 1) return true;
  // Compares with the whole total, ignoring what is booked now.
  return _total >= v.count();
}

bool ZxResource::check(const ZxReservation& v) const {
  if (_cls != v.cls()) return false;
  if (_cls == 1) return true;
  // Taking all needs the resource entirely unused, not merely enough of it free.
  if (v.greediness() == ZxReservation::kAll) return _used == 0 && _total >= v.count();
  return static_cast<long long>(_total) - _used >= v.count();
}

bool ZxResource::accept(const ZxReservation& v) {
  if (v.maximum() >= 1) {
    // With 2 of 8 used, a maximum of 4 books 4 and gives 6; a maximum of 7 exceeds the 6 free, so
    // used becomes 8.
    if (v.maximum() < static_cast<long long>(_total) - _used)
      _used = clamp(static_cast<long long>(_used) + v.maximum());
    else
      _used = _total;
  } else if (v.greediness() != 0) {
    // Greedy without a maximum takes everything that is left.
    _used = _total;
  } else {
    _used = clamp(static_cast<long long>(_used) + v.count());
  }
  return true;
}

bool ZxResource::release(const ZxReservation& v) {
  _used = clamp(static_cast<long long>(_used) - v.count());
  return true;
}

bool ZxResource::refresh(ZxStringHash& readings) {
  if (!_object) return false;
  _object->refresh(readings);
  const int t = _object->value().integervalue();
  // An unchanged total reports false, so callers can tell real changes from mere readings.
  if (t == _total) return false;
  _total = t;
  return true;
}

std::ostream& operator<<(std::ostream& os, const ZxResource& r) {
  return os << r.fullname();
}
