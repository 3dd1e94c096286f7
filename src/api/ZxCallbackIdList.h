#pragma once

#include "ZxCallbackId.h"
#include "ZxContent.h"
#include "ZxList.h"
#include "ZxTypes.h"

// Callbacks named by a command or returned in a result.
class ZxCallbackIdList : public ZxList<ZxCallbackId> {
 public:
  int type() const override { return zxtype::ZxCallbackIdList; }
  ZxString typeXML() const override { return "callback_id_list"; }
};
ZX_CONTENT(ZxCallbackIdList);
