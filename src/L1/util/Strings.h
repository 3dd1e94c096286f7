#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "ZxString.h"

// Small text functions of stored values, plug-in names and the preferences database.
namespace util {

// Two backslashes.
QString makeDoubleBackSlash();
// Every backslash doubled.
QString escape(const QString& text);
// Every double quote preceded by a backslash; backslashes are left alone.
QString escapeQuote(const QString& text);
// The one-character texts of codes 0 to 127 other than digits, letters and "_".
QStringList invalidCharacterList();
// A text usable as an identifier: blanks become "_", the invalid characters go.
QString sanitise(const QString& text);
// Quotes to the database's markers and back.
QString packForDB(const QString& text);
QString unpackFromDB(const QString& text);
// The first character in upper case.
QString capitalize(const QString& text);
QString valueIfContainsAndIsNotEmpty(const QString& key, const QMap<QString, QString>& map,
                                     const QString& defaultValue);
// The list, or the fallback when the list is empty.
QVariant listOrStringIfEmpty(const QStringList& list, const QVariant& fallback);
// "key", separator, "value" for each entry, in key order.
QStringList toList(const QMap<QString, QString>& map, const QString& separator);
// The text's UTF-8 bytes up to the first zero byte; a value through its stored text.
ZxString toZxString(const QString& text);
ZxString toZxString(const QVariant& value);

}  // namespace util
