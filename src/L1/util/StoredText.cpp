#include "util/StoredText.h"

#include <QDataStream>
#include <QHash>

#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "type/Path.h"
#include "type/ValueTypes.h"
#include "type/stream/DataStream.h"
#include "util/python/Literal.h"

namespace util {

namespace {

const QString qtListTable = QStringLiteral("QList<QList<QString>>");
const QString qtVectorTable = QStringLiteral("QVector<QVector<QString>>");
const QString qtStdPairMap = QStringLiteral("QList<std::pair<QString,QString>>");
const QString qtPairMap = QStringLiteral("QList<QPair<QString,QString>>");

// A double quote inside a quoted text is written "'"'" (end the text, a quote in single quotes,
// go on), which Python reads as adjacent literals and quotedStretches as one quote, so every
// text reads back; texts without one are as they were.
const QString quoteInside = QStringLiteral("\"'\"'\"");
// What follows the closing quote of a stretch that goes on with a quote.
const QString quoteGoesOn = QStringLiteral("'\"'\"");

QString quoted(const QString& text) {
  QString inside = text;
  return QLatin1Char('"') + inside.replace(QLatin1Char('"'), quoteInside) + QLatin1Char('"');
}

// Every stretch between two double quotes, left to right ("([^"]*?)"), with a stretch that goes
// on after "'"'" read as one text holding a quote.
QStringList quotedStretches(const QString& text) {
  QStringList stretches;
  qsizetype at = text.indexOf(QLatin1Char('"'));
  while (at >= 0) {
    QString stretch;
    qsizetype end = text.indexOf(QLatin1Char('"'), at + 1);
    if (end < 0) break;
    stretch += text.mid(at + 1, end - at - 1);
    while (text.mid(end + 1, quoteGoesOn.size()) == quoteGoesOn) {
      const qsizetype from = end + 1 + quoteGoesOn.size();
      const qsizetype next = text.indexOf(QLatin1Char('"'), from);
      if (next < 0) break;
      stretch += QLatin1Char('"') + text.mid(from, next - from);
      end = next;
    }
    stretches << stretch;
    at = text.indexOf(QLatin1Char('"'), end + 1);
  }
  return stretches;
}

// Backslashes doubled, so that the literal evaluator gives them back as written.
QString literalText(const QString& text) {
  QString doubled = text;
  return doubled.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

// {"a", "b"}; no text at all is written as one empty text.
QString writeTextList(const QStringList& list) {
  QStringList items;
  for (const QString& text : list) items << quoted(text);
  if (items.isEmpty()) items << quoted(QString());
  return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// {"a", "b"}, "b": the choices, then the current choice.
QString writeChoice(const QVariant& value) {
  const ChoiceValue choice = value.value<ChoiceValue>();
  return writeTextList(choice.first) + QStringLiteral(", ") + quoted(choice.second);
}

QVariant readChoice(const QString& text) {
  QStringList stretches = quotedStretches(text);
  if (stretches.isEmpty()) return {};
  const QString current = stretches.takeLast();
  return QVariant::fromValue(ChoiceValue(stretches, current));
}

// {"key":"text", "flag":true}, in key order.
QString writeMap(const QVariant& value) {
  const QVariantMap map = value.toMap();
  QStringList entries;
  for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
    const QVariant& item = entry.value();
    entries << quoted(entry.key()) + QLatin1Char(':') +
                   (item.userType() == QMetaType::Bool ? item.toString() : quoted(item.toString()));
  }
  return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QVariant readMap(const QString& text) {
  const QString literal = text.isEmpty() ? QStringLiteral("{}") : literalText(text);
  return python::readDictLiteral(literal, true).value_or(QVariantMap());
}

// The Base64 of the map's Qt data-stream form.
QString writeMapOfMaps(const QVariant& value) {
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  stream << value.value<QVariantMapMap>();
  return QString::fromLatin1(bytes.toBase64());
}

// A stream that ends early reads as an empty map.
QVariant readMapOfMaps(const QString& text) {
  const QByteArray bytes = QByteArray::fromBase64(text.toUtf8());
  QDataStream stream(bytes);
  QVariantMapMap map;
  // Counts are bounded by the bytes left, so a damaged text cannot ask for a huge map.
  type::stream::read(stream, map);
  return QVariant::fromValue(stream.status() == QDataStream::Ok ? map : QVariantMapMap());
}

// {"a":"1", "b":"2"}, in list order.
QString writePairs(const QVariant& value) {
  QStringList entries;
  for (const auto& [key, text] : value.value<StringMap>())
    entries << quoted(key) + QLatin1Char(':') + quoted(text);
  return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QVariant readPairs(const QString& text) {
  const QString literal = text.isEmpty() ? QStringLiteral("{}") : literalText(text);
  return QVariant::fromValue(python::readDictPairs(literal).value_or(StringMap()));
}

// [["a", "b"], ["c"]].
QString writeTable(const QVariant& value) {
  QStringList rows;
  for (const QList<QString>& row : value.value<type::Table>()) {
    QStringList cells;
    for (const QString& cell : row) cells << quoted(cell);
    rows << QLatin1Char('[') + cells.join(QStringLiteral(", ")) + QLatin1Char(']');
  }
  return QLatin1Char('[') + rows.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// A Python list of lists, or a dict whose entries are rows of two.
QVariant readTable(const QString& text) {
  type::Table table;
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

// One stored-text form: writes a value of its type and reads it back.
struct Form {
  QString (*write)(const QVariant& value);
  QVariant (*read)(const QString& text);
};

QString asText(const QVariant& value) {
  return value.toString();
}

const QHash<QString, Form>& forms() {
  static const QHash<QString, Form> table = [] {
    using namespace config::constants;
    QHash<QString, Form> made;
    const auto add = [&made](const Form& form, const QStringList& names) {
      for (const QString& name : names) made.insert(name, form);
    };
    // "true" or "false"; true exactly when the text holds "true" in any letter case.
    add({asText,
         [](const QString& text) -> QVariant {
           return text.contains(stringTrue, Qt::CaseInsensitive);
         }},
        {stringTypeBool, stringTypeBoolean});
    add({writeChoice, readChoice}, {stringTypeChoiceValue, stringTypeChoice});
    // Numbers: a text that is none, or an integer outside 32 bits, reads as 0.
    add({asText, [](const QString& text) -> QVariant { return text.toDouble(); }},
        {stringTypeDouble, stringTypeFloat, stringTypeReal});
    add({asText, [](const QString& text) -> QVariant { return text.toInt(); }},
        {stringTypeInt, stringTypeInteger});
    add({asText, [](const QString& text) -> QVariant { return text; }},
        {stringTypeQString, stringTypeString, stringTypeText});
    // Read back without native separators.
    add({[](const QVariant& value) { return value.value<type::Path>().path(1); },
         [](const QString& text) { return QVariant::fromValue(type::Path(text, false)); }},
        {stringTypePath});
    // Base64 (standard alphabet, padded), read leniently.
    add({[](const QVariant& value) { return QString::fromLatin1(value.toByteArray().toBase64()); },
         [](const QString& text) -> QVariant { return QByteArray::fromBase64(text.toUtf8()); }},
        {stringTypeQByteArray});
    add({[](const QVariant& value) { return writeTextList(value.toStringList()); },
         [](const QString& text) -> QVariant { return quotedStretches(text); }},
        {stringTypeQStringList, stringTypeStringList, stringTypeQVariantList});
    add({writeMap, readMap}, {stringTypeQVariantMap, stringTypeCheckList, stringTypeStringMap});
    add({writeMapOfMaps, readMapOfMaps}, {stringTypeQVariantMapMap, stringTypeStringMapMap});
    add({writePairs, readPairs}, {stringTypeStringMapCapitals, qtStdPairMap, qtPairMap});
    add({writeTable, readTable}, {stringTypeTable, stringTypeTypeTable,
                                  stringTypeVectorVectorString, qtListTable, qtVectorTable});
    return made;
  }();
  return table;
}

const QHash<QString, QString>& preferenceTypes() {
  static const QHash<QString, QString> table = [] {
    using namespace config::constants;
    QHash<QString, QString> made;
    const auto add = [&](const QString& type, const QStringList& names) {
      for (const QString& name : names) made.insert(name, type);
    };
    add(stringTypeBoolean, {stringTypeBoolean, stringTypeBool});
    add(stringTypeChoice, {stringTypeChoice, stringTypeChoiceValue});
    add(stringTypeReal, {stringTypeReal, stringTypeDouble, stringTypeFloat});
    add(stringTypeInteger, {stringTypeInteger, stringTypeInt, stringTypeLongLong});
    add(stringTypeText, {stringTypeText, stringTypeString, stringTypeQString, stringTypePath,
                         stringTypeQByteArray});
    add(stringTypeStringList,
        {stringTypeStringList, stringTypeQStringList, stringTypeQVariantList});
    add(stringTypeStringMap, {stringTypeStringMap, stringTypeStringMapCapitals,
                              stringTypeQVariantMap, qtStdPairMap, qtPairMap});
    add(stringTypeCheckList, {stringTypeCheckList});
    add(stringTypeTable, {stringTypeTable, stringTypeTypeTable, stringTypeVectorVectorString,
                          qtListTable, qtVectorTable});
    add(stringTypeStringMapMap, {stringTypeStringMapMap, stringTypeQVariantMapMap});
    return made;
  }();
  return table;
}

}  // namespace

QString normalizedVariantTypeName(const QVariant& value) {
  using namespace config::constants;
  const QString name = QString::fromLatin1(value.metaType().name());
  if (name == qtListTable || name == qtVectorTable) return stringTypeTable;
  if (name == qtStdPairMap || name == qtPairMap) return stringTypeStringMapCapitals;
  if (name == QLatin1String("std::pair<QStringList,QString>") ||
      name == QLatin1String("QPair<QStringList,QString>"))
    return stringTypeChoiceValue;
  if (name == QLatin1String("QMap<QString,QMap<QString,QVariant>>"))
    return stringTypeQVariantMapMap;
  return name;
}

QString variantToType(const QVariant& value) {
  return preferenceTypes().value(normalizedVariantTypeName(value),
                                 config::constants::stringTypeText);
}

QString variantToString(const QVariant& value) {
  const QString name = normalizedVariantTypeName(value);
  const auto found = forms().constFind(name);
  EBZ_ASSERT(found != forms().constEnd(),
             QStringLiteral("Unknown type '%1' for conversion from variant").arg(name));
  return found->write(value);
}

bool hasStringConverter(const QString& typeName) {
  return forms().contains(typeName);
}

QVariant stringToVariant(const QString& typeName, const QString& text) {
  const auto found = forms().constFind(typeName);
  EBZ_ASSERT(found != forms().constEnd(),
             QStringLiteral("Unknown type '%1' for conversion to variant").arg(typeName));
  return found->read(text);
}

}  // namespace util
