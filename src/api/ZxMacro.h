#pragma once

#include "ZxPack.h"
#include "ZxStringHash.h"
#include "ZxTypes.h"

// Named values substituted into texts: $NAME or $(NAME) becomes the value set under NAME, or
// what the lookup function supplies for it, or nothing.
class ZxMacro : public ZxPack {
 public:
  using Lookup = unsigned char (*)(const ZxString& name, ZxString& out);

  ZxMacro() = default;
  // A copy takes the values but not the lookup function.
  ZxMacro(const ZxMacro& o) : ZxPack() { _values.copy(o._values); }
  // Assignment replaces the values and keeps this macro's lookup function.
  ZxMacro& operator=(const ZxMacro& o) {
    copy(o);
    return *this;
  }
  void copy(const ZxMacro& o) {
    if (&o != this) _values.copy(o._values);
  }

  int type() const override { return zxtype::ZxMacro; }
  ZxString typeXML() const override { return "macro"; }
  void encode() override { store(1, _values); }
  void decode() override { restore(1, _values); }
  void encodeXML() override { storeXML("value", _values); }
  void decodeXML() override { restoreXML("value", _values); }

  void set(const ZxString& name, const ZxString& value) { _values.set(new ZxString(value), name); }
  void set(Lookup lookup) { _lookup = lookup; }
  bool get(const ZxString& name, ZxString& out) const;
  ZxString parse(const ZxString& text) const;

 private:
  ZxStringHash _values;
  Lookup _lookup = nullptr;
};
