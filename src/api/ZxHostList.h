#pragma once

#include "ZxContent.h"
#include "ZxHost.h"
#include "ZxList.h"

// The reply to a worker query.
class ZxHostList : public ZxList<ZxHost> {
 public:
  int type() const override { return zxtype::ZxHostList; }
  ZxString typeXML() const override { return "host_list"; }
};
ZX_CONTENT(ZxHostList);
