#pragma once

#include "ZxContent.h"
#include "ZxDataHash.h"
#include "ZxTypes.h"

// Hash from texts to 32-bit integers held by value.
class ZxIntHash : public ZxDataHash<int> {
 public:
  int type() const override { return zxtype::ZxIntHash; }
  ZxString typeXML() const override { return "int_hash"; }
};
ZX_CONTENT(ZxIntHash);
