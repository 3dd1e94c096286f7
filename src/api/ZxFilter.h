#pragma once

#include "ZxContent.h"
#include "ZxField.h"
#include "ZxFields.h"
#include "ZxList.h"
#include "ZxPack.h"
#include "ZxTypes.h"

// Selects records by one of their fields: the field's name, the values to compare with, a sign
// and a negation flag. The supervisor interprets them.
class ZxFilter : public ZxPack {
 public:
  ZxFilter() = default;
  explicit ZxFilter(const ZxString& name) : _name(name) {}
  ZxFilter(const ZxString& name, const ZxString& value);
  ZxFilter(const ZxString& name, const ZxString& sign, const ZxString& value);
  ZxFilter(const ZxFilter& o) : ZxPack(o) { copy(o); }
  ZxFilter& operator=(const ZxFilter& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxFilter; }
  ZxString typeXML() const override { return "filter"; }
  void encode() override { table().encode(*this, *this); }
  void decode() override { table().decode(*this, *this); }
  void encodeXML() override { table().encodeXML(*this, *this); }
  void decodeXML() override { table().decodeXML(*this, *this); }

  void copy(const ZxFilter& o);

  const ZxString& name() const { return _name; }
  void name(const ZxString& v) { _name = v; }
  unsigned char neg() const { return _neg; }
  void neg(unsigned char v) { _neg = v; }
  ZxString sign() const { return _sign; }
  void sign(const ZxString& v) { _sign = v; }
  ZxFieldList& fields() { return _fields; }
  const ZxFieldList& fields() const { return _fields; }

 private:
  // Named apart from fields(), which gives the values.
  static const ZxFields<ZxFilter>& table();

  ZxString _name;
  unsigned char _neg = 0;
  ZxFieldList _fields;
  ZxString _sign = "=";
};

class ZxFilterList : public ZxList<ZxFilter> {
 public:
  int type() const override { return zxtype::ZxFilterList; }
  ZxString typeXML() const override { return "filter_list"; }
};
ZX_CONTENT(ZxFilterList);
