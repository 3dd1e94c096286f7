#pragma once

#include "ZxContent.h"
#include "ZxList.h"
#include "ZxProperty.h"

// Properties in the order their text gives them.
class ZxPropertyList : public ZxList<ZxProperty> {
 public:
  int type() const override { return zxtype::ZxPropertyList; }
  ZxString typeXML() const override { return "property_list"; }

  // The first property of that bare name (not the full name), or null.
  ZxProperty* find(const ZxString& name) const;
  ZxString convert() const;
  ZxString simpleconvert() const;
  void revert(const ZxString& text);
};
ZX_CONTENT(ZxPropertyList);
