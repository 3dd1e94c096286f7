/*
 * Compiles the term value into a case-insensitive wildcard pattern that the returned matcher keeps
 * by value.
 */
#include "model/filter/ContainsComparator.h"

#include <QRegularExpression>

namespace model::filter {

ContainsComparator::ContainsComparator()
    : Comparator(QStringLiteral("UI_FILTER_COLUMN_EQUAL_TO")) {}

Matcher ContainsComparator::bind(const QString& rhs) const {
  // The converted wildcard is anchored at both ends, so the added stars make it a substring test:
  // "run" becomes "*run*" and finds "Running".
  const QRegularExpression pattern(
      QRegularExpression::wildcardToRegularExpression(QLatin1Char('*') + rhs + QLatin1Char('*')),
      QRegularExpression::CaseInsensitiveOption);
  return [pattern](const QString& lhs) { return pattern.match(lhs).hasMatch(); };
}

}  // namespace model::filter
