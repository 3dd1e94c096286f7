/*
 * Holds a field's name, type code and value text, and moves them between memory, the packed form
 * and XML. One static table ties each member to its number and its XML tag, and the encode and
 * decode methods all work from that table, so both directions agree on the layout. The value stays
 * text whatever the type code says; integer() converts it when asked.
 */
#pragma once

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxPack.h"
#include "ZxTypes.h"

// One named, typed field of a database row as the supervisor sends it.
class ZxDbField : public ZxPack {
 public:
  // Type codes that readers of rows tell apart; any other is text.
  enum { kInteger = 10002, kFloat = 10003, kBoolean = 10004 };

  ZxDbField() = default;
  ZxDbField(const ZxString& name, int datatype, const ZxString& data)
      : _name(name), _datatype(datatype), _data(data) {}
  ZxDbField(const ZxDbField& o) : ZxPack(o) { copy(o); }
  ZxDbField& operator=(const ZxDbField& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxDbField; }
  ZxString typeXML() const override { return "db_field"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxDbField& o) {
    _name = o._name;
    _datatype = o._datatype;
    _data = o._data;
  }

  ZxString name() const { return _name; }
  int datatype() const { return _datatype; }
  ZxString data() const { return _data; }
  int integer() const { return _data.integervalue(); }

  static const ZxFields<ZxDbField>& fields() {
    static const ZxFields<ZxDbField> t{
        ZxFields<ZxDbField>::row<&ZxDbField::_name>(1, "name"),
        ZxFields<ZxDbField>::row<&ZxDbField::_datatype>(2, "datatype"),
        ZxFields<ZxDbField>::row<&ZxDbField::_data>(3, "data")};
    return t;
  }

 private:
  ZxString _name;
  int _datatype = 0;
  // A field that was never filled reads as the text "0", not as empty text.
  ZxString _data{"0"};
};
ZX_CONTENT(ZxDbField);
