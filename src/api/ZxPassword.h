/*
 * Holds one user's password for a domain with two state numbers and an update time, and declares
 * the list of such entries. Binary and XML encoding both run over the single field table from
 * fields(), so a member missing there travels in neither. The constructor, the setter and copy(),
 * which uses the setter, each apply secure(1) to the password.
 */
#pragma once

#include "ZxFields.h"
#include "ZxList.h"
#include "ZxTime.h"
#include "ZxTypes.h"

// A user's password entry with its verification state, carried by synchronisation records.
class ZxPassword : public ZxPack {
 public:
  ZxPassword() { _password.secure(1); }
  // Copying works only onto an existing entry, through operator= or copy().
  ZxPassword(const ZxPassword&) = delete;
  ZxPassword& operator=(const ZxPassword& o) {
    copy(o);
    return *this;
  }
  void copy(const ZxPassword& o);

  int type() const override { return zxtype::ZxPassword; }
  ZxString typeXML() const override { return "password"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  const ZxString& user() const { return _user; }
  void user(const ZxString& v) { _user = v; }
  const ZxString& domain() const { return _domain; }
  void domain(const ZxString& v) { _domain = v; }
  const ZxString& password() const { return _password; }
  void password(const ZxString& v);
  int verified() const { return _verified; }
  void verified(int v) { _verified = v; }
  int valid() const { return _valid; }
  void valid(int v) { _valid = v; }
  // Gives write access, so a caller can change the stored time in place.
  ZxTime& lastupdate() { return _lastupdate; }
  const ZxTime& lastupdate() const { return _lastupdate; }
  void lastupdate(const ZxTime& v) { _lastupdate.copy(v); }

 private:
  static const ZxFields<ZxPassword>& fields();

  ZxString _user;
  ZxString _domain;
  ZxString _password;
  int _verified = 0;
  int _valid = 0;
  ZxTime _lastupdate;
};

class ZxPasswordList : public ZxList<ZxPassword> {
 public:
  int type() const override { return zxtype::ZxPasswordList; }
  ZxString typeXML() const override { return "password_list"; }
};
