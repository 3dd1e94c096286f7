#include "util/StoredText.h"

#include <QHash>
#include <memory>

#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "util/pack/BoolStringConverter.h"
#include "util/pack/ChoiceValueStringConverter.h"
#include "util/pack/DoubleStringConverter.h"
#include "util/pack/IntStringConverter.h"
#include "util/pack/PathStringConverter.h"
#include "util/pack/QByteArrayStringConverter.h"
#include "util/pack/QStringListStringConverter.h"
#include "util/pack/QStringStringConverter.h"
#include "util/pack/QVariantMapMapStringConverter.h"
#include "util/pack/QVariantMapStringConverter.h"
#include "util/pack/StringMapStringConverter.h"
#include "util/pack/TableStringConverter.h"

namespace util {

namespace {

using Converters = QHash<QString, std::shared_ptr<pack::IStringConverter>>;

const QString qtListTable = QStringLiteral("QList<QList<QString>>");
const QString qtVectorTable = QStringLiteral("QVector<QVector<QString>>");
const QString qtStdPairMap = QStringLiteral("QList<std::pair<QString,QString>>");
const QString qtPairMap = QStringLiteral("QList<QPair<QString,QString>>");

// Names that share a converter share one object.
template <typename Converter>
void add(Converters& table, const QStringList& names) {
  const auto converter = std::make_shared<Converter>();
  for (const QString& name : names) table.insert(name, converter);
}

const Converters& converters() {
  static const Converters table = [] {
    using namespace config::constants;
    Converters made;
    add<pack::BoolStringConverter>(made, {stringTypeBool, stringTypeBoolean});
    add<pack::ChoiceValueStringConverter>(made, {stringTypeChoiceValue, stringTypeChoice});
    add<pack::DoubleStringConverter>(made, {stringTypeDouble, stringTypeFloat, stringTypeReal});
    add<pack::IntStringConverter>(made, {stringTypeInt, stringTypeInteger});
    add<pack::QStringStringConverter>(made, {stringTypeQString, stringTypeString, stringTypeText});
    add<pack::PathStringConverter>(made, {stringTypePath});
    add<pack::QByteArrayStringConverter>(made, {stringTypeQByteArray});
    add<pack::QStringListStringConverter>(
        made, {stringTypeQStringList, stringTypeStringList, stringTypeQVariantList});
    add<pack::QVariantMapStringConverter>(
        made, {stringTypeQVariantMap, stringTypeCheckList, stringTypeStringMap});
    add<pack::QVariantMapMapStringConverter>(made,
                                             {stringTypeQVariantMapMap, stringTypeStringMapMap});
    add<pack::StringMapStringConverter>(made,
                                        {stringTypeStringMapCapitals, qtStdPairMap, qtPairMap});
    add<pack::TableStringConverter>(
        made, {stringTypeTable, stringTypeTypeTable, stringTypeVectorVectorString, qtListTable,
               qtVectorTable});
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
  const auto found = converters().constFind(name);
  EBZ_ASSERT(found != converters().constEnd(),
             QStringLiteral("Unknown type '%1' for conversion from variant").arg(name));
  return (*found)->variantToString(value);
}

bool hasStringConverter(const QString& typeName) {
  return converters().contains(typeName);
}

QVariant stringToVariant(const QString& typeName, const QString& text) {
  const auto found = converters().constFind(typeName);
  EBZ_ASSERT(found != converters().constEnd(),
             QStringLiteral("Unknown type '%1' for conversion to variant").arg(typeName));
  return (*found)->stringToVariant(text);
}

}  // namespace util
