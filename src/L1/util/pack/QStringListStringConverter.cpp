/*
 * Writes the texts quoted between braces; reading looks only at the quoted stretches and ignores
 * the braces and commas.
 */
#include "util/pack/QStringListStringConverter.h"

namespace util::pack {

QString QStringListStringConverter::storeStringList(const QStringList& list) const {
  QStringList items;
  for (const QString& text : list) items << quoted(text);
  // An empty list is thus stored as {""}, which reads back as a list of one empty text.
  if (items.isEmpty()) items << quoted(QString());  // written as one empty text
  return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString QStringListStringConverter::variantToString_(const QVariant& value) const {
  return storeStringList(value.toStringList());
}

QVariant QStringListStringConverter::stringToVariant_(const QString& text) const {
  return quotedStretches(text);
}

}  // namespace util::pack
