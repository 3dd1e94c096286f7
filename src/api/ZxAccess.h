#pragma once

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxGroupAccess.h"
#include "ZxList.h"
#include "ZxPack.h"
#include "ZxTime.h"
#include "ZxTypes.h"

// The supervisor's record of one farm user: farm-wide permission bits, groups, sudo filters and
// permissions per group. The password lives in memory only: it is never encoded nor copied, and
// its buffers are wiped when they are given up.
class ZxAccess : public ZxPack {
 public:
  ZxAccess() { _password.secure(1); }
  ZxAccess(const ZxAccess& o) : ZxPack(o) {
    _password.secure(1);
    copy(o);
  }
  ZxAccess& operator=(const ZxAccess& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxAccess; }
  ZxString typeXML() const override { return "access"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  // Everything but the password, which keeps its value.
  void copy(const ZxAccess& o);

  const ZxString& name() const { return _name; }
  void name(const ZxString& v) { _name = v; }
  const ZxString& password() const { return _password; }
  void password(const ZxString& v) {
    _password.copy(v);
    _password.secure(1);
  }
  void password(const char* bytes, int n) {
    _password.copy(bytes, n);
    _password.secure(1);
  }
  const ZxString& groups() const { return _groups; }
  void groups(const ZxString& v) { _groups = v; }
  const ZxString& sudojobfilter() const { return _sudojobfilter; }
  void sudojobfilter(const ZxString& v) { _sudojobfilter = v; }
  const ZxString& sudouserfilter() const { return _sudouserfilter; }
  void sudouserfilter(const ZxString& v) { _sudouserfilter = v; }
  int access() const { return _access; }
  void access(int v) { _access = v; }
  int valid() const { return _valid; }
  void valid(int v) { _valid = v; }
  ZxTime& lastupdate() { return _lastupdate; }
  const ZxTime& lastupdate() const { return _lastupdate; }
  void lastupdate(const ZxTime& t) { _lastupdate = t; }
  ZxGroupAccessList& groupaccess() { return _groupaccess; }
  const ZxGroupAccessList& groupaccess() const { return _groupaccess; }

 private:
  static const ZxFields<ZxAccess>& fields();

  ZxString _name;
  ZxString _password;
  ZxString _groups;
  ZxString _sudojobfilter;
  ZxString _sudouserfilter;
  int _access = 0;
  int _valid = 1;  // a new record is valid, as a new group entry is
  ZxTime _lastupdate;
  ZxGroupAccessList _groupaccess;
};
ZX_CONTENT(ZxAccess);

class ZxAccessList : public ZxList<ZxAccess> {
 public:
  int type() const override { return zxtype::ZxAccessList; }
  ZxString typeXML() const override { return "access_list"; }
};
ZX_CONTENT(ZxAccessList);
