#pragma once

#include "ZxConfig.h"
#include "ZxContent.h"
#include "ZxList.h"
#include "ZxTypes.h"

// List of option sets; shares its type id and XML name with the hash of option sets.
class ZxConfigList : public ZxList<ZxConfig> {
 public:
  int type() const override { return zxtype::ZxConfigList; }
  ZxString typeXML() const override { return "config_list"; }
};
ZX_CONTENT(ZxConfigList);
