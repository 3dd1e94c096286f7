#pragma once

#include "ZxConfig.h"
#include "ZxHash.h"
#include "ZxTypes.h"

// Option sets by name, as a sectioned file holds its sections.
class ZxConfigHash : public ZxHash<ZxConfig> {
 public:
  int type() const override { return zxtype::ZxConfigHash; }
  ZxString typeXML() const override { return "config_list"; }
};
