/*
 * Holds a domain's name, region and id and moves them to and from the packed form and XML. The
 * four encode and decode methods only hand the object to the field table behind fields(), so a new
 * member travels only once it has a row there. Copying is memberwise.
 */
#pragma once

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxPack.h"
#include "ZxTypes.h"

// A farm domain with its region and id (-1 when not given).
class ZxDomain : public ZxPack {
 public:
  ZxDomain() = default;
  explicit ZxDomain(const ZxString& value) : _value(value) {}
  ZxDomain(const ZxString& value, const ZxString& region) : _value(value), _region(region) {}
  // The type of the second argument picks its meaning: a number is the id and leaves the region
  // empty.
  ZxDomain(const ZxString& value, int id) : _value(value), _id(id) {}
  ZxDomain(const ZxString& value, const ZxString& region, int id)
      : _value(value), _region(region), _id(id) {}
  ZxDomain(const ZxDomain&) = default;
  ZxDomain& operator=(const ZxDomain&) = default;

  int type() const override { return zxtype::ZxDomain; }
  ZxString typeXML() const override { return "domain"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxDomain& o) { *this = o; }

  const ZxString& value() const { return _value; }
  void value(const ZxString& v) { _value = v; }
  const ZxString& region() const { return _region; }
  void region(const ZxString& v) { _region = v; }
  int id() const { return _id; }
  void id(int v) { _id = v; }

 private:
  static const ZxFields<ZxDomain>& fields();

  ZxString _value;
  ZxString _region;
  int _id = -1;
};
ZX_CONTENT(ZxDomain);
