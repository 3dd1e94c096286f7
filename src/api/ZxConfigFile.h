#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ZxBase.h"
#include "ZxConfig.h"
#include "ZxConfigHash.h"
#include "ZxStringList.h"
#include "ZxTypes.h"

// A configuration text in named sections, one option set per section. Headers may name many
// sections through ranges, sections inherit from parents named on the header line, and values
// refer to other options with "$name", "$section.name" or the braced "${...}" forms.
class ZxConfigFile : public ZxBase {
 public:
  // Qualified references nest at most this deep; a deeper one inserts the empty text.
  static constexpr int kMaxDepth = 64;
  // Most sections one header names; a range beyond it keeps its first names.
  static constexpr int kMaxSections = 100000;
  // References that fan out grow a value exponentially without a cycle. A reference that would
  // take one value beyond kMaxValue bytes, or one read's references beyond kMaxExpansion bytes
  // of text, inserts the empty text. Each reference counts the text it brings in and
  // kReferenceCost bytes more for the lookup, so references to empty options count too.
  static constexpr int kMaxValue = 1 << 20;
  static constexpr long long kMaxExpansion = 16LL << 20;
  static constexpr int kReferenceCost = 256;

  ZxConfigFile() = default;
  ZxConfigFile(const ZxString& path, unsigned char flag);
  ZxConfigFile(const ZxConfigFile&) = delete;
  ZxConfigFile& operator=(const ZxConfigFile&) = delete;
  ~ZxConfigFile() override = default;

  int type() const override { return zxtype::ZxConfigFile; }

  bool parse(const ZxString& text);
  ZxConfig* config(const ZxString& name) const { return _sections.get(name); }
  void keys(ZxStringList& list) const;
  void display() const;
  ZxConfigHash* export_hash() const;
  void release();
  const ZxString& default_section_name() const { return _default; }
  void default_section_name(const ZxString& name) { _default = name; }

  static void tokenize(const ZxString& text, ZxStringList& list);
  static void stringtokenize(const ZxString& text, ZxStringList& list);
  ZxString _localvalue(const ZxString& section, const ZxString& value) const;
  ZxString _value(const ZxString& section, const ZxString& owner, const ZxString& value) const;

 private:
  // One resolution: the (section, option) pairs being resolved, outermost first, and what is
  // left of the expansion allowed.
  struct Expansion {
    std::vector<std::pair<std::string, std::string>> trail;
    long long left = kMaxExpansion;
    bool capped = false;  // some value stopped at kMaxValue
    bool spent = false;   // the read's references used up kMaxExpansion
  };
  ZxString _resolve(const ZxString& section, const ZxString& owner, const ZxString& value,
                    Expansion& x) const;
  ZxConfig* _section(const ZxString& name, std::vector<ZxString>& created);

  ZxConfigHash _sections;
  ZxString _default{"default"};
  unsigned char _lower = 0;
};
