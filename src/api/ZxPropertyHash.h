/*
 * Declares a hash of properties that can be turned into text in two forms and filled from text
 * again.
 */
#pragma once

#include "ZxContent.h"
#include "ZxHash.h"
#include "ZxProperty.h"

// A worker's properties keyed by full name.
class ZxPropertyHash : public ZxHash<ZxProperty> {
 public:
  int type() const override { return zxtype::ZxPropertyHash; }
  ZxString typeXML() const override { return "property_hash"; }

  ZxString convert() const;
  ZxString simpleconvert() const;
  void revert(const ZxString& text);
};
ZX_CONTENT(ZxPropertyHash);
