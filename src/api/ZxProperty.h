#pragma once

#include <iosfwd>

#include "ZxFields.h"
#include "ZxTypes.h"

class ZxStringHash;
class ZxValue;

// A named fact about a worker or the farm, "class.name=value" (host.os=linux). The value is a
// plain text or the current text of a worker-computed value, which the property owns and which
// travels in neither encoding.
class ZxProperty : public ZxPack {
 public:
  ZxProperty() = default;
  ZxProperty(int cls, const ZxString& name, const ZxString& value)
      : _cls(cls), _name(name), _value(value) {}
  explicit ZxProperty(const ZxString& text) { fullname(text); }
  // Copies leave the value object behind.
  ZxProperty(const ZxProperty& o) : ZxPack(o) { copy(o); }
  ZxProperty& operator=(const ZxProperty& o) {
    copy(o);
    return *this;
  }
  // These set only the value text.
  ZxProperty& operator=(const ZxString& text) {
    _value = text;
    return *this;
  }
  ~ZxProperty() override;

  int type() const override { return zxtype::ZxProperty; }
  ZxString typeXML() const override { return "property"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxProperty& o);
  void copy(const ZxString& text) { _value = text; }

  // "host" 2 and "global" 3; any other code reads "unknown", any other name gives 0.
  static ZxString clsname(int cls);
  static int clscode(const ZxString& name);

  int cls() const { return _cls; }
  void cls(int v) { _cls = v; }
  const ZxString& name() const { return _name; }
  void name(const ZxString& v) { _name = v; }
  void name(const char* s, int n) { _name.copy(s, n); }
  const ZxString& value() const { return _value; }
  void value(const ZxString& v) { _value = v; }
  void value(const char* s, int n) { _value.copy(s, n); }
  // Takes ownership and at once takes the object's current text.
  void value(ZxValue* v);
  ZxValue* objectvalue() const { return _object; }

  ZxString clsstring() const { return clsname(_cls); }
  void clsstring(const ZxString& text) { _cls = clscode(text); }
  ZxString resname() const;
  void resname(const ZxString& text);
  ZxString fullname() const;
  void fullname(const ZxString& text);
  ZxString simplename() const;

  // True when the value object gave a new text.
  bool refresh(ZxStringHash& readings);

 private:
  static const ZxFields<ZxProperty>& fields();

  int _cls = 0;
  ZxString _name;
  ZxString _value;
  ZxValue* _object = nullptr;
};

std::ostream& operator<<(std::ostream& os, const ZxProperty& p);
