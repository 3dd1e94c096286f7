/*
 * Hands the base class the less-or-equal key and relation; the comparing itself stays there.
 */
#include "model/filter/LessOrEqualToComparator.h"

namespace model::filter {

LessOrEqualToComparator::LessOrEqualToComparator()
    : OrderingComparator(QStringLiteral("UI_FILTER_COLUMN_LESS_OR_EQUAL_TO"), Relation::LessOrEqual,
                         true) {}

}  // namespace model::filter
