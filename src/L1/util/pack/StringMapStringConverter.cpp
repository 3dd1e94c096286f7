/*
 * Writes the pairs as a dict literal in the order they are held, a repeated key included, and
 * falls back to an empty map when reading fails.
 */
#include "util/pack/StringMapStringConverter.h"

#include "type/ValueTypes.h"
#include "util/python/Literal.h"

namespace util::pack {

QString StringMapStringConverter::variantToString_(const QVariant& value) const {
  QStringList entries;
  for (const auto& [key, text] : value.value<StringMap>())
    entries << quoted(key) + QLatin1Char(':') + quoted(text);
  return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QVariant StringMapStringConverter::stringToVariant_(const QString& text) const {
  // An empty text holds no literal to parse, so it is read as an empty dict.
  const QString literal = text.isEmpty() ? QStringLiteral("{}") : literalText(text);
  return QVariant::fromValue(python::readDictPairs(literal).value_or(StringMap()));
}

}  // namespace util::pack
