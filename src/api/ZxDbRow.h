#pragma once

#include "ZxContent.h"
#include "ZxDbField.h"
#include "ZxList.h"

// One database row: its fields in column order.
class ZxDbRow : public ZxList<ZxDbField> {
 public:
  int type() const override { return zxtype::ZxDbRow; }
  ZxString typeXML() const override { return "db_row"; }
};
ZX_CONTENT(ZxDbRow);
