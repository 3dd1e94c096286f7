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
  using Trail = std::vector<std::pair<std::string, std::string>>;
  ZxString _resolve(const ZxString& section, const ZxString& owner, const ZxString& value,
                    Trail& trail) const;
  ZxConfig* _section(const ZxString& name, std::vector<ZxString>& created);

  ZxConfigHash _sections;
  ZxString _default{"default"};
  unsigned char _lower = 0;
};
