/*
 * Keeps an address with a port as one encodable record, and defines a list of such records. The
 * four encode and decode methods hand the object to a single table of fields, which covers the
 * same two members as copy().
 */
#pragma once

#include "ZxAddress.h"
#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxList.h"
#include "ZxPack.h"
#include "ZxTypes.h"

// A listener's address and port.
class ZxSubscription : public ZxPack {
 public:
  ZxSubscription() = default;
  ZxSubscription(const ZxSubscription& o) : ZxPack(o) { copy(o); }
  ZxSubscription& operator=(const ZxSubscription& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxSubscription; }
  ZxString typeXML() const override { return "subscription"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  // Needs no test for self-assignment: each member is then just assigned to itself.
  void copy(const ZxSubscription& o) {
    _address = o._address;
    _port = o._port;
  }

  ZxAddress& address() { return _address; }
  const ZxAddress& address() const { return _address; }
  void address(const ZxAddress& a) { _address = a; }
  int port() const { return _port; }
  void port(int v) { _port = v; }

 private:
  static const ZxFields<ZxSubscription>& fields() {
    using F = ZxFields<ZxSubscription>;
    // Rows may stand out of number order: address, number 2, comes before port, number 1. The
    // table is built on the first call and then shared.
    static const F t{F::row<&ZxSubscription::_address>(2, "address"),
                     F::row<&ZxSubscription::_port>(1, "port")};
    return t;
  }

  ZxAddress _address;
  int _port = 0;
};
ZX_CONTENT(ZxSubscription);

class ZxSubscriptionList : public ZxList<ZxSubscription> {
 public:
  int type() const override { return zxtype::ZxSubscriptionList; }
  ZxString typeXML() const override { return "subscription_list"; }
};
ZX_CONTENT(ZxSubscriptionList);
