/*
 * An ordering comparator that needs no arguments, fixed to the greater-or-equal relation.
 */
#pragma once

#include "model/filter/OrderingComparator.h"

namespace model::filter {

class GreaterOrEqualToComparator : public OrderingComparator {
 public:
  GreaterOrEqualToComparator();
};

}  // namespace model::filter
