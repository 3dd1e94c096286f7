/*
 * Compiles the term value into an anchored, case-insensitive pattern that the returned matcher
 * keeps by value.
 */
#include "model/filter/ExactMatchComparator.h"

#include <QRegularExpression>

namespace model::filter {

ExactMatchComparator::ExactMatchComparator()
    : Comparator(QStringLiteral("UI_FILTER_COLUMN_EXACT_EQUAL_TO")) {}

Matcher ExactMatchComparator::bind(const QString& rhs) const {
  // Escaping makes rhs literal: "a.b" matches " A.B " but not "axb". White space inside rhs itself
  // must be present in lhs.
  const QRegularExpression pattern(
      QStringLiteral("^\\s*") + QRegularExpression::escape(rhs) + QStringLiteral("\\s*$"),
      QRegularExpression::CaseInsensitiveOption);
  return [pattern](const QString& lhs) { return pattern.match(lhs).hasMatch(); };
}

}  // namespace model::filter
