/*
 * Supplies the transport's log output, IPv4 address text and error messages. Log lines go to one
 * process-wide sink or, without one, to standard output. An error holds only a code and named
 * values; its message is put together on request from a fixed template, so values may be set
 * before or after the code.
 */
#include "ZxNetSeams.h"

#include <cstdio>

namespace {
// Shared by the whole process and changed without a lock; null means standard output.
ZxNetLogSink gSink = nullptr;

// Templates may hold $NAME placeholders, which ZxNetError::value() fills in. A code not listed, 0
// included, reads "general error", whereas -1, the code of a fresh error, reads "none".
const char* errorText(int code) {
  switch (code) {
    case -1:
      return "none";
    case 3:
      return "couldn't use nonactive connection";
    case 4:
      return "unable to compress input data";
    case 5:
      return "tcp send socket timed out";
    case 6:
      return "couldn't imprint connection";
    case 7:
      return "couldn't write compressed length to header: $ERROR";
    case 8:
      return "couldn't write length to header: $ERROR";
    case 9:
      return "raw tcp send socket timed out";
    case 10:
      return "couldn't open udp socket";
    case 11:
      return "udp bind fail: $ERROR";
    case 12:
      return "unable to resolve host name";
    case 13:
      return "udp send fail: $ERROR";
    case 14:
      return "unable to allocate memory for network connection";
    case 15:
      return "tcp receive socket timed out";
    case 16:
      return "blank message";
    case 17:
      return "tcp receive fail: $ERROR";
    case 18:
      return "tcp comm version doesn't match - version: $VERSION";
    case 19:
      return "couldn't read tcp comm length: $ERROR";
    case 20:
      return "no data in comm";
    case 21:
      return "unable to uncompress data";
    case 30:
      return "blank message";
    case 31:
      return "udp comm version doesn't match - version: $VERSION";
    case 32:
      return "host name unspecified";
    case 33:
      return "unable to set send socket timeout";
    case 34:
      return "unable to set receive socket timeout";
    case 35:
      return "unable to connect to host";
    case 38:
      return "couldn't open tcp socket";
    case 42:
      return "select read timeout";
    case 43:
      return "select write timeout";
    case 44:
      return "select read error: $ERROR";
    case 45:
      return "select write error: $ERROR";
    case 1039:
      return "select fail: $ERROR";
    case 1040:
      return "problem accepting connection";
    case 1041:
      return "couldn't open udp socket";
    case 1043:
      return "couldn't open tcp socket";
    case 1044:
      return "unable to set send socket timeout";
    case 1045:
      return "unable to set receive socket timeout";
    case 1046:
      return "unable to obtain socket info - $ERROR";
    case 1047:
      return "unable to listen on socket";
    case 1048:
      return "udp bind fail: $ERROR";
    case 1049:
      return "openssl tcp bind fail: $ERROR";
    case 1050:
      return "tcp bind fail: $ERROR";
    default:
      return "general error";
  }
}

bool nameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
}  // namespace

// The category is ignored here, so filtering by verbosity is up to the caller.
void zx_net_log(unsigned, const ZxString& line) {
  if (gSink) return gSink(line);
  std::fwrite(line.value(), 1, line.length(), stdout);
  // Flushed per line so that output sent to a pipe or file doesn't wait in the buffer.
  std::fflush(stdout);
}

// The returned sink lets a caller put the earlier one back when done.
ZxNetLogSink zx_net_log_sink(ZxNetLogSink sink) {
  ZxNetLogSink old = gSink;
  gSink = sink;
  return old;
}

ZxString ZxNetAddress::stringvalue() const {
  char b[16];
  std::snprintf(b, sizeof b, "%u.%u.%u.%u", _value >> 24, (_value >> 16) & 255, (_value >> 8) & 255,
                _value & 255);
  return b;
}

bool ZxNetAddress::parse(const ZxString& text, uint32_t& out) {
  const char* p = text.value();
  uint32_t v = 0;
  for (int part = 0; part < 4; ++part) {
    // Text that ends early fails here on its terminator, before p can be read beyond it.
    if (part > 0 && *p++ != '.') return false;
    if (*p < '0' || *p > '9') return false;
    unsigned n = 0;
    for (int digits = 0; *p >= '0' && *p <= '9'; ++p) {
      // At most three digits per part, leading zeros included: "001" reads as 1 and "0001" is
      // refused. This also keeps n from overflowing.
      if (++digits > 3) return false;
      n = n * 10 + (*p - '0');
    }
    if (n > 255) return false;
    v = (v << 8) | n;
  }
  if (*p) return false;
  // Written only once the whole text has passed, so a failed parse leaves the caller's value
  // alone.
  out = v;
  return true;
}

void ZxNetError::set(const ZxString& name, const ZxString& value) {
  // Replacing in place keeps names unique; value() appends every match, so a duplicate would show
  // up twice.
  for (auto& [n, v] : _values)
    if (n == name) {
      v = value;
      return;
    }
  _values.emplace_back(name, value);
}

// With code 18 and VERSION set to "7", the text ends in "version: 7". A placeholder whose name was
// never set vanishes from the text.
ZxString ZxNetError::value() const {
  const char* t = errorText(_code);
  ZxString out;
  while (*t) {
    if (*t != '$') {
      out += *t++;
      continue;
    }
    const char* s = ++t;
    while (nameChar(*t)) ++t;
    ZxString name(s, static_cast<int>(t - s));
    for (const auto& [n, v] : _values)
      if (n == name) out += v;
  }
  return out;
}
