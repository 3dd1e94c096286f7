// Where entries keep their values: the settings file (seeded with the default for a missing key,
// the default for a null), the object itself, a local copy fed by a source, two functions.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TestConfigDetail.h"
#include "config/InternalConfigManager.h"
#include "config/JsonSettingsFormat.h"
#include "config/impl/FunctionConfig.h"
#include "config/impl/LocalConfig.h"
#include "config/impl/MemoryConfig.h"
#include "config/impl/SynchedConfig.h"
#include "exception/KilnUIError.h"
#include "type/ValueTypes.h"

namespace back_end_test {

using config::IConfig;
using config::InternalConfigManager;
using namespace config::impl;

// Gives each test an empty settings store and direct access to it, so that what an entry reports
// can be compared with what was really stored.
class BackEndTest : public ::testing::Test {
 protected:
  // The settings object is shared by all tests here; a key left by an earlier one would stop a
  // default from being seeded.
  void SetUp() override { InternalConfigManager::settings()->clear(); }
  static QVariant stored(const char* key) { return InternalConfigManager::settings()->value(key); }
  static void store(const char* key, const QVariant& value) {
    InternalConfigManager::settings()->setValue(key, value);
  }
};

TEST_F(BackEndTest, LocalEntrySeedsAMissingKeyAndReadsTheFile) {
  // Construction alone writes the default 4, before value() or setValue() is called.
  LocalConfig seeded(kilntest::testDetail("UI_TEST_SEEDED", 4));
  EXPECT_EQ(stored("UI_TEST_SEEDED").toInt(), 4);
  EXPECT_EQ(seeded.type(), "LocalConfig");

  store("UI_TEST_KEPT", 8);
  // The key already holds 8, so the default 4 must not overwrite it.
  LocalConfig kept(kilntest::testDetail("UI_TEST_KEPT", 4));
  EXPECT_EQ(kept.value().toInt(), 8);
  // The stored type may differ from the default's: an int entry takes a string map, and reset()
  // brings back the int 4.
  kept.setValue(QVariant::fromValue(StringMap({{"a", "b"}})));
  EXPECT_EQ(stored("UI_TEST_KEPT").value<StringMap>(), StringMap({{"a", "b"}}));
  kept.reset();
  EXPECT_EQ(stored("UI_TEST_KEPT").toInt(), 4);

  InternalConfigManager::settings()->remove("UI_TEST_KEPT");
  EXPECT_EQ(kept.value(), QVariant(4));  // a missing key reads the default
}

TEST_F(BackEndTest, TableEntryKeepsItsRowsInTheFile) {
  const type::Table rows{{"name", ":=", "comp"}, {"priority", ":>", "50"}};
  LocalConfig entry(kilntest::testDetail("UI_TEST_TABLE", QVariant::fromValue(type::Table())));
  entry.setValue(QVariant::fromValue(rows));
  const auto settings = InternalConfigManager::settings();
  // QSettings may delay its writes, so they are forced out before the file is opened.
  settings->sync();
  QFile file(settings->fileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QSettings::SettingsMap read;
  // Parsing the file itself, not asking the settings object, proves that the rows survive the JSON
  // form and not just the memory of QSettings.
  config::readJsonSettings(file, read);
  EXPECT_EQ(read.value("UI_TEST_TABLE").value<type::Table>(), rows);
}

TEST_F(BackEndTest, LocalEntryOfANullValueReadsItsDefault) {
  const QString path = InternalConfigManager::settings()->fileName();
  LocalConfig entry(kilntest::testDetail("UI_TEST_NULL", QStringLiteral("default")));
  {
    // The null is written past the settings object, and the inner scope closes the file so that
    // its content is on disk before value() is called.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"UI_TEST_NULL\": null}\n");
  }
  EXPECT_EQ(entry.value(), QStringLiteral("default"));
}

TEST_F(BackEndTest, LocalEntryNeedsAreaAndLabelAndThePrototypeKeepsNothing) {
  type::ConfigDetail unnamed = kilntest::testDetail("UI_TEST_UNNAMED", 1);
  unnamed.label.clear();
  EXPECT_THROW(LocalConfig{unnamed}, exception::KilnUIError);
  // A refused entry must leave no trace, so the check for the label has to come before the default
  // is seeded.
  EXPECT_FALSE(InternalConfigManager::settings()->contains("UI_TEST_UNNAMED"));
  type::ConfigDetail nowhere = kilntest::testDetail("UI_TEST_NOWHERE", 1);
  nowhere.area.clear();
  EXPECT_THROW(LocalConfig{nowhere}, exception::KilnUIError);

  // A default-made entry has an area but no key to store under, so setting a value succeeds
  // without adding anything to the file.
  LocalConfig prototype;
  EXPECT_EQ(prototype.details().area, "Internal");
  prototype.setValue(3);
  EXPECT_TRUE(InternalConfigManager::settings()->allKeys().isEmpty());
}

TEST_F(BackEndTest, MemoryEntryKeepsItsValueAndResetsToTheDefault) {
  MemoryConfig entry(kilntest::testDetail("UI_TEST_MEMORY", 1));
  entry.setValue(2);
  EXPECT_EQ(entry.value(), QVariant(2));
  // Attached after setValue(2), so the single signal counted below belongs to reset().
  QSignalSpy changed(&entry, &IConfig::valueChanged);
  entry.reset();
  EXPECT_EQ(entry.value(), QVariant(1));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(InternalConfigManager::settings()->contains("UI_TEST_MEMORY"));
}

TEST_F(BackEndTest, SynchedEntryTakesItsSourcesValueAndWritesBoth) {
  // A stored value wins over the default at first: 3 is read, not 1.
  store("UI_TEST_SYNCHED", 3);
  SynchedConfig entry(kilntest::testDetail("UI_TEST_SYNCHED", 1));
  EXPECT_EQ(entry.value().toInt(), 3);
  EXPECT_EQ(entry.type(), "SynchedConfig");

  // The source has its own default, 7, which differs from both 3 and 1 and so shows where the
  // value came from.
  const auto source = std::make_shared<MemoryConfig>(kilntest::testDetail("UI_TEST_SOURCE", 7));
  QSignalSpy own(&entry, &IConfig::valueChanged);
  entry.setSourceConfig(source);
  EXPECT_EQ(entry.value().toInt(), 7);  // the source replaces the local value, and the file's
  EXPECT_EQ(stored("UI_TEST_SYNCHED").toInt(), 7);

  source->setValue(9);  // a change at the source flows in without a signal of the entry
  EXPECT_EQ(entry.value().toInt(), 9);
  EXPECT_EQ(stored("UI_TEST_SYNCHED").toInt(), 9);
  // wasChanged() is how a holder learns of a value taken from the source, as valueChanged stays
  // silent on that path.
  EXPECT_TRUE(entry.wasChanged());
  EXPECT_EQ(own.count(), 0);

  // The other direction: a value set on the entry goes to the source and to the file. The signal
  // count was checked before this, so it says nothing about this call.
  entry.setValue(11);
  EXPECT_EQ(source->value().toInt(), 11);
  EXPECT_EQ(stored("UI_TEST_SYNCHED").toInt(), 11);
  EXPECT_EQ(entry.dataTypeName(), "int");
}

TEST_F(BackEndTest, FunctionEntryRunsItsFunctionsAndAMadeOneHasNone) {
  QStringList calls;
  // The first function stores and the second restores. The restoring one puts 5 into the entry
  // itself, which is why value() gives 5 and not the default 1.
  FunctionConfig entry(
      kilntest::testDetail("UI_TEST_FUNCTION", 1), [&](IConfig*) { calls << "store"; },
      [&](IConfig* self) {
        calls << "restore";
        self->setValue(5, true);
      });
  EXPECT_EQ(entry.value(), QVariant(5));
  entry.reset();
  // Exactly one call of each kind is allowed, so the setValue() inside the restoring function must
  // not lead to a further call.
  EXPECT_EQ(calls, QStringList({"restore", "store"}));
  const auto made = entry.makeConfig(kilntest::testDetail("UI_TEST_MADE", 1));
  EXPECT_EQ(made->type(), "FunctionConfig");
  // makeConfig() receives only a detail, so the new entry has no function to restore from, and
  // value() throws instead of falling back to the default 1.
  EXPECT_THROW(made->value(), exception::KilnUIError);
}

}  // namespace back_end_test
