#pragma once

// Stand-in for the client configuration until the real one is in the tree: the supervisor hosts
// and farm domain from ZX_SUPERVISOR and ZX_DOMAIN, everything else at its built-in default. The
// real class reads "/etc/zx.conf" as well; the conversations use only this interface.

#include <cstdlib>

#include "ZxBase.h"
#include "ZxHostname.h"
#include "ZxString.h"

class ZxClientConfig : public ZxBase {
 public:
  ZxClientConfig() {
    if (const char* s = std::getenv("ZX_SUPERVISOR")) {
      ZxString item;
      for (const char* p = s;; ++p) {
        if (*p == ',' || *p == ' ' || *p == 0) {
          if (item.length()) _hosts.append(new ZxHostname(item));
          item.clear();
          if (*p == 0) break;
        } else {
          item += *p;
        }
      }
    }
    if (const char* d = std::getenv("ZX_DOMAIN")) _domain = d;
  }
  int type() const override { return 75; }

  ZxHostnameList& supervisor_hosts() { return _hosts; }
  const ZxHostnameList& supervisor_hosts() const { return _hosts; }
  int supervisor_port() const { return 50001; }
  int supervisor_sub_port() const { return 50002; }
  int worker_port() const { return 50011; }
  const ZxString& zx_domain() const { return _domain; }
  const ZxString& zx_region() const { return _region; }
  const ZxString& client_host_domain() const { return _empty; }
  const ZxString& client_logpath() const { return _logpath; }
  int client_timeout() const { return 600000; }
  int client_flags() const { return 0; }

 private:
  ZxHostnameList _hosts;
  ZxString _domain, _region, _empty;
  ZxString _logpath{"/var/spool/kiln"};
};
