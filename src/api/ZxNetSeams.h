#pragma once

// Stand-ins the transport uses until the library's debug log, address records and error record
// exist. Each mirrors the interface of what it stands for, so switching over is a rename.

#include <cstdint>
#include <utility>
#include <vector>

#include "ZxBaseList.h"
#include "ZxPack.h"
#include "ZxTypes.h"

// Debug log. The verbosity bits of the transport's categories.
inline constexpr unsigned kZxLogAlways = 0;
inline constexpr unsigned kZxLogError = 0x2000;
inline constexpr unsigned kZxLogWarning = 0x4000;
inline constexpr unsigned kZxLogInfo = 0x100000;

// Writes one line (the text carries its own "\n").
void zx_net_log(unsigned bit, const ZxString& line);
// Test seam: where lines go; null restores standard output. Returns the previous sink.
using ZxNetLogSink = void (*)(const ZxString& line);
ZxNetLogSink zx_net_log_sink(ZxNetLogSink sink);

// IPv4 address in host byte order, with a blank flag. A record (the value at tag 1), so records
// can carry it nested.
class ZxNetAddress : public ZxPack {
 public:
  ZxNetAddress() = default;
  explicit ZxNetAddress(uint32_t v) : _value(v), _blank(false) {}
  int type() const override { return zxtype::ZxAddress; }
  ZxString typeXML() const override { return "address"; }
  void encode() override { store(1, static_cast<int>(_value)); }
  // Sets the value only: the blank flag keeps what it held.
  void decode() override {
    int v = static_cast<int>(_value);
    restore(1, v);
    _value = static_cast<uint32_t>(v);
  }
  void encodeXML() override { storeXML("value", static_cast<int>(_value)); }
  void decodeXML() override {
    int v = static_cast<int>(_value);
    restoreXML("value", v);
    _value = static_cast<uint32_t>(v);
  }
  uint32_t value() const { return _value; }
  bool blank() const { return _blank; }
  void wipe() { _value = 0, _blank = true; }
  ZxString stringvalue() const;
  // Dotted text of four decimal parts; false for anything else.
  static bool parse(const ZxString& text, uint32_t& out);

 private:
  uint32_t _value = 0;
  bool _blank = true;
};

// Hardware address record: upper-case hexadecimal groups joined by ":", empty when blank.
class ZxNetMacAddress : public ZxPack {
 public:
  ZxNetMacAddress() = default;
  explicit ZxNetMacAddress(const ZxString& text) { _text = text; }
  ZxNetMacAddress(const ZxNetMacAddress& o) : ZxPack(o), _text(o._text) {}
  ZxNetMacAddress& operator=(const ZxNetMacAddress& o) {
    _text = o._text;
    return *this;
  }
  int type() const override { return zxtype::ZxMacAddress; }
  ZxString typeXML() const override { return "macaddress"; }
  void encode() override { store(1, _text); }
  void decode() override { restore(1, _text); }
  void copy(const ZxNetMacAddress& o) { _text = o._text; }
  const ZxString& value() const { return _text; }
  bool blank() const { return _text.length() == 0; }

 private:
  ZxString _text;
};

class ZxNetMacAddressList : public ZxBaseList<ZxNetMacAddress> {};

// Error record: a code and named values substituted into the code's text.
class ZxNetError {
 public:
  int integervalue() const { return _code; }
  void value(int code) { _code = code; }
  void set(const ZxString& name, const ZxString& value);
  ZxString value() const;

 private:
  int _code = -1;
  std::vector<std::pair<ZxString, ZxString>> _values;
};
