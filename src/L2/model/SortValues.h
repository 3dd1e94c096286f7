#pragma once

#include <QVariant>

namespace model {

// How a column's values sort in the lists' filter proxies.
enum class SortRule {
  Text,         // UTF-16 code units, case-sensitive
  Numerical,    // the whole text as a number, else the first number in it ("frame 12" is 12)
  DotNumerical  // "2-10" as the pair (2, 10); a plain "7" as 7, before every (7, n)
};

// A total order (a strict weak ordering once taken as "< 0"), so Qt's sort is well defined
// whatever a column holds: two date-times by time, a date-time before any other value; then, by
// the rule, values with numbers by their numbers before values without; ties and the rest by
// text. Returns <0, 0 or >0.
int compareSortValues(const QVariant& left, const QVariant& right, SortRule rule);

// Whether a value is held as an integer (int, uint or long long), which compareSortValues ties
// with an equal one under every rule; and that integer, read in place.
bool isSortInteger(const QVariant& value);
qint64 sortIntegerOf(const QVariant& value);

}  // namespace model
