/*
 * Holds what is known of one supervisor: names, address, state, a few integers and a time. Reading
 * gives constant references or plain integers, so a change has to go through the setter of the
 * same name. The encoders and decoders share the table from fields(), and copy() serves both the
 * copy constructor and assignment.
 */
#pragma once

#include "ZxAddress.h"
#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxList.h"
#include "ZxState.h"
#include "ZxTime.h"
#include "ZxTypes.h"

// One supervisor of the farm, as the supervisor-information request lists it.
class ZxSupe : public ZxPack {
 public:
  ZxSupe() = default;
  // Only the members listed in copy() are taken over; the ZxPack part is default-constructed.
  ZxSupe(const ZxSupe& o) : ZxPack() { copy(o); }
  ZxSupe& operator=(const ZxSupe& o) {
    copy(o);
    return *this;
  }
  void copy(const ZxSupe& o);

  int type() const override { return zxtype::ZxSupe; }
  ZxString typeXML() const override { return "supe"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  const ZxString& name() const { return _name; }
  void name(const ZxString& v) { _name = v; }
  const ZxString& domain() const { return _domain; }
  void domain(const ZxString& v) { _domain = v; }
  const ZxString& region() const { return _region; }
  void region(const ZxString& v) { _region = v; }
  const ZxState& state() const { return _state; }
  void state(const ZxState& v) { _state.copy(v); }
  const ZxAddress& address() const { return _address; }
  void address(const ZxAddress& v) { _address = v; }
  const ZxTime& lastsync() const { return _lastsync; }
  void lastsync(const ZxTime& v) { _lastsync.copy(v); }
  int flags() const { return _flags; }
  void flags(int v) { _flags = v; }
  int id() const { return _id; }
  void id(int v) { _id = v; }
  int total() const { return _total; }
  void total(int v) { _total = v; }

 private:
  static const ZxFields<ZxSupe>& fields();

  ZxString _name;
  ZxString _domain;
  ZxString _region;
  ZxState _state;
  ZxAddress _address;
  int _flags = 0;
  // A new record has id -1, while flags and total begin at 0, so an id of 0 differs from one not
  // yet set.
  int _id = -1;
  int _total = 0;
  ZxTime _lastsync;
};
ZX_CONTENT(ZxSupe);

class ZxSupeList : public ZxList<ZxSupe> {
 public:
  int type() const override { return zxtype::ZxSupeList; }
  ZxString typeXML() const override { return "supe_list"; }
};
ZX_CONTENT(ZxSupeList);
