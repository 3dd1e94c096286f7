/*
 * An ordering comparator that needs no arguments, fixed to the greater relation.
 */
#pragma once

#include "model/filter/OrderingComparator.h"

namespace model::filter {

class GreaterThanComparator : public OrderingComparator {
 public:
  GreaterThanComparator();
};

}  // namespace model::filter
