/*
 * Hands the base class the greater-or-equal key and relation; the comparing itself stays in the
 * base.
 */
#include "model/filter/GreaterOrEqualToComparator.h"

namespace model::filter {

GreaterOrEqualToComparator::GreaterOrEqualToComparator()
    : OrderingComparator(QStringLiteral("UI_FILTER_COLUMN_GREATER_OR_EQUAL_TO"),
                         Relation::GreaterOrEqual, false) {}

}  // namespace model::filter
