/*
 * Carries one preference as six texts and a one-byte mandate, with one field table serving both
 * the binary and the XML encoding. Setters store what they are given, and getters return the texts
 * by value, so a caller's copy does not depend on the record. A new member has to be added to both
 * fields() and copy(), or it is lost in transfer or on copying.
 */
#pragma once

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxTypes.h"

// One preference entry, read, set and deleted on the supervisor.
class ZxPreference : public ZxPack {
 public:
  ZxPreference() = default;
  // The base is default constructed; copy() brings over the preference's own fields.
  ZxPreference(const ZxPreference& o) : ZxPack() { copy(o); }
  ZxPreference& operator=(const ZxPreference& o) {
    copy(o);
    return *this;
  }
  void copy(const ZxPreference& o);

  // type() is the record's type id; the preference's own type text is typetext().
  int type() const override { return zxtype::ZxPreference; }
  ZxString typeXML() const override { return "preference"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  ZxString typetext() const { return _type; }
  // Sets the type text; the overload without an argument returns the record id instead.
  void type(const ZxString& v) { _type = v; }
  ZxString entity_path() const { return _entity_path; }
  void entity_path(const ZxString& v) { _entity_path = v; }
  ZxString entity_value() const { return _entity_value; }
  void entity_value(const ZxString& v) { _entity_value = v; }
  ZxString tier() const { return _tier; }
  void tier(const ZxString& v) { _tier = v; }
  ZxString preset() const { return _preset; }
  void preset(const ZxString& v) { _preset = v; }
  ZxString user() const { return _user; }
  void user(const ZxString& v) { _user = v; }
  unsigned char mandate() const { return _mandate; }
  void mandate(unsigned char v) { _mandate = v; }

 private:
  static const ZxFields<ZxPreference>& fields();

  ZxString _type;
  ZxString _entity_path;
  ZxString _entity_value;
  ZxString _tier;
  ZxString _preset;
  ZxString _user;
  unsigned char _mandate = 0;
};
ZX_CONTENT(ZxPreference);
