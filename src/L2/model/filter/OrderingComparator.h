#pragma once

#include "model/filter/Comparator.h"

namespace model::filter {

// The four ordering comparisons of the filter language, one value of the order each: as
// date-times when both texts read as dates, else as single-precision numbers when both read as
// numbers (a NaN fails every relation), else by UTF-16 code units. For Greater and LessOrEqual a
// term value that is a bare day ("MM/dd" or "yyyy/MM/dd") stands for the last millisecond of
// that day, so "after a day" means after the whole day and "up to a day" includes it.
class OrderingComparator : public Comparator {
 public:
  enum class Order { Less, LessOrEqual, Greater, GreaterOrEqual };

  explicit OrderingComparator(Order order);
  Matcher bind(const QString& rhs) const override;

 private:
  Order _order;
};

}  // namespace model::filter
