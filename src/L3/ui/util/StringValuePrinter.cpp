/*
 * Passes a string variant's text through, empty for other types.
 */
#include "ui/util/StringValuePrinter.h"

namespace ui {

QString StringValuePrinter::print(const QVariant& value) const {
  if (value.userType() != QMetaType::QString) return {};
  return value.toString();
}

}  // namespace ui
