#pragma once

#include "ZxFields.h"
#include "ZxList.h"
#include "ZxPack.h"
#include "ZxTypes.h"

// One value of a filter, with a comparison sign of its own when its text began with one.
class ZxField : public ZxPack {
 public:
  ZxField() = default;
  explicit ZxField(const ZxString& text) { value(text); }
  ZxField(const ZxField&) = default;
  ZxField& operator=(const ZxField&) = default;

  int type() const override { return zxtype::ZxField; }
  ZxString typeXML() const override { return "field"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxField& o) { *this = o; }

  const ZxString& value() const { return _value; }
  // A leading "~", "=", ">", "<", "%" or "*" becomes the sign; the rest is the value.
  void value(const ZxString& text);
  ZxString sign() const { return _sign; }
  void sign(const ZxString& s) { _sign = s; }

 private:
  static const ZxFields<ZxField>& fields();

  ZxString _value;
  ZxString _sign;
};

class ZxFieldList : public ZxList<ZxField> {
 public:
  int type() const override { return zxtype::ZxFieldList; }
  ZxString typeXML() const override { return "field_list"; }
};
