#pragma once

#include <QStringList>

namespace ui::widget::util {

// The texts of list in the order of their first occurrence, repetitions left out; texts compare
// exactly.
QStringList uniq(const QStringList& list);

}  // namespace ui::widget::util
