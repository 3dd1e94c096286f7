/*
 * Declares a single state code that can be set from a number or a name, read back either way and
 * carried through the pack and XML forms. Text input from constructors, assignment and copy() ends
 * in value(text), and the four encode and decode overrides share the fields() table, so a new
 * state or field needs no change in them.
 */
#pragma once

#include <iosfwd>

#include "ZxFields.h"
#include "ZxPack.h"
#include "ZxTypes.h"

// State of a worker host or of the supervisor.
class ZxState : public ZxPack {
 public:
  enum : int { kNone = 0, kActive = 1, kPanic = 2, kRegistering = 3, kDown = 257 };

  ZxState() = default;
  // Stores the code unchecked: 7, for example, comes back from integervalue() as 7, but value()
  // names it "none".
  explicit ZxState(int code) : _value(code) {}
  explicit ZxState(const ZxString& text) { value(text); }
  explicit ZxState(const char* text) { value(ZxString(text)); }
  ZxState(const ZxState&) = default;
  ZxState& operator=(const ZxState&) = default;
  ZxState& operator=(const ZxString& text) {
    value(text);
    return *this;
  }

  int type() const override { return zxtype::ZxState; }
  ZxString typeXML() const override { return "state"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxState& o) { _value = o._value; }
  void copy(const ZxString& text) { value(text); }

  // The code's name; "none" for a code without one.
  ZxString value() const;
  void value(int code) { _value = code; }
  // Exact, case-sensitive name; any other text stores 0.
  void value(const ZxString& text);
  int integervalue() const { return _value; }

  bool active() const { return _value == kActive; }
  bool down() const { return _value == kDown; }
  bool registering() const { return _value == kRegistering; }

 private:
  static const ZxFields<ZxState>& fields();

  int _value = kNone;
};

std::ostream& operator<<(std::ostream& os, const ZxState& s);
