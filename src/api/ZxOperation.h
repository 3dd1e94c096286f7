/*
 * Declares a record that selects jobs and variables through three lists and two plain settings.
 * Binary and XML forms both run through one field table, so they cover the same members.
 */
#pragma once

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxFilter.h"
#include "ZxJobId.h"
#include "ZxTypes.h"
#include "ZxVariableId.h"

// An operation on pipeline variables of jobs. Its XML name is "operation_id_list", not
// "operation".
class ZxOperation : public ZxPack {
 public:
  ZxOperation() = default;
  // Members first get their defaults and are then overwritten by copy(), which the assignment uses
  // too.
  ZxOperation(const ZxOperation& o) : ZxPack() { copy(o); }
  ZxOperation& operator=(const ZxOperation& o) {
    copy(o);
    return *this;
  }
  void copy(const ZxOperation& o);

  int type() const override { return zxtype::ZxOperation; }
  ZxString typeXML() const override { return "operation_id_list"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  // The non-const overload hands out the list itself, so callers fill it in place; there is no
  // setter for the lists.
  ZxFilterList& filters() { return _filters; }
  const ZxFilterList& filters() const { return _filters; }
  ZxJobIdList& jobids() { return _jobids; }
  const ZxJobIdList& jobids() const { return _jobids; }
  ZxVariableIdList& variableids() { return _variableids; }
  const ZxVariableIdList& variableids() const { return _variableids; }
  unsigned char restrictions() const { return _restrictions; }
  void restrictions(unsigned char v) { _restrictions = v; }
  int limit() const { return _limit; }
  void limit(int v) { _limit = v; }

 private:
  static const ZxFields<ZxOperation>& fields();

  ZxFilterList _filters;
  ZxJobIdList _jobids;
  ZxVariableIdList _variableids;
  unsigned char _restrictions = 1;
  int _limit = 0;
};
// Registration lets a decoded message create an empty operation from its type id.
ZX_CONTENT(ZxOperation);
