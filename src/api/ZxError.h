#pragma once

#include "ZxContent.h"
#include "ZxMacro.h"
#include "ZxPack.h"
#include "ZxTypes.h"

// A failure as a code and named values; value() gives the code's message with the values
// substituted. The names in use are "ERROR" (an OS or peer error text), "VERSION" (a protocol
// version received) and "SIZE" (a byte count).
class ZxError : public ZxPack {
 public:
  ZxError() = default;
  explicit ZxError(int code) : _code(code) {}
  ZxError(const ZxError& o) : ZxPack(), _code(o._code), _values(o._values) {}
  ZxError& operator=(const ZxError& o) {
    copy(o);
    return *this;
  }
  void copy(const ZxError& o) {
    _code = o._code;
    _values.copy(o._values);
  }

  int type() const override { return zxtype::ZxError; }
  ZxString typeXML() const override { return "err"; }
  void encode() override {
    store(1, _code);
    store(2, _values);
  }
  void decode() override {
    restore(1, _code);
    restore(2, _values);
  }
  void encodeXML() override {
    storeXML("number", _code);
    storeXML("values", _values);
  }
  void decodeXML() override {
    restoreXML("number", _code);
    restoreXML("values", _values);
  }

  int integervalue() const { return _code; }
  void value(int code) { _code = code; }
  void set(const ZxString& name, const ZxString& value) { _values.set(name, value); }
  ZxString value() const;

  // The message template of a code; "general error" for a code without one.
  static const char* message(int code);

 private:
  int _code = -1;
  ZxMacro _values;
};
ZX_CONTENT(ZxError);

// Ends the process with exit status 1 after writing the code or text to standard error.
[[noreturn]] void FATALERROR(int code);
[[noreturn]] void FATALERROR(const char* text);
[[noreturn]] void FATALERROR(const ZxString& text);
