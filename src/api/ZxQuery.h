/*
 * Bundles the filters, requested fields, limit and order text of a query into one record that can
 * be encoded in binary or XML. Callers can fill the two lists in place through the non-const
 * accessors, while limit and order have setters.
 */
#pragma once

#include "ZxContent.h"
#include "ZxField.h"
#include "ZxFields.h"
#include "ZxFilter.h"
#include "ZxTypes.h"

// What a record query asks for: which records (filters), which of their fields, how many and
// in which order.
class ZxQuery : public ZxPack {
 public:
  ZxQuery() = default;
  // Starts from a default base and lets copy() fill the query's own members.
  ZxQuery(const ZxQuery& o) : ZxPack() { copy(o); }
  ZxQuery& operator=(const ZxQuery& o) {
    copy(o);
    return *this;
  }
  void copy(const ZxQuery& o);

  int type() const override { return zxtype::ZxQuery; }
  ZxString typeXML() const override { return "query"; }
  void encode() override { table().encode(*this, *this); }
  void decode() override { table().decode(*this, *this); }
  void encodeXML() override { table().encodeXML(*this, *this); }
  void decodeXML() override { table().decodeXML(*this, *this); }

  ZxFilterList& filters() { return _filters; }
  const ZxFilterList& filters() const { return _filters; }
  ZxFieldList& fields() { return _fields; }
  const ZxFieldList& fields() const { return _fields; }
  int limit() const { return _limit; }
  void limit(int v) { _limit = v; }
  ZxString order_by() const { return _order_by; }
  void order_by(const ZxString& v) { _order_by = v; }

 private:
  // Named apart from fields(), which returns the query's own field list.
  static const ZxFields<ZxQuery>& table();

  ZxFilterList _filters;
  ZxFieldList _fields;
  int _limit = 0;
  ZxString _order_by;
};
ZX_CONTENT(ZxQuery);
