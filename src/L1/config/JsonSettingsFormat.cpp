/*
 * Supplies the read and write functions QSettings calls for the "json" format. Writing turns
 * values of the listed types into tagged texts and reading converts them back through the util
 * string converters, so the tag form and the type names must match on both sides.
 */
#include "config/JsonSettingsFormat.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "config/Constants.h"
#include "logging/LogManager.h"
#include "util/StoredText.h"

namespace config {

namespace {

// Tables too: Qt's JSON conversion writes them as null, which lost the rows.
const QStringList& taggedTypes() {
  // A type added here also needs a string converter, because reading drops a tagged value whose
  // type has none.
  static const QStringList types{constants::stringTypeChoiceValue,
                                 constants::stringTypeQVariantMapMap,
                                 constants::stringTypeStringMapCapitals,
                                 constants::stringTypeQByteArray, constants::stringTypeTable};
  return types;
}

// The whole text: a stored text may hold line breaks.
const QRegularExpression& tagPattern() {
  static const QRegularExpression pattern(QStringLiteral("\\Atype::(\\S+), (.*)\\z"),
                                          QRegularExpression::DotMatchesEverythingOption);
  return pattern;
}

void keepUnreadable(QIODevice& device, const QByteArray& bytes) {
  // Only a named file has a place beside it for the copy; for another kind of device, such as a
  // buffer, nothing is kept.
  const auto* file = qobject_cast<QFile*>(&device);
  if (!file || file->fileName().isEmpty()) return;
  const QString base = file->fileName() + QStringLiteral(".unreadable");
  QString backup = base;
  // Tries "x.unreadable", then "x.unreadable.1", "x.unreadable.2" and so on, and stops at the
  // first free name, so opening for writing cannot truncate an earlier copy. Finding the same
  // bytes already kept ends the search, which prevents a new copy at each reading.
  for (int n = 1; QFile::exists(backup); ++n) {
    QFile earlier(backup);
    if (earlier.open(QIODevice::ReadOnly) && earlier.readAll() == bytes) return;  // kept before
    backup = QStringLiteral("%1.%2").arg(base).arg(n);
  }
  QFile copy(backup);
  // Writes are buffered, so a full disk may show only in flush(); success is logged after that.
  if (copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size() && copy.flush())
    KILN_LOG(constants::logLevelWarning,
             QStringLiteral("Settings file %1 is not a JSON object; its contents are kept in %2")
                 .arg(file->fileName(), backup));
  else
    KILN_LOG(constants::logLevelWarning,
             QStringLiteral("Settings file %1 is not a JSON object and could not be kept in %2")
                 .arg(file->fileName(), backup));
}

}  // namespace

bool readJsonSettings(QIODevice& device, QSettings::SettingsMap& map) {
  const QByteArray bytes = device.readAll();
  const QJsonDocument document = QJsonDocument::fromJson(bytes);
  map.clear();
  if (!document.isObject()) {
    if (!bytes.trimmed().isEmpty()) keepUnreadable(device, bytes);
    // Returning false would make QSettings report a format error; true lets it carry on with the
    // empty map.
    return true;
  }
  map = document.object().toVariantMap();
  for (auto it = map.begin(); it != map.end();) {
    const QVariant& value = *it;
    // erase() returns the next entry, so the loop advances by itself only for entries it keeps.
    if (!value.isValid() || value.metaType().id() == QMetaType::Nullptr) {
      it = map.erase(it);
      continue;
    }
    if (value.metaType().id() == QMetaType::QString) {
      // "type::QByteArray, a, b" gives the type "QByteArray" and the text "a, b": the type cannot
      // contain blanks, so later commas stay in the text.
      const QRegularExpressionMatch tag = tagPattern().match(value.toString());
      if (tag.hasMatch()) {
        if (!util::hasStringConverter(tag.captured(1))) {
          KILN_LOG(constants::logLevelWarning,
                   QStringLiteral("Setting %1 has a value of unknown type '%2'; using its default")
                       .arg(it.key(), tag.captured(1)));
          it = map.erase(it);
          continue;
        }
        *it = util::stringToVariant(tag.captured(1), tag.captured(2));
      }
    }
    ++it;
  }
  return true;
}

bool writeJsonSettings(QIODevice& device, const QSettings::SettingsMap& map) {
  QVariantMap copy = map;
  for (auto it = copy.begin(); it != copy.end(); ++it) {
    const QString type = util::normalizedVariantTypeName(*it);
    // Both arguments go into one arg() call, so a "%1" or "%2" inside the stored text is not taken
    // for a placeholder.
    if (taggedTypes().contains(type))
      *it = QStringLiteral("type::%1, %2").arg(type, util::variantToString(*it));
  }
  const QByteArray bytes = QJsonDocument(QJsonObject::fromVariantMap(copy)).toJson();
  return device.write(bytes) == bytes.size();
}

}  // namespace config
