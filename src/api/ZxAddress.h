#pragma once

#include <cstdint>
#include <iosfwd>

#include "ZxPack.h"
#include "ZxTypes.h"

class ZxDebug;

// An IPv4 address in host order (first dotted octet most significant), blank until one is set.
class ZxAddress : public ZxPack {
 public:
  ZxAddress() = default;
  explicit ZxAddress(int value) : _value(static_cast<uint32_t>(value)), _blank(false) {}
  explicit ZxAddress(const ZxString& text) { copy(text); }
  ZxAddress(const ZxAddress& o) : ZxPack(o), _value(o._value), _blank(o._blank) {}
  ZxAddress& operator=(const ZxAddress& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxAddress; }
  ZxString typeXML() const override { return "address"; }
  void encode() override;
  // Sets the value only: the blank flag keeps what it held.
  void decode() override;
  // "value" as a signed decimal: addresses from 128.0.0.0 up are negative.
  void encodeXML() override;
  void decodeXML() override;

  void copy(const ZxAddress& o) {
    _value = o._value;
    _blank = o._blank;
  }
  // Reads a dotted text, each part taken modulo 256; a text of more than four parts is refused
  // and leaves the address as it was. Parts the text does not reach are 0.
  void copy(const ZxString& text);

  uint32_t value() const { return _value; }
  bool blank() const { return _blank; }
  void wipe() {
    _value = 0;
    _blank = true;
  }
  ZxString stringvalue() const;
  ZxString hexvalue() const;

  // The last IPv4 address the resolver gives for name; blank when it gives none.
  static ZxAddress hostname(const ZxString& name);
  // True for exactly four dot-separated decimal parts below 256.
  static bool isaddress(const ZxString& text);

 private:
  uint32_t _value = 0;
  bool _blank = true;
};

std::ostream& operator<<(std::ostream& os, const ZxAddress& a);
ZxDebug& operator<<(ZxDebug& log, const ZxAddress& a);
