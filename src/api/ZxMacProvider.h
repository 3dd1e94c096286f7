#pragma once

#include <vector>

#include "ZxString.h"

// Where the host's hardware addresses come from. The default reads the system's interface list;
// tests install one of their own (containers often have no Ethernet interface).
class ZxMacProvider {
 public:
  struct Interface {
    ZxString name;
    int index = 0;
    bool ethernet = false;
    unsigned char mac[6] = {};
  };

  virtual ~ZxMacProvider() = default;
  // Every interface that has a hardware address, in any order.
  virtual std::vector<Interface> interfaces() = 0;
  // Name of the interface that carries the default route, or empty.
  virtual ZxString defaultRoute() = 0;

  // The provider in force. install() takes a provider the caller keeps alive; null restores the
  // system's. Returns the one it replaces.
  static ZxMacProvider& current();
  static ZxMacProvider* install(ZxMacProvider* provider);

  // Upper-case text of the six bytes, or empty when they are all zero.
  static ZxString text(const unsigned char mac[6]);
  // Ethernet interfaces with a non-zero address, primary first: the default route's interface,
  // else the lowest index; the rest by index.
  static std::vector<ZxString> ethernet(ZxMacProvider& p);
  // Interface of the default route in a routing table of the /proc/net/route form.
  static ZxString routeInterface(const ZxString& table);
};

// getifaddrs() with AF_PACKET entries and /proc/net/route.
class ZxLinuxMacProvider : public ZxMacProvider {
 public:
  std::vector<Interface> interfaces() override;
  ZxString defaultRoute() override;
};
