#include "ZxClient.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "ZxConnection.h"
#include "ZxDebug.h"

ZxString ZxClient::currentuser() {
  return _userof(getuid());
}

ZxString ZxClient::_userof(uid_t uid) {
  ZxConnection::init();
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  size_t size = hint > 0 ? static_cast<size_t>(hint) : 1024;
  passwd entry{}, *found = nullptr;
  int rc;
  for (;;) {
    std::unique_ptr<char[]> buf(new char[size]);
    rc = getpwuid_r(uid, &entry, buf.get(), size, &found);
    if (rc == ERANGE && size < (size_t{1} << 20)) {
      size *= 2;
      continue;
    }
    if (rc == 0 && found) return entry.pw_name;
    break;
  }
  if (rc != 0) {
    char text[256];
    std::fprintf(stderr, "ERROR: ZxClient::currentuser(), on calling getpwuid(): %s\n",
                 strerror_r(rc, text, sizeof text));
  } else {
    ZxDebugLine(ZxDebug::kWarning)
        << "WARNING: pw database entry not found for uid[" << static_cast<long long>(uid) << "]";
  }
  ZxDebugLine(ZxDebug::kError) << "ERROR: couldn't validate user's login.";
  return ZxString();
}

ZxString ZxClient::currentdomain(const ZxString& client_host_domain) {
  return client_host_domain.length() > 0 ? client_host_domain : ZxString(".");
}

ZxMacAddress ZxClient::currentmacaddress() {
  return ZxConnection::primarymacaddress();
}
