#pragma once

#include "ZxExpression.h"
#include "ZxList.h"
#include "ZxTypes.h"

// List of expression trees. Its elements pack as empty records, so only their number and
// type travel.
class ZxExpressionList : public ZxList<ZxExpression> {
 public:
  int type() const override { return zxtype::ZxExpressionList; }
  ZxString typeXML() const override { return "expression_list"; }
};
