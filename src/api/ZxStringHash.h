#pragma once

#include "ZxContent.h"
#include "ZxHash.h"
#include "ZxTypes.h"

// Hash from texts to texts; option sets and the XML reader's text values live in one.
class ZxStringHash : public ZxHash<ZxString> {
 public:
  int type() const override { return zxtype::ZxStringHash; }
  ZxString typeXML() const override { return "string_hash"; }
};
ZX_CONTENT(ZxStringHash);
