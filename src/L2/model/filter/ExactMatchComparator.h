#pragma once

#include "model/filter/Comparator.h"

namespace model::filter {

// Holds when lhs equals rhs, ignoring case and white space around lhs.
class ExactMatchComparator : public Comparator {
 public:
  ExactMatchComparator();
  Matcher bind(const QString& rhs) const override;
};

}  // namespace model::filter
