/*
 * An ordering comparator that needs no arguments, fixed to the less-or-equal relation.
 */
#pragma once

#include "model/filter/OrderingComparator.h"

namespace model::filter {

class LessOrEqualToComparator : public OrderingComparator {
 public:
  LessOrEqualToComparator();
};

}  // namespace model::filter
