#pragma once

#include "ZxPack.h"

// A named option. It carries no encoded fields: inside a list only its count and type id travel.
class ZxOption : public ZxPack {
 public:
  ZxOption() = default;
  ZxOption(int tag, const ZxString& name) : _tag(tag), _name(name) {}
  ZxOption(const ZxOption& o) : ZxPack(o) { copy(o); }
  ZxOption& operator=(const ZxOption& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxOption; }
  ZxString typeXML() const override { return "option"; }

  // Copies the name, the tag and the exists flag; the value stays.
  void copy(const ZxOption& o) {
    _tag = o._tag;
    _name = o._name;
    _exists = o._exists;
  }

  int tag() const { return _tag; }
  const ZxString& name() const { return _name; }
  void name(const ZxString& n) { _name = n; }
  const ZxString& value() const { return _value; }
  void value(const ZxString& v) { _value = v; }
  unsigned char exists() const { return _exists; }
  void exists(unsigned char e) { _exists = e; }

  // Length of text when it abbreviates the name, else 0.
  int match(const ZxString& text) const;

 private:
  int _tag = 0;
  ZxString _name;
  ZxString _value;
  unsigned char _exists = 0;
};
