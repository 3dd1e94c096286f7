/*
 * Takes the text from the type::Path in the variant; a variant that holds none is written as a
 * default-constructed path.
 */
#include "util/pack/PathStringConverter.h"

#include "type/Path.h"

namespace util::pack {

QString PathStringConverter::variantToString_(const QVariant& value) const {
  return value.value<type::Path>().path(1);
}

QVariant PathStringConverter::stringToVariant_(const QString& text) const {
  return QVariant::fromValue(type::Path(text, false));
}

}  // namespace util::pack
