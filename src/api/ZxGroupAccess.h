/*
 * Holds one user's access bits for one group as a record, together with a validity mark and a time
 * of last update. Encoding and decoding, in both forms, go through one shared field table, and
 * fullname packs the bits and the group name into a single text.
 */
#pragma once

#include "ZxFields.h"
#include "ZxList.h"
#include "ZxPack.h"
#include "ZxTime.h"
#include "ZxTypes.h"

// A user's permission bits within one group.
class ZxGroupAccess : public ZxPack {
 public:
  ZxGroupAccess() = default;
  ZxGroupAccess(const ZxGroupAccess&) = default;
  ZxGroupAccess& operator=(const ZxGroupAccess&) = default;

  int type() const override { return zxtype::ZxGroupAccess; }
  ZxString typeXML() const override { return "group_access"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxGroupAccess& o) { *this = o; }

  const ZxString& name() const { return _name; }
  void name(const ZxString& v) { _name = v; }
  const ZxString& user() const { return _user; }
  void user(const ZxString& v) { _user = v; }
  int access() const { return _access; }
  void access(int v) { _access = v; }
  int valid() const { return _valid; }
  void valid(int v) { _valid = v; }
  ZxTime& lastupdate() { return _lastupdate; }
  const ZxTime& lastupdate() const { return _lastupdate; }
  void lastupdate(const ZxTime& t) { _lastupdate = t; }

  // "12:render": the access bits, ":", the group name.
  ZxString fullname() const;
  // Replaces both the access bits and the name, and clears the name when the text has no colon.
  // The user, the validity mark and the time stay as they are.
  void fullname(const ZxString& text);

 private:
  static const ZxFields<ZxGroupAccess>& fields();

  ZxString _name;
  ZxString _user;
  int _access = 0;
  // A new record starts out valid but with no access bits.
  int _valid = 1;
  ZxTime _lastupdate;
};

class ZxGroupAccessList : public ZxList<ZxGroupAccess> {
 public:
  int type() const override { return zxtype::ZxGroupAccessList; }
  ZxString typeXML() const override { return "group_access_list"; }
};
