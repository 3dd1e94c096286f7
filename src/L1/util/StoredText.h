#pragma once

#include <QString>
#include <QVariant>

// The stored text of setting, preference and argument values: one form per type, close to a
// Python literal, written and read by the form registered under the type's name.
namespace util {

// The value's meta-type name, with Qt's names of the application's value types replaced by
// theirs ("table", "StringMap", "ChoiceValue", "QVariantMapMap"); empty for no type.
QString normalizedVariantTypeName(const QVariant& value);
// The preference type name of the value ("boolean", "text", "stringmap" ...), "text" when the
// type has none.
QString variantToType(const QVariant& value);
// A type without converter is a failed assertion.
QString variantToString(const QVariant& value);
QVariant stringToVariant(const QString& typeName, const QString& text);
// Whether stringToVariant knows the type name.
bool hasStringConverter(const QString& typeName);

}  // namespace util
