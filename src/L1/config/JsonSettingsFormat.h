#pragma once

#include <QIODevice>
#include <QSettings>

// The settings file format "json": the whole settings map as one JSON object, indented by four
// blanks with sorted members. Top-level values of the types JSON cannot hold (ChoiceValue,
// QVariantMapMap, StringMap, QByteArray, and tables) are texts "type::<name>, <stored text>".
namespace config {

// A file that is not a JSON object reads as empty; unless it is blank, its bytes are first kept
// beside it ("<file>.unreadable", numbered when taken) so the next write loses nothing. JSON
// nulls are dropped, and so are tagged texts of a type without a stored-text form (with a
// warning), so their settings read their defaults. Always true.
bool readJsonSettings(QIODevice& device, QSettings::SettingsMap& map);
// False when the device did not take every byte.
bool writeJsonSettings(QIODevice& device, const QSettings::SettingsMap& map);

}  // namespace config
