#pragma once

#include <QVariant>

namespace type {

// The order of the list models' sort: by the left value's type, times as times, date-times as
// date-times, numbers (when the left value is one) as numbers, anything else as texts.
bool lessThan(const QVariant& left, const QVariant& right);

}  // namespace type
