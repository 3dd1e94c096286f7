/*
 * Hands the base class the less-than key and relation; the comparing stays there.
 */
#include "model/filter/LessThanComparator.h"

namespace model::filter {

LessThanComparator::LessThanComparator()
    : OrderingComparator(QStringLiteral("UI_FILTER_COLUMN_LESS_THAN"), Relation::Less, false) {}

}  // namespace model::filter
