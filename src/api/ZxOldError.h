#pragma once

#include "ZxContent.h"
#include "ZxPack.h"
#include "ZxTypes.h"

// The older error record: one ready-made message text. Replies may still carry it.
class ZxOldError : public ZxPack {
 public:
  ZxOldError() = default;
  ZxOldError(const ZxString& text) : _text(text) {}  // NOLINT: a text is an error
  ZxOldError(const ZxOldError& o) : ZxPack(), _text(o._text) {}
  ZxOldError& operator=(const ZxOldError& o) {
    copy(o);
    return *this;
  }
  void copy(const ZxOldError& o) { _text = o._text; }

  int type() const override { return zxtype::ZxOldError; }
  ZxString typeXML() const override { return "error"; }
  void encode() override { store(1, _text); }
  void decode() override { restore(1, _text); }
  void encodeXML() override { storeXML("value", _text); }
  void decodeXML() override { restoreXML("value", _text); }

  const ZxString& value() const { return _text; }
  void value(const ZxString& text) { _text = text; }

 private:
  ZxString _text;
};
ZX_CONTENT(ZxOldError);
