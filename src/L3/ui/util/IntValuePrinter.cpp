/*
 * Gives the decimal text of an int variant, empty for other types.
 */
#include "ui/util/IntValuePrinter.h"

namespace ui {

QString IntValuePrinter::print(const QVariant& value) const {
  if (value.userType() != QMetaType::Int) return {};
  return QString::number(value.toInt());
}

}  // namespace ui
