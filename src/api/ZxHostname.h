#pragma once

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxList.h"
#include "ZxTypes.h"

// A host name with an optional port (0: the configured one) and id (-1: none).
class ZxHostname : public ZxPack {
 public:
  ZxHostname() = default;
  // The whole text is the host name: a colon in it is not split off.
  explicit ZxHostname(const ZxString& host) : _host(host) {}
  ZxHostname(const ZxString& host, int port, int id = -1) : _host(host), _port(port), _id(id) {}

  int type() const override { return zxtype::ZxHostname; }
  ZxString typeXML() const override { return "host_name"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxHostname& o) {
    _host = o._host;
    _port = o._port;
    _id = o._id;
  }

  const ZxString& host() const { return _host; }
  void host(const ZxString& h) { _host = h; }
  int port() const { return _port; }
  void port(int p) { _port = p; }
  int id() const { return _id; }
  void id(int i) { _id = i; }

  // "host" or "host:port".
  ZxString value() const;
  // Parses "host[:port]"; the id stays.
  void value(const ZxString& text);
  void copy(const ZxString& text) { value(text); }
  ZxHostname& operator=(const ZxString& text) {
    value(text);
    return *this;
  }

  static const ZxFields<ZxHostname>& fields();

 private:
  ZxString _host;
  int _port = 0;
  int _id = -1;
};

ZX_CONTENT(ZxHostname);

class ZxHostnameList : public ZxList<ZxHostname> {
 public:
  int type() const override { return zxtype::ZxHostnameList; }
  ZxString typeXML() const override { return "host_name_list"; }
};
ZX_CONTENT(ZxHostnameList);
