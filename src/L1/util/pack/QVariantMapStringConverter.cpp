/*
 * Writes a map as a dict literal and reads it through the Python literal reader; a text that
 * reader rejects gives an empty map.
 */
#include "util/pack/QVariantMapStringConverter.h"

#include "util/python/Literal.h"

namespace util::pack {

QString QVariantMapStringConverter::storeVariantMap(const QVariantMap& map) const {
  QStringList entries;
  for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
    const QVariant& item = entry.value();
    // Flags stay bare words, while any other value is quoted as its text: the number 5 is stored
    // as "5".
    entries << quoted(entry.key()) + QLatin1Char(':') +
                   (item.userType() == QMetaType::Bool ? item.toString() : quoted(item.toString()));
  }
  return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString QVariantMapStringConverter::variantToString_(const QVariant& value) const {
  return storeVariantMap(value.toMap());
}

QVariant QVariantMapStringConverter::stringToVariant_(const QString& text) const {
  // quoted() leaves backslashes single, so they are doubled here before the reader can take them
  // as escapes.
  const QString literal = text.isEmpty() ? QStringLiteral("{}") : literalText(text);
  return python::readDictLiteral(literal, true).value_or(QVariantMap());
}

}  // namespace util::pack
