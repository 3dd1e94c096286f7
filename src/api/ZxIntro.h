/*
 * Wraps a single text as a message, under tag 1 in the encoded form and under "values" in XML.
 */
#pragma once

#include "ZxContent.h"
#include "ZxPack.h"
#include "ZxTypes.h"

// The text a peer answers a ping with.
class ZxIntro : public ZxPack {
 public:
  ZxIntro() = default;
  ZxIntro(const ZxString& text) : _value(text) {}  // NOLINT: a text is an intro
  // Starts from a fresh ZxPack, so the copy takes the text and none of the base's state.
  ZxIntro(const ZxIntro& o) : ZxPack(), _value(o._value) {}
  ZxIntro& operator=(const ZxIntro& o) {
    copy(o);
    return *this;
  }
  void copy(const ZxIntro& o) { _value = o._value; }

  int type() const override { return zxtype::ZxIntro; }
  ZxString typeXML() const override { return "intro"; }
  // With no field table here, writer and reader must be kept on the same tag by hand, and the XML
  // pair on the same name.
  void encode() override { store(1, _value); }
  void decode() override { restore(1, _value); }
  void encodeXML() override { storeXML("values", _value); }
  void decodeXML() override { restoreXML("values", _value); }

  const ZxString& value() const { return _value; }
  void value(const ZxString& text) { _value = text; }

 private:
  ZxString _value;
};
ZX_CONTENT(ZxIntro);
