/*
 * Holds the job, class and name that identify one variable. The four coding methods all work from
 * the table returned by fields(), while value() and fullname() are separate text forms. Only
 * fullname() carries the class, so a round trip through value() loses it.
 */
#pragma once

#include <iosfwd>

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxList.h"
#include "ZxPack.h"
#include "ZxTypes.h"

class ZxDebug;
#include "ZxVariable.h"

// Names a pipeline variable without its value, to fetch or delete it.
class ZxVariableId : public ZxPack {
 public:
  ZxVariableId() = default;
  explicit ZxVariableId(int pid) : _pid(pid) {}
  ZxVariableId(int pid, const ZxString& name) : _pid(pid), _name(name) {}
  // The members get their defaults before value() runs, so an id made from the short text has the
  // class kUnknown.
  explicit ZxVariableId(const ZxString& text) { value(text); }
  ZxVariableId(const ZxVariableId&) = default;
  ZxVariableId& operator=(const ZxVariableId&) = default;

  int type() const override { return zxtype::ZxVariableId; }
  ZxString typeXML() const override { return "variable_id"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxVariableId& o) { *this = o; }

  int pid() const { return _pid; }
  void pid(int v) { _pid = v; }
  int cls() const { return _cls; }
  void cls(int v) { _cls = v; }
  const ZxString& name() const { return _name; }
  void name(const ZxString& v) { _name = v; }
  void name(const char* bytes, int n) { _name.copy(bytes, n); }

  ZxString clsstring() const { return zxvariable::clsstring(_cls); }
  void clsstring(const ZxString& text) { _cls = zxvariable::clsvalue(text); }
  // "12-job.frame"; the job is written for every class.
  ZxString fullname() const;
  // Hands all three members to the parser to fill, so unlike value(text) it can set the class too.
  void fullname(const ZxString& text) { zxvariable::parsefullname(text, _pid, _cls, _name); }

  // Short form "7_out": the job, then "_" and the name when the name sorts at or after "0".
  ZxString value() const;
  void value(const ZxString& text);

 private:
  static const ZxFields<ZxVariableId>& fields();

  // Stays -1 until a job is set; value() writes it as it is, so a default id reads "-1".
  int _pid = -1;
  int _cls = zxvariable::kUnknown;
  ZxString _name;
};
ZX_CONTENT(ZxVariableId);

std::ostream& operator<<(std::ostream& os, const ZxVariableId& v);
ZxDebug& operator<<(ZxDebug& log, const ZxVariableId& v);

class ZxVariableIdList : public ZxList<ZxVariableId> {
 public:
  int type() const override { return zxtype::ZxVariableIdList; }
  ZxString typeXML() const override { return "variable_id_list"; }
};
