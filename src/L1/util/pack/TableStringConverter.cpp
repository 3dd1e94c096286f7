/*
 * Writes a table as nested lists, where rows may differ in length and an empty table is [].
 * Reading picks the list or dict reader by the first character, and a text the chosen reader
 * rejects gives an empty table.
 */
#include "util/pack/TableStringConverter.h"

#include "type/ValueTypes.h"
#include "util/python/Literal.h"

namespace util::pack {

QString TableStringConverter::variantToString_(const QVariant& value) const {
  QStringList rows;
  for (const QList<QString>& row : value.value<type::Table>()) {
    QStringList cells;
    for (const QString& cell : row) cells << quoted(cell);
    rows << QLatin1Char('[') + cells.join(QStringLiteral(", ")) + QLatin1Char(']');
  }
  return QLatin1Char('[') + rows.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QVariant TableStringConverter::stringToVariant_(const QString& text) const {
  type::Table table;
  // Only a brace as the very first character selects the dict form: {"a":"1"} becomes one row with
  // the cells a and 1.
  if (text.startsWith(QLatin1Char('{'))) {
    for (const auto& [key, item] : python::readDictPairs(literalText(text)).value_or(StringMap()))
      table.append({key, item});
  } else {
    for (const QStringList& row :
         python::readListRows(literalText(text)).value_or(QList<QStringList>()))
      table.append(row);
  }
  return QVariant::fromValue(table);
}

}  // namespace util::pack
