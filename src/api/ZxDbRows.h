#pragma once

#include "ZxContent.h"
#include "ZxDbRow.h"
#include "ZxList.h"

// The rows of a query answer; each row packs as a nested row record.
class ZxDbRows : public ZxList<ZxDbRow> {
 public:
  int type() const override { return zxtype::ZxDbRows; }
  ZxString typeXML() const override { return "db_rows"; }
};
ZX_CONTENT(ZxDbRows);
