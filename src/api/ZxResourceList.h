#pragma once

#include "ZxContent.h"
#include "ZxList.h"
#include "ZxResource.h"

// Resources in the order their text gives them.
class ZxResourceList : public ZxList<ZxResource> {
 public:
  int type() const override { return zxtype::ZxResourceList; }
  ZxString typeXML() const override { return "resource_list"; }

  // The first resource of that bare name (not the full name), or null.
  ZxResource* find(const ZxString& name) const;
  ZxString convert() const;
  ZxString simpleconvert() const;
  void revert(const ZxString& text);
};
ZX_CONTENT(ZxResourceList);
