/*
 * Writes a flag as QVariant's own text and reads it by searching for the word, so "1" and an empty
 * text read as false.
 */
#include "util/pack/BoolStringConverter.h"

#include "config/Constants.h"

namespace util::pack {

QString BoolStringConverter::variantToString_(const QVariant& value) const {
  return value.toString();
}

QVariant BoolStringConverter::stringToVariant_(const QString& text) const {
  return text.contains(config::constants::stringTrue, Qt::CaseInsensitive);
}

}  // namespace util::pack
