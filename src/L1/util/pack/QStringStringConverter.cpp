/*
 * Passes the text through unquoted and unescaped both ways, so quotes and backslashes stay as they
 * are.
 */
#include "util/pack/QStringStringConverter.h"

namespace util::pack {

QString QStringStringConverter::variantToString_(const QVariant& value) const {
  return value.toString();
}

QVariant QStringStringConverter::stringToVariant_(const QString& text) const {
  return text;
}

}  // namespace util::pack
