#pragma once

#include <iosfwd>
#include "ZxContent.h"

#include "ZxPack.h"
#include "ZxTypes.h"

class ZxDebug;

// A hardware address as upper-case hexadecimal groups joined by ":"; empty is the blank address.
class ZxMacAddress : public ZxPack {
 public:
  ZxMacAddress() = default;
  explicit ZxMacAddress(const ZxString& text) { copy(text); }
  ZxMacAddress(const ZxMacAddress& o) : ZxPack(o), _text(o._text) {}
  ZxMacAddress& operator=(const ZxMacAddress& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxMacAddress; }
  ZxString typeXML() const override { return "macaddress"; }
  void encode() override { store(1, _text); }
  // Takes the text as it comes, without normalising it.
  void decode() override { restore(1, _text); }
  void encodeXML() override { storeXML("value", _text); }
  void decodeXML() override { restoreXML("value", _text); }

  void copy(const ZxMacAddress& o) { _text = o._text; }
  // Normalises: every ":"-separated group read as a hexadecimal byte from its first two
  // characters; an all-zero address is stored as the blank one.
  void copy(const ZxString& text);

  // The text, or "00:00:00:00:00:00" for the blank address.
  const ZxString& value() const;
  bool blank() const;
  // True for exactly six ":"-separated groups of hexadecimal digits worth less than 256.
  static bool isaddress(const ZxString& text);

 private:
  ZxString _text;
};
ZX_CONTENT(ZxMacAddress);

std::ostream& operator<<(std::ostream& os, const ZxMacAddress& a);
ZxDebug& operator<<(ZxDebug& log, const ZxMacAddress& a);
