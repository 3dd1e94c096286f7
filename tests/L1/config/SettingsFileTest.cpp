// The settings file: one indented JSON object with sorted members, the four types JSON cannot
// hold written as "type::<name>, <stored text>"; what reading drops, keeps and decodes; a file
// that cannot be read is kept aside, and a device that refuses the bytes is a failed write.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "FileBytes.h"
#include "RecordingLogger.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "config/JsonSettingsFormat.h"
#include "type/ValueTypes.h"

namespace settings_file_test {

using config::InternalConfigManager;

using kilntest::fileBytes;
using kilntest::writeFileBytes;

// Runs the reader on bytes in memory, without QSettings and its cache in between. The buffer must
// be open before the call, and a failed read is reported without ending the test.
QSettings::SettingsMap read(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QSettings::SettingsMap map;
  EXPECT_TRUE(config::readJsonSettings(buffer, map));
  return map;
}

class SettingsFileTest : public ::testing::Test {
 protected:
  QString path(const char* name) const { return _dir.filePath(QString::fromLatin1(name)); }
  // GoogleTest builds a new fixture for each test, so every test gets an empty folder of its own,
  // removed when the fixture goes.
  QTemporaryDir _dir;
};

// Upper-case names sort before lower-case ones, which puts "showDialog/deleteJobs" last. The slash
// stays part of the member name and opens no nested object, the accented letter is written as raw
// UTF-8, and the quotes inside the map's text are escaped because that text is itself a JSON
// string.
const QByteArray golden =
    "{\n"
    "    \"BOOL\": true,\n"
    "    \"BYTES\": \"type::QByteArray, AAH/gA==\",\n"
    "    \"INT\": 42,\n"
    "    \"MAP\": \"type::StringMap, {\\\"from\\\":\\\"/mnt/a\\\", \\\"to\\\":\\\"/b\\\"}\",\n"
    "    \"TEXT\": \"caf\xc3\xa9 \\\"au\\\" lait\",\n"
    "    \"showDialog/deleteJobs\": false\n"
    "}\n";

TEST_F(SettingsFileTest, WritesTheGoldenBytesAndReadsThemBack) {
  const StringMap remap{{"from", "/mnt/a"}, {"to", "/b"}};
  // The length is given because the first byte is zero; taken as a C string, the array would be
  // empty.
  const QByteArray bytes("\x00\x01\xff\x80", 4);
  {
    QSettings settings(path("golden.json"), InternalConfigManager::settingsFormat());
    // The values are set in an order unlike that of the golden text, so the comparison also proves
    // the sorting.
    settings.setValue("TEXT", QStringLiteral("caf\u00e9 \"au\" lait"));
    settings.setValue("INT", 42);
    settings.setValue("BOOL", true);
    settings.setValue("BYTES", bytes);
    settings.setValue("MAP", QVariant::fromValue(remap));
    settings.setValue("showDialog/deleteJobs", false);
    // Forces the write, so that status() reports its outcome and the file can be compared.
    settings.sync();
    EXPECT_EQ(settings.status(), QSettings::NoError);
  }
  EXPECT_EQ(fileBytes(path("golden.json")), golden);

  const QSettings::SettingsMap map = read(golden);
  ASSERT_EQ(map.size(), 6);
  EXPECT_EQ(map["BOOL"], QVariant(true));
  EXPECT_EQ(map["INT"].toInt(), 42);
  EXPECT_EQ(map["TEXT"], QStringLiteral("caf\u00e9 \"au\" lait"));
  EXPECT_EQ(map["BYTES"], QVariant(bytes));
  EXPECT_EQ(map["MAP"].value<StringMap>(), remap);
  EXPECT_EQ(map["showDialog/deleteJobs"], QVariant(false));

  writeFileBytes(path("copy.json"), golden);
  // QSettings shares its data between objects on the same file within a process. A copy under a
  // new name makes sure that the values come from the bytes on disk.
  QSettings again(path("copy.json"), InternalConfigManager::settingsFormat());
  EXPECT_EQ(again.value("BYTES"), QVariant(bytes));
  EXPECT_EQ(again.value("MAP").value<StringMap>(), remap);
  EXPECT_EQ(again.value("showDialog/deleteJobs"), QVariant(false));
}

TEST_F(SettingsFileTest, OnlyTopLevelTagsAreDecodedAndNullsDropped) {
  // The same tag form appears at the top level, in a list and in a nested object, and only the
  // first is decoded; the others must stay plain text. "type:: not a tag" has the prefix but no
  // type name followed by a comma, so it is kept as it stands.
  const QSettings::SettingsMap map = read(
      "{\"gone\": null,"
      " \"ANY_KEY\": \"type::StringMap, {\\\"a\\\":\\\"b\\\"}\","
      " \"list\": [\"type::StringMap, {}\"],"
      " \"object\": {\"inner\": \"type::QByteArray, AAH/gA==\"},"
      " \"plain\": \"type:: not a tag\"}");
  EXPECT_FALSE(map.contains("gone"));
  EXPECT_EQ(map["ANY_KEY"].value<StringMap>(), StringMap({{"a", "b"}}));
  EXPECT_EQ(map["list"].toList().value(0), QStringLiteral("type::StringMap, {}"));
  EXPECT_EQ(map["object"].toMap().value("inner"), QStringLiteral("type::QByteArray, AAH/gA=="));
  EXPECT_EQ(map["plain"], QStringLiteral("type:: not a tag"));
}

TEST_F(SettingsFileTest, TaggedValuesHoldingLineBreaksReadBackAsTheirType) {
  // The line break lies both in the list of choices and in the current one, so reading the tag
  // must not stop at the end of a line.
  const ChoiceValue choice({"one\ntwo", "three"}, "one\ntwo");
  {
    QSettings settings(path("lines.json"), InternalConfigManager::settingsFormat());
    settings.setValue("CHOICE", QVariant::fromValue(choice));
  }
  // The settings object has left its scope by now, and its destructor has written the file.
  const QSettings::SettingsMap map = read(fileBytes(path("lines.json")));
  EXPECT_EQ(map["CHOICE"].value<ChoiceValue>(), choice);
}

TEST_F(SettingsFileTest, TagOfAnUnknownTypeIsDroppedWithAWarning) {
  kilntest::RecordingLog log({config::constants::logLevelWarning});
  const QSettings::SettingsMap map =
      read("{\"UI_FONT_SIZE\": \"type::Gadget, 12\", \"UI_OTHER\": 3}");
  EXPECT_FALSE(map.contains("UI_FONT_SIZE"));  // its entry reads the default
  // One bad value costs only its own key; the rest of the file is still read.
  EXPECT_EQ(map["UI_OTHER"].toInt(), 3);
  EXPECT_EQ(log->messages(),
            QStringList({"Setting UI_FONT_SIZE has a value of unknown type 'Gadget'; using its "
                         "default"}));
}

TEST_F(SettingsFileTest, UnreadableFileIsKeptAsideBeforeItIsReplaced) {
  // The first two hold content that is not a JSON object, one cut short and one an array, and are
  // worth a copy. The blank file has nothing to lose, so it counts as empty and leaves no copy.
  const struct {
    const char* name;
    QByteArray bytes;
    bool kept;
  } cases[] = {{"invalid.json", "{\"A\": 1,", true},
               {"array.json", "[1, 2]", true},
               {"blank.json", "  \n", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFileBytes(path(c.name), c.bytes);
    {
      QSettings settings(path(c.name), InternalConfigManager::settingsFormat());
      EXPECT_TRUE(settings.allKeys().isEmpty());
      // Leaving the scope writes this value over the unreadable file, so the copy must have been
      // made by then.
      settings.setValue("B", 2);
    }
    QSettings settings(path(c.name), InternalConfigManager::settingsFormat());
    EXPECT_EQ(settings.value("B").toInt(), 2);
    const QString backup = path(c.name) + ".unreadable";
    EXPECT_EQ(QFile::exists(backup), c.kept);
    if (c.kept) {
      // The copy must hold the original bytes, not the new content that replaced them.
      EXPECT_EQ(fileBytes(backup), c.bytes);
    }
  }
  // The same bytes read again are not kept twice; other bytes get a numbered copy.
  writeFileBytes(path("invalid.json"), "{\"A\": 1,");
  QFile again(path("invalid.json"));
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  QSettings::SettingsMap map;
  // The reader is given only a device and a map, so the place for the copy comes from the QFile
  // itself.
  config::readJsonSettings(again, map);
  EXPECT_FALSE(QFile::exists(path("invalid.json.unreadable.1")));
  writeFileBytes(path("invalid.json"), "nonsense");
  QFile other(path("invalid.json"));
  ASSERT_TRUE(other.open(QIODevice::ReadOnly));
  config::readJsonSettings(other, map);
  // "nonsense" differs from the copy already kept, so it goes to the next free name and the first
  // copy is not overwritten.
  EXPECT_EQ(fileBytes(path("invalid.json.unreadable.1")), "nonsense");
}

TEST_F(SettingsFileTest, DeviceThatRefusesTheBytesFailsTheWrite) {
  QBuffer readOnly;
  // A buffer opened only for reading rejects every write, which stands in for a device that fails.
  readOnly.open(QIODevice::ReadOnly);
  EXPECT_FALSE(config::writeJsonSettings(readOnly, {{"A", 1}}));
  QBuffer fine;
  fine.open(QIODevice::WriteOnly);
  EXPECT_TRUE(config::writeJsonSettings(fine, {{"A", 1}}));
  // Pins the layout at its smallest: four spaces of indent and a line break after the closing
  // brace.
  EXPECT_EQ(fine.data(), "{\n    \"A\": 1\n}\n");
}

}  // namespace settings_file_test
