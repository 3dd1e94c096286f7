/*
 * Folds a list of terms into the widest integer range they span: each term's code is matched
 * against four ordering codes taken from the filter term map, and its value widens one end of the
 * range.
 */
#include "ui/widget/fieldtype/util/ComputeRangeFromTerms.h"

#include <algorithm>
#include <limits>

#include "model/filter/FilterTerms.h"

namespace ui::widget::fieldtype {

void computeRangeFromTerms(const QList<model::Term>& terms, int& lower, int& upper, bool& hasLower,
                           bool& hasUpper) {
  // The start values give way to the first bound that max or min prefers; the two flags tell a
  // real bound from a start value.
  lower = std::numeric_limits<int>::max();
  upper = 0;
  hasLower = false;
  hasUpper = false;
  const QMap<QString, QString> codes = model::filter::getFilterTerms();
  const QString lessThan = codes.value(QStringLiteral("UI_FILTER_COLUMN_LESS_THAN"));
  const QString lessOrEqual = codes.value(QStringLiteral("UI_FILTER_COLUMN_LESS_OR_EQUAL_TO"));
  const QString greaterThan = codes.value(QStringLiteral("UI_FILTER_COLUMN_GREATER_THAN"));
  const QString greaterOrEqual =
      codes.value(QStringLiteral("UI_FILTER_COLUMN_GREATER_OR_EQUAL_TO"));
  for (const model::Term& term : terms) {
    // 64 bits, so a bound one past the ends of int does not wrap.
    const qint64 value = term.value.toInt();
    const auto clamp = [](qint64 v) {
      return int(
          std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    // Bounds widen, they do not intersect: less than 10 with less or equal 7 gives max(9, 7) = 9,
    // and greater than 3 with greater or equal 6 gives min(4, 6) = 4.
    if (term.code == lessThan) {
      hasUpper = true;
      upper = std::max(upper, clamp(value - 1));
    } else if (term.code == lessOrEqual) {
      hasUpper = true;
      upper = std::max(upper, clamp(value));
    } else if (term.code == greaterThan) {
      hasLower = true;
      lower = std::min(lower, clamp(value + 1));
    } else if (term.code == greaterOrEqual) {
      hasLower = true;
      lower = std::min(lower, clamp(value));
    }
  }
}

}  // namespace ui::widget::fieldtype
