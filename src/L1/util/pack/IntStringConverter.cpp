/*
 * Leaves the digits to QVariant and reads them with QString::toInt in base ten, so "12.5" gives 0.
 */
#include "util/pack/IntStringConverter.h"

namespace util::pack {

QString IntStringConverter::variantToString_(const QVariant& value) const {
  return value.toString();
}

QVariant IntStringConverter::stringToVariant_(const QString& text) const {
  return text.toInt();
}

}  // namespace util::pack
