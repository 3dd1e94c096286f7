#pragma once

#include <QList>

#include "model/Term.h"

namespace ui::widget::fieldtype {

// The bounds ordering terms express: the largest upper bound (":<v" counts as v - 1), the
// smallest lower bound (":>v" as v + 1). Without bounds lower stays 2147483647 and upper 0;
// other codes are ignored and a value that is no int counts as 0.
void computeRangeFromTerms(const QList<model::Term>& terms, int& lower, int& upper, bool& hasLower,
                           bool& hasUpper);

}  // namespace ui::widget::fieldtype
