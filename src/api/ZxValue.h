#pragma once

#include <iosfwd>

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxTypes.h"

class ZxStringHash;

// A value a worker computes for one of its properties or resources. The plain kind holds a
// fixed text; the rule kinds derive from it. Only the current text travels; a rule's settings
// stay with the object that parsed them.
class ZxValue : public ZxPack {
 public:
  ZxValue() = default;
  explicit ZxValue(const ZxString& text) : _value(text) {}
  ZxValue(const ZxValue& o) : ZxPack(o), _value(o._value) {}
  ZxValue& operator=(const ZxValue& o) {
    _value = o._value;
    return *this;
  }
  ZxValue& operator=(const ZxString& text) {
    _value = text;
    return *this;
  }

  int type() const override { return zxtype::ZxValue; }
  ZxString typeXML() const override { return "value"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  // Recomputes the text from the worker's readings, which it may mark as consumed.
  virtual void refresh(ZxStringHash& readings);
  virtual void parse(const ZxString& argument) { _value = argument; }
  // The argument text that parse() reads back into the same settings.
  virtual ZxString compose() const { return _value; }
  // The kind word that names the rule in a property text.
  virtual ZxString cls() const { return "value"; }

  const ZxString& value() const { return _value; }
  void value(const ZxString& text) { _value = text; }
  void copy(const ZxValue& o) { _value = o._value; }
  void copy(const ZxString& text) { _value = text; }

 protected:
  static const ZxFields<ZxValue>& fields();
  // Seconds of an argument that counts minutes: n minutes for n >= 1, one minute for n <= 0.
  // False, leaving seconds alone, when the argument is not an integer.
  static bool _minutes(const ZxString& argument, long long& seconds);

  ZxString _value;
};
ZX_CONTENT(ZxValue);

std::ostream& operator<<(std::ostream& os, const ZxValue& v);

// The value that a property or resource value text names by its first word, set from the first
// token of the rest; null (nothing to free) when the word names no kind.
ZxValue* parsevalue(const ZxString& text);
