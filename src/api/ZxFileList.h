/*
 * Gives a list of ZxFile records its own type id and XML name.
 */
#pragma once

#include "ZxContent.h"
#include "ZxFile.h"
#include "ZxList.h"

class ZxFileList : public ZxList<ZxFile> {
 public:
  int type() const override { return zxtype::ZxFileList; }
  ZxString typeXML() const override { return "file_list"; }
};
ZX_CONTENT(ZxFileList);
