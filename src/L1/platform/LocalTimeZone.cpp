#include "platform/LocalTimeZone.h"

#include <cstdlib>
#include <ctime>

namespace platform {

void pinLocalTimeZone() {
  if (std::getenv("TZ")) return;
  // The form the C library and Qt both read as "the system's default zone".
  setenv("TZ", ":/etc/localtime", 0);
  tzset();
}

}  // namespace platform
