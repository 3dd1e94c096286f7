/*
 * An ordering comparator that needs no arguments, fixed to the less relation.
 */
#pragma once

#include "model/filter/OrderingComparator.h"

namespace model::filter {

class LessThanComparator : public OrderingComparator {
 public:
  LessThanComparator();
};

}  // namespace model::filter
