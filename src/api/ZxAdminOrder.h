/*
 * Extends ZxOrder with the arguments of administration requests and codes them after the base
 * order's own fields. In binary decoding the base sees the field first, and this class's table is
 * consulted only if claimed() is false; XML decoding runs both in turn.
 */
#pragma once

#include "ZxConfigHash.h"
#include "ZxOrder.h"
#include "ZxStringList.h"

// An order for user, group, password, worker and configuration administration.
class ZxAdminOrder : public ZxOrder {
 public:
  // Marks the password secure before any value arrives; the setter marks it again after each
  // assignment.
  ZxAdminOrder() { _password.secure(1); }

  int type() const override { return zxtype::ZxAdminOrder; }
  ZxString typeXML() const override { return "admin_order"; }
  void encode() override;
  void decode() override;
  void encodeXML() override;
  void decodeXML() override;

  int value() const { return _value; }
  void value(int v) { _value = v; }
  const ZxString& username() const { return _username; }
  void username(const ZxString& v) { _username = v; }
  const ZxString& userdomain() const { return _userdomain; }
  void userdomain(const ZxString& v) { _userdomain = v; }
  const ZxString& method() const { return _method; }
  void method(const ZxString& v) { _method = v; }
  const ZxString& group() const { return _group; }
  void group(const ZxString& v) { _group = v; }
  // The password change request puts the encrypted new password here.
  const ZxString& password() const { return _password; }
  // Coded with the other fields under tag 9, unlike the password of ZxAccess, which is never
  // encoded.
  void password(const ZxString& v);
  // There is no setter for this list: callers fill it in place through this reference.
  ZxStringList& userlist() { return _userlist; }
  const ZxStringList& userlist() const { return _userlist; }
  ZxStringList& workers() { return _workers; }
  const ZxStringList& workers() const { return _workers; }
  void workers(const ZxStringList& names) { _workers.copy(names); }
  ZxConfigHash& config() { return _config; }
  const ZxConfigHash& config() const { return _config; }

 private:
  static const ZxFields<ZxAdminOrder>& fields();

  int _value = 0;
  ZxString _username;
  ZxString _userdomain;
  ZxStringList _userlist;
  ZxString _method;
  ZxString _group;
  ZxConfigHash _config;
  ZxString _password;
  ZxStringList _workers;
};
ZX_CONTENT(ZxAdminOrder);
