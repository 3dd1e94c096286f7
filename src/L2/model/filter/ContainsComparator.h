#pragma once

#include "model/filter/Comparator.h"

namespace model::filter {

// Holds when lhs matches the glob "*rhs*" (file-path wildcards: "*" and "?" stop at "/"),
// ignoring case; rhs keeps its own wildcards.
class ContainsComparator : public Comparator {
 public:
  ContainsComparator();
  Matcher bind(const QString& rhs) const override;
};

}  // namespace model::filter
