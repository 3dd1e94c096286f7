/*
 * Writes a host name with its optional port as text and reads it back, splitting at the first
 * colon; neither direction touches the id.
 */
#include "ZxHostname.h"

#include <cstring>

const ZxFields<ZxHostname>& ZxHostname::fields() {
  using F = ZxFields<ZxHostname>;
  static const F t{F::row<&ZxHostname::_host>(1, "host"), F::row<&ZxHostname::_port>(2, "port"),
                   F::row<&ZxHostname::_id>(3, "id")};
  return t;
}

ZxString ZxHostname::value() const {
  ZxString out(_host);
  out.secure(0);
  if (_port != 0) {
    out += ":";
    out += _port;
  }
  return out;
}

void ZxHostname::value(const ZxString& text) {
  const char* s = text.value();
  const char* colon = static_cast<const char*>(std::memchr(s, ':', text.length()));
  if (!colon) {
    _host = text;
    _port = 0;
    return;
  }
  // For "render1:8080" the colon is at offset 7: the host takes 7 bytes, the port the remaining 12
  // - 7 - 1 = 4.
  _host.copy(s, static_cast<int>(colon - s));
  _port = ZxString(colon + 1, text.length() - static_cast<int>(colon - s) - 1).integervalue();
}
