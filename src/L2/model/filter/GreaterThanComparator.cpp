/*
 * Hands the base class the greater-than key and relation; the comparing stays there.
 */
#include "model/filter/GreaterThanComparator.h"

namespace model::filter {

GreaterThanComparator::GreaterThanComparator()
    : OrderingComparator(QStringLiteral("UI_FILTER_COLUMN_GREATER_THAN"), Relation::Greater, true) {
}

}  // namespace model::filter
