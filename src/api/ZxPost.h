#pragma once

#include "ZxAddress.h"
#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxList.h"
#include "ZxPack.h"
#include "ZxTypes.h"

class ZxCallback;

// A wait registered with the supervisor: the events a waiting client wants to hear of and the
// port it listens on. The supervisor's notification brings the post back.
class ZxPost : public ZxPack {
 public:
  ZxPost() = default;
  ZxPost(const ZxPost& o) : ZxPack(o) { copy(o); }
  ZxPost& operator=(const ZxPost& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxPost; }
  ZxString typeXML() const override { return "post"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxPost& o) {
    _pid = o._pid;
    _id = o._id;
    _port = o._port;
    _triggers = o._triggers;
    _address = o._address;
  }

  int pid() const { return _pid; }
  void pid(int v) { _pid = v; }
  int id() const { return _id; }
  void id(int v) { _id = v; }
  int port() const { return _port; }
  void port(int v) { _port = v; }
  const ZxString& triggers() const { return _triggers; }
  void triggers(const ZxString& t) { _triggers = t; }
  void triggers(const char* bytes, int n) { _triggers.copy(bytes, n); }
  ZxAddress& address() { return _address; }
  const ZxAddress& address() const { return _address; }
  void address(const ZxAddress& a) { _address = a; }

  // A new callback of language "post" that reaches this post's listener, its code "address:port";
  // the caller owns it.
  ZxCallback* callback() const;

 private:
  static const ZxFields<ZxPost>& fields() {
    using F = ZxFields<ZxPost>;
    static const F t{F::row<&ZxPost::_pid>(2, "pid"), F::row<&ZxPost::_id>(1, "id"),
                     F::row<&ZxPost::_port>(4, "port"), F::row<&ZxPost::_triggers>(5, "triggers"),
                     F::row<&ZxPost::_address>(3, "address")};
    return t;
  }

  int _pid = -1;
  int _id = -1;
  int _port = -1;
  ZxString _triggers;
  ZxAddress _address;
};
ZX_CONTENT(ZxPost);

class ZxPostList : public ZxList<ZxPost> {
 public:
  int type() const override { return zxtype::ZxPostList; }
  ZxString typeXML() const override { return "post_list"; }
};
ZX_CONTENT(ZxPostList);
