#pragma once

#include "model/filter/Comparator.h"

namespace model::filter {

// The rule of the four ordering comparators: as date-times when both texts read as dates, else
// as single-precision numbers when both read as numbers (a NaN fails every relation), else by
// UTF-16 code units. With the end-of-day rule a term value that is a bare day ("MM/dd" or
// "yyyy/MM/dd") stands for the last millisecond of that day, so "after a day" means after the
// whole day and "up to a day" includes it.
class OrderingComparator : public Comparator {
 public:
  enum class Relation { Less, LessOrEqual, Greater, GreaterOrEqual };

  OrderingComparator(const QString& code, Relation relation, bool endOfDay);
  Matcher bind(const QString& rhs) const override;

 private:
  Relation _relation;
  bool _endOfDay;
};

}  // namespace model::filter
