#pragma once

#include "ZxAddress.h"
#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxPack.h"
#include "ZxStringHash.h"
#include "ZxStringList.h"
#include "ZxTypes.h"

// A named option set: option names in the order first set, each with a text value. Read from
// and written back to "name = value" text, merged into commented templates, packed as a record.
class ZxConfig : public ZxPack {
 public:
  ZxConfig() = default;
  explicit ZxConfig(const ZxString& path);
  ZxConfig(const ZxConfig& o);
  ZxConfig& operator=(const ZxConfig& o);
  ~ZxConfig() override = default;

  int type() const override { return zxtype::ZxConfig; }
  ZxString typeXML() const override { return "config"; }
  void encode() override;
  void decode() override;
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxConfig& o);

  // Reading text. Nothing read ever removes an option.
  void load(const ZxString& path);
  bool parse(const ZxString& text);
  bool revert(const ZxString& text) { return parse(text); }

  // Reader steps.
  bool _parse();
  bool _option();
  bool _value(ZxString& out);
  bool _whitespace();
  bool _comment();
  bool _header();
  bool eof() const { return _pos >= _text.length(); }
  char get() { return _text.get(_pos++); }
  char peek() const { return _text.get(_pos); }

  // Options.
  const ZxString& option(const ZxString& name) const;
  bool option(const ZxString& name, const ZxString& value);
  bool exists(const ZxString& name) const { return _options.get(name) != nullptr; }
  bool remove(const ZxString& name);
  void labels(ZxStringList& list) const;
  ZxStringList* optionlist() const;
  const ZxStringList& order() const { return _order; }

  void name(const ZxString& text) { _name = text; }
  const ZxString& name() const { return _name; }
  void address(const ZxAddress& a) { _address.copy(a); }
  const ZxAddress& address() const { return _address; }
  bool valid() const { return _valid != 0; }
  ZxString host() const;

  // Whole-set operations.
  void inherit(const ZxConfig& other);
  bool matchsubset(const ZxConfig& other) const;
  ZxString convert() const;
  ZxString usetemplate(const ZxString& tmpl) const;
  ZxString loadtemplate(const ZxString& path) const;
  void display() const;

  // The value as written in text: bare, quoted or in braces, always in a form that reads back
  // to the same value when one exists.
  static ZxString written(const ZxString& value);

  static const ZxFields<ZxConfig>& fields();

 private:
  void _skipline();

  ZxAddress _address;
  ZxString _name;
  ZxStringList _order;
  ZxStringHash _options;
  int _pos = 0;
  ZxString _text;
  unsigned char _valid = 0;
  ZxString _empty;
};
ZX_CONTENT(ZxConfig);

// Option-name orderings for callers that sort names: 1 when a orders after b, -1 before, 0 equal.
int _zx_config_cmp(const ZxString* a, const ZxString* b);
int zx_config_sort_func(const ZxString* a, const ZxString* b);
