/*
 * Converts real numbers to text and back with Qt's locale-independent conversions.
 */
#include "util/pack/DoubleStringConverter.h"

namespace util::pack {

QString DoubleStringConverter::variantToString_(const QVariant& value) const {
  return value.toString();
}

QVariant DoubleStringConverter::stringToVariant_(const QString& text) const {
  // Only the C locale's point counts: "1.5" gives 1.5, "1,5" gives 0.
  return text.toDouble();
}

}  // namespace util::pack
