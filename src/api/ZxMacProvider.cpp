/*
 * Finds the host's Ethernet hardware addresses and puts the primary one first. ethernet() takes
 * the interfaces and the default route's name from a provider, then filters, sorts and formats
 * them. The Linux provider asks getifaddrs() for the interfaces and passes the text of
 * /proc/net/route to routeInterface(). An installed provider is held as a bare pointer in a global
 * and is not owned here.
 */
#include "ZxMacProvider.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if_arp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
ZxMacProvider* gInstalled = nullptr;
}

ZxMacProvider& ZxMacProvider::current() {
  static ZxLinuxMacProvider system;
  return gInstalled ? *gInstalled : system;
}

// Returns null if the system's provider was in force, so passing the result back in restores the
// earlier state either way.
ZxMacProvider* ZxMacProvider::install(ZxMacProvider* provider) {
  ZxMacProvider* old = gInstalled;
  gInstalled = provider;
  return old;
}

ZxString ZxMacProvider::text(const unsigned char mac[6]) {
  if (std::all_of(mac, mac + 6, [](unsigned char b) { return b == 0; })) return ZxString();
  // Six pairs of digits, five colons and the terminating zero make 18.
  char b[18];
  std::snprintf(b, sizeof b, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3],
                mac[4], mac[5]);
  return b;
}

std::vector<ZxString> ZxMacProvider::ethernet(ZxMacProvider& p) {
  std::vector<Interface> all = p.interfaces();
  std::erase_if(all, [](const Interface& i) { return !i.ethernet || text(i.mac).length() == 0; });
  std::stable_sort(all.begin(), all.end(),
                   [](const Interface& a, const Interface& b) { return a.index < b.index; });
  ZxString route = p.defaultRoute();
  auto primary = std::find_if(all.begin(), all.end(), [&](const Interface& i) {
    return route.length() > 0 && i.name == route;
  });
  // Moves the primary to the front and keeps the others in index order: 1, 2, 3 with primary 3
  // becomes 3, 1, 2.
  if (primary != all.end()) std::rotate(all.begin(), primary, primary + 1);
  std::vector<ZxString> out;
  for (const Interface& i : all) out.push_back(text(i.mac));
  return out;
}

ZxString ZxMacProvider::routeInterface(const ZxString& table) {
  // Columns: Iface Destination Gateway Flags ...; the default route has destination 0 and the
  // "up" flag (1). The first line is the header.
  const char* p = table.value();
  const char* end = p + table.length();
  bool header = true;
  while (p < end) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', end - p));
    // A last line without a newline runs to the end of the table.
    if (!eol) eol = end;
    std::string line(p, eol);
    p = eol + 1;
    if (header) {
      header = false;
      continue;
    }
    char name[64];
    unsigned long dest = 1, gateway = 0, flags = 0;
    // The width 63 leaves room for the terminating zero in name. The numbers are hexadecimal, and
    // flags 0003 has the "up" bit set. The first line that matches wins.
    if (std::sscanf(line.c_str(), "%63s %lx %lx %lx", name, &dest, &gateway, &flags) == 4 &&
        dest == 0 && (flags & 1))
      return name;
  }
  return ZxString();
}

std::vector<ZxMacProvider::Interface> ZxLinuxMacProvider::interfaces() {
  std::vector<Interface> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // getifaddrs() may list an interface with no address, so the pointer is tested before the
    // family is read.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET) continue;
    const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
    if (ll->sll_halen != 6) continue;
    Interface i;
    i.name = a->ifa_name;
    i.index = ll->sll_ifindex;
    // Other kinds of interface, such as loopback, can also have six-byte addresses, so the length
    // alone does not prove Ethernet.
    i.ethernet = ll->sll_hatype == ARPHRD_ETHER;
    std::memcpy(i.mac, ll->sll_addr, 6);
    out.push_back(i);
  }
  freeifaddrs(list);
  return out;
}

ZxString ZxLinuxMacProvider::defaultRoute() {
  FILE* f = std::fopen("/proc/net/route", "re");
  if (!f) return ZxString();
  ZxString table;
  char buf[4096];
  size_t n;
  // Reads in chunks until the end of the file, or until the table has reached 1 MiB.
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && table.length() < (1 << 20))
    table.append(buf, static_cast<int>(n));
  std::fclose(f);
  return routeInterface(table);
}
