#pragma once

#include "ZxFields.h"
#include "ZxPack.h"
#include "ZxStringHash.h"
#include "ZxStringList.h"
#include "ZxTypes.h"

// Translation table between the path forms of a farm's platforms: from-texts in the order first
// added, each with the text that replaces it wherever it occurs in a path.
class ZxPathMap : public ZxPack {
 public:
  ZxPathMap() = default;
  explicit ZxPathMap(const ZxString& file) { load(file); }
  ZxPathMap(const ZxPathMap& o) : ZxPack() { copy(o); }
  ZxPathMap& operator=(const ZxPathMap& o) {
    copy(o);
    return *this;
  }
  ~ZxPathMap() override = default;

  int type() const override { return zxtype::ZxPathMap; }
  ZxString typeXML() const override { return "pathmap"; }
  void encode() override;
  void decode() override;
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxPathMap& o);
  void load(const ZxString& file);
  void parse(const ZxString& text);
  void revert(const ZxString& text) { parse(text); }
  void revert(const char* data, int length) { parse(ZxString(data, length)); }
  ZxString convert() const;
  bool addToDirectMap(const ZxString& from, const ZxString& to);

  ZxStringHash& directmap() { return _direct_map; }
  const ZxStringHash& directmap() const { return _direct_map; }
  const ZxStringList& directmap_keys() const { return _direct_list; }
  bool valid() const { return !is_empty(); }
  bool is_empty() const;

  static const ZxFields<ZxPathMap>& fields();

 private:
  void _take(class ZxConfigFile& file);

  ZxStringHash _direct_map;
  ZxStringList _direct_list;
};
