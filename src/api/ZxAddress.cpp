/*
 * Converts an IPv4 address between its 32-bit value, its binary and XML fields, dotted text and
 * host names. Parsing in copy() is lenient, while isaddress() is strict, so a caller that must
 * reject malformed text asks isaddress() first.
 */
#include "ZxAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <ostream>

#include "ZxDebug.h"

void ZxAddress::encode() {
  store(1, static_cast<int>(_value));
}

void ZxAddress::decode() {
  // Starts from the current value, so a restore that leaves v untouched keeps the address.
  int v = static_cast<int>(_value);
  restore(1, v);
  _value = static_cast<uint32_t>(v);
}

void ZxAddress::encodeXML() {
  storeXML("value", static_cast<int>(_value));
}

void ZxAddress::decodeXML() {
  int v = static_cast<int>(_value);
  restoreXML("value", v);
  _value = static_cast<uint32_t>(v);
}

void ZxAddress::copy(const ZxString& text) {
  uint32_t parts[4] = {0, 0, 0, 0};
  int count = 1;
  for (int i = 0; i < text.length(); ++i) {
    char c = text.get(i);
    if (c >= '0' && c <= '9') {
      // Masking after each digit gives the same result as one modulo at the end and cannot
      // overflow: "300" runs 3, 30, 300 & 255 = 44.
      if (count <= 4) parts[count - 1] = (parts[count - 1] * 10 + (c - '0')) & 0xFF;
    } else if (++count > 4) {
      // Any non-digit counts as a separator, so a fourth one, even the trailing dot of "1.2.3.4.",
      // returns before _value and _blank are touched.
      return;
    }
  }
  _value = (parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | parts[3];
  _blank = false;
}

ZxString ZxAddress::stringvalue() const {
  ZxString out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += static_cast<int>((_value >> shift) & 0xFF);
    if (shift) out += '.';
  }
  return out;
}

ZxString ZxAddress::hexvalue() const {
  ZxString out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.hexvalue(static_cast<char>((_value >> shift) & 0xFF));
    if (shift) out += '.';
  }
  return out;
}

ZxAddress ZxAddress::hostname(const ZxString& name) {
  ZxAddress out;
  struct addrinfo hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  struct addrinfo* res = nullptr;
  if (getaddrinfo(name.value(), nullptr, &hints, &res) != 0) return out;
  for (struct addrinfo* a = res; a; a = a->ai_next) {
    if (a->ai_family != AF_INET || !a->ai_addr) continue;
    const auto* in = reinterpret_cast<const struct sockaddr_in*>(a->ai_addr);
    // The resolver gives network byte order, and ntohl turns it into the host order kept here.
    out = ZxAddress(static_cast<int>(ntohl(in->sin_addr.s_addr)));
  }
  freeaddrinfo(res);
  return out;
}

bool ZxAddress::isaddress(const ZxString& text) {
  int parts = 0, digits = 0, value = 0;
  for (int i = 0; i <= text.length(); ++i) {
    // A dot is imagined past the end so that the last part is closed by the same branch as the
    // others; "1.2.3." fails there with no digits.
    char c = i < text.length() ? text.get(i) : '.';
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      ++digits;
      // Testing at each digit keeps value at 2559 or less, however long the text is.
      if (value >= 256) return false;
    } else if (c == '.') {
      if (digits == 0 || ++parts > 4) return false;
      digits = value = 0;
    } else {
      return false;
    }
  }
  return parts == 4;
}

std::ostream& operator<<(std::ostream& os, const ZxAddress& a) {
  return os << a.stringvalue();
}

ZxDebug& operator<<(ZxDebug& log, const ZxAddress& a) {
  return log << a.stringvalue();
}
