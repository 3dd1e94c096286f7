#pragma once

#include <iosfwd>

#include "ZxFields.h"
#include "ZxTypes.h"

class ZxReservation;
class ZxStringHash;
class ZxValue;

// A countable thing a worker or the farm offers: its total and the part booked by running work.
// Text form "class.name=used/total", e.g. host.processors=2/8. The total may instead come from
// a worker-computed value, which the resource owns and which travels in neither encoding.
class ZxResource : public ZxPack {
 public:
  ZxResource() = default;
  ZxResource(int cls, const ZxString& name, int total, int used)
      : _name(name), _total(total), _used(used), _cls(cls) {}
  explicit ZxResource(const ZxString& text) { fullname(text); }
  // Copies leave the value object behind.
  ZxResource(const ZxResource& o) : ZxPack(o) { copy(o); }
  ZxResource& operator=(const ZxResource& o) {
    copy(o);
    return *this;
  }
  ~ZxResource() override;

  int type() const override { return zxtype::ZxResource; }
  ZxString typeXML() const override { return "resource"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxResource& o);

  // The eight class names by code ("unknown" for any other code), and back (0 for any other).
  static ZxString clsname(int cls);
  static int clscode(const ZxString& name);

  int cls() const { return _cls; }
  void cls(int v) { _cls = v; }
  const ZxString& name() const { return _name; }
  void name(const ZxString& v) { _name = v; }
  void name(const char* s, int n) { _name.copy(s, n); }
  int total() const { return _total; }
  void total(int v) { _total = v; }
  // Takes ownership; the total is computed from it by refresh().
  void total(ZxValue* v);
  int used() const { return _used; }
  void used(int v) { _used = v; }
  ZxValue* objectvalue() const { return _object; }

  int avail() const;
  void clear() { _used = 0; }

  ZxString clsstring() const { return clsname(_cls); }
  void clsstring(const ZxString& text) { _cls = clscode(text); }
  ZxString resname() const;
  void resname(const ZxString& text);
  ZxString fullname() const;
  void fullname(const ZxString& text);
  ZxString simplename() const;

  // Whether the reservation could ever be met here, and whether it fits now.
  bool works(const ZxReservation& v) const;
  bool check(const ZxReservation& v) const;
  // Book and return a reservation. No bound is tested: used may pass total or drop below 0.
  bool accept(const ZxReservation& v);
  bool release(const ZxReservation& v);

  // True when the value object gave a new total.
  bool refresh(ZxStringHash& readings);

 private:
  static const ZxFields<ZxResource>& fields();
  ZxString _text(bool withObject) const;

  ZxString _name;
  int _total = 0;
  int _used = 0;
  int _cls = 0;
  ZxValue* _object = nullptr;
};

std::ostream& operator<<(std::ostream& os, const ZxResource& r);
