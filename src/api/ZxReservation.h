/*
 * Describes how much of one resource a job wants, as plain members with a text form on top. The
 * class is kept as a number and turned into its name through the shared table of ZxResource, so
 * both sides use the same codes. The constructor from text and fullname(text) share one parser,
 * which changes only the members the text supplies for its class.
 */
#pragma once

#include <iosfwd>

#include "ZxFields.h"
#include "ZxTypes.h"

// A job's claim on one resource: class and name, the amount, and how greedily it takes more.
// Text form "class.name=count[+*-][maximum]", e.g. host.processors=1+4.
class ZxReservation : public ZxPack {
 public:
  // Zero means exactly the count; the other values are negative, so a test against 0 tells whether
  // any greed is set.
  enum { kPlain = 0, kMore = -1, kAll = -2, kLess = -3 };  // greediness

  ZxReservation() = default;
  ZxReservation(int cls, const ZxString& name, int count) : _name(name), _count(count), _cls(cls) {}
  explicit ZxReservation(const ZxString& text) { fullname(text); }
  ZxReservation(const ZxReservation& o) : ZxPack(o) { copy(o); }
  ZxReservation& operator=(const ZxReservation& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxReservation; }
  ZxString typeXML() const override { return "reservation"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxReservation& o);

  const ZxString& name() const { return _name; }
  void name(const ZxString& v) { _name = v; }
  void name(const char* s, int n) { _name.copy(s, n); }
  int count() const { return _count; }
  void count(int v) { _count = v; }
  int cls() const { return _cls; }
  void cls(int v) { _cls = v; }
  int maximum() const { return _maximum; }
  void maximum(int v) { _maximum = v; }
  int greediness() const { return _greediness; }
  void greediness(int v) { _greediness = v; }

  ZxString clsstring() const;
  void clsstring(const ZxString& text);
  ZxString resname() const;
  void resname(const ZxString& text);
  ZxString fullname() const;
  void fullname(const ZxString& text);

  // Codes 2, 4 and 6 are host, scoped and scopedlicense. The last two also pass isglobal(), so the
  // two tests do not exclude each other.
  bool ishost() const { return _cls == 2 || _cls == 4 || _cls == 6; }
  bool isglobal() const { return _cls >= 3 && _cls <= 8; }

 private:
  // The text form writes a maximum only when there is one.
  static constexpr int kUnbounded = 0;

  static const ZxFields<ZxReservation>& fields();

  ZxString _name;
  // A reservation named without an amount asks for one.
  int _count = 1;
  int _cls = 0;
  int _maximum = kUnbounded;
  int _greediness = kPlain;
};

std::ostream& operator<<(std::ostream& os, const ZxReservation& r);
