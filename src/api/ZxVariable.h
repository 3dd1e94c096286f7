#pragma once

#include <iosfwd>

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxHash.h"
#include "ZxList.h"
#include "ZxPack.h"
#include "ZxTime.h"
#include "ZxTypes.h"

// Class codes of pipeline variables: where a variable lives.
namespace zxvariable {
inline constexpr int kUnknown = 0;
inline constexpr int kJob = 1;
inline constexpr int kGlobal = 2;
inline constexpr int kHost = 256;
inline constexpr int kScoped = 257;

// "job", "global", "host", "scoped"; "unknown" for any other code.
ZxString clsstring(int cls);
// Exact, case-sensitive; any other text gives 0.
int clsvalue(const ZxString& text);
// Reads "12-job.frame", "global.frame" into its parts; pid keeps its value when none is given.
void parsefullname(const ZxString& text, int& pid, int& cls, ZxString& name);
}  // namespace zxvariable

// A named text variable that jobs publish and read while they run.
class ZxVariable : public ZxPack {
 public:
  ZxVariable() = default;
  explicit ZxVariable(int pid) : _pid(pid) {}
  explicit ZxVariable(const ZxString& value) : _value(value) {}
  ZxVariable(const ZxVariable&) = default;
  ZxVariable& operator=(const ZxVariable&) = default;

  int type() const override { return zxtype::ZxVariable; }
  ZxString typeXML() const override { return "variable"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxVariable& o) { *this = o; }

  int pid() const { return _pid; }
  void pid(int v) { _pid = v; }
  int cls() const { return _cls; }
  void cls(int v) { _cls = v; }
  const ZxString& name() const { return _name; }
  void name(const ZxString& v) { _name = v; }
  void name(const char* bytes, int n) { _name.copy(bytes, n); }
  const ZxString& value() const { return _value; }
  void value(const ZxString& v) { _value = v; }
  void value(const char* bytes, int n) { _value.copy(bytes, n); }
  ZxTime& lastupdate() { return _lastupdate; }
  const ZxTime& lastupdate() const { return _lastupdate; }
  void lastupdate(const ZxTime& t) { _lastupdate = t; }

  ZxString clsstring() const { return zxvariable::clsstring(_cls); }
  void clsstring(const ZxString& text) { _cls = zxvariable::clsvalue(text); }
  // "12-job.frame"; a global variable leaves out its job: "global.frame".
  ZxString fullname() const;
  void fullname(const ZxString& text) { zxvariable::parsefullname(text, _pid, _cls, _name); }

 private:
  static const ZxFields<ZxVariable>& fields();

  int _pid = -1;
  int _cls = zxvariable::kUnknown;
  ZxString _name;
  ZxString _value;
  ZxTime _lastupdate;
};
ZX_CONTENT(ZxVariable);

// Writes the value.
std::ostream& operator<<(std::ostream& os, const ZxVariable& v);

class ZxVariableList : public ZxList<ZxVariable> {
 public:
  int type() const override { return zxtype::ZxVariableList; }
  ZxString typeXML() const override { return "variable_list"; }
};
ZX_CONTENT(ZxVariableList);

// A job instance's variables, keyed by the caller (usually by full name).
class ZxVariableHash : public ZxHash<ZxVariable> {
 public:
  int type() const override { return zxtype::ZxVariableHash; }
  ZxString typeXML() const override { return "variable_hash"; }
};
