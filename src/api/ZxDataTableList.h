#pragma once

#include "ZxContent.h"
#include "ZxDataTable.h"
#include "ZxList.h"

// The tables of a queue tally or queue summary reply.
class ZxDataTableList : public ZxList<ZxDataTable> {
 public:
  int type() const override { return zxtype::ZxDataTableList; }
  ZxString typeXML() const override { return "data_table_list"; }
};
ZX_CONTENT(ZxDataTableList);
