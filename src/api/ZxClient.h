#pragma once

#include <sys/types.h>

#include "ZxBase.h"
#include "ZxMacAddress.h"
#include "ZxString.h"
#include "ZxTypes.h"

// A conversation with the farm's peers. For now: who and where this client is, which every
// request carries.
class ZxClient : public ZxBase {
 public:
  int type() const override { return zxtype::ZxClient; }

  // Login name of the real user, or empty (and the log says why).
  static ZxString currentuser();
  // The configured host domain, or "." when none is configured.
  static ZxString currentdomain(const ZxString& client_host_domain);
  // This host's primary hardware address.
  static ZxMacAddress currentmacaddress();

  // currentuser() for a given user id.
  static ZxString _userof(uid_t uid);
};
