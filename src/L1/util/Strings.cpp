/*
 * Converts texts between the forms used by plug-in names, the preferences database and the client
 * library. The functions are independent of each other except that sanitise relies on the invalid
 * character list, escape on the doubled backslash, and the QVariant form of toZxString on the
 * stored-text converters. Arguments are left untouched, as each replacement works on a copy.
 */
#include "util/Strings.h"

#include "config/Constants.h"
#include "util/StoredText.h"

namespace util {

QString makeDoubleBackSlash() {
  static const QString doubled = QStringLiteral("\\\\");
  return doubled;
}

QString escape(const QString& text) {
  return QString(text).replace(QLatin1Char('\\'), makeDoubleBackSlash());
}

QString escapeQuote(const QString& text) {
  return QString(text).replace(QLatin1Char('"'), QStringLiteral("\\\""));
}

QStringList invalidCharacterList() {
  static const QStringList invalid = [] {
    QStringList made;
    // Codes from 128 up are not listed, so sanitise leaves a letter such as "é" in place.
    for (char16_t code = 0; code < 128; ++code) {
      const QChar character(code);
      const bool kept = (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
                        (code >= 'a' && code <= 'z') || code == '_';
      if (!kept) made << QString(character);
    }
    return made;
  }();
  return invalid;
}

QString sanitise(const QString& text) {
  // Blanks are turned first because the blank is itself in the invalid list and would otherwise be
  // removed: "my tool-2" becomes "my_tool2".
  QString clean = QString(text).replace(QLatin1Char(' '), QLatin1Char('_'));
  for (const QString& character : invalidCharacterList()) clean.remove(character);
  return clean;
}

QString packForDB(const QString& text) {
  return QString(text)
      .replace(QLatin1Char('"'), config::constants::preferencesInvertedCommasReplacementString)
      .replace(QLatin1Char('\''), config::constants::preferencesInvertedCommaReplacementString);
}

QString unpackFromDB(const QString& text) {
  return QString(text)
      .replace(config::constants::preferencesInvertedCommasReplacementString, QStringLiteral("\""))
      .replace(config::constants::preferencesInvertedCommaReplacementString, QStringLiteral("'"));
}

QString capitalize(const QString& text) {
  // Indexing the first character needs a text that has one.
  if (text.isEmpty()) return text;
  QString capital = text;
  capital[0] = capital[0].toUpper();
  return capital;
}

QString valueIfContainsAndIsNotEmpty(const QString& key, const QMap<QString, QString>& map,
                                     const QString& defaultValue) {
  const auto found = map.constFind(key);
  // A key that is present with an empty value counts as missing.
  return found != map.constEnd() && !found->isEmpty() ? *found : defaultValue;
}

QVariant listOrStringIfEmpty(const QStringList& list, const QVariant& fallback) {
  return list.isEmpty() ? fallback : QVariant(list);
}

QStringList toList(const QMap<QString, QString>& map, const QString& separator) {
  QStringList lines;
  for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
    lines << entry.key() + separator + entry.value();
  return lines;
}

ZxString toZxString(const QString& text) {
  // The temporary UTF-8 array lives until the end of this statement, so the pointer stays valid
  // while the ZxString is built.
  return ZxString(text.toUtf8().constData());
}

ZxString toZxString(const QVariant& value) {
  // A value whose type has no stored-text converter fails the assertion in variantToString.
  return toZxString(variantToString(value));
}

}  // namespace util
