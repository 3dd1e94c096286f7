/*
 * Gives a list of options its own type id and XML name, and registers it as message content.
 */
#pragma once

#include "ZxContent.h"
#include "ZxList.h"
#include "ZxOption.h"
#include "ZxTypes.h"

class ZxOptionList : public ZxList<ZxOption> {
 public:
  int type() const override { return zxtype::ZxOptionList; }
  ZxString typeXML() const override { return "option_list"; }
};
ZX_CONTENT(ZxOptionList);
