// The registry: its registration steps and back ends, lookups that register on demand without
// overwriting what the user stored, the farm-bound entries (supervisor override, time-out,
// administrator flag) and rebuilding.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "ConfigTestEnv.h"
#include "RecordingLogger.h"
#include "config/Constants.h"
#include "config/impl/SynchedConfig.h"
#include "type/ValueTypes.h"
#include "util/Username.h"

namespace config_manager_test {

using config::ConfigManager;
using config::InternalConfigManager;
namespace constants = config::constants;

class ConfigManagerTest : public kilntest::ConfigTest {};

TEST_F(ConfigManagerTest, WithoutCentralPreferencesEveryGeneralEntryIsLocal) {
  localRegistry();
  for (const type::ConfigDetail& detail : constants::configCatalogue) {
    SCOPED_TRACE(detail.key.toStdString());
    // The type name tells which back end the registration steps chose, so the branches below pin
    // the final result after later steps have replaced entries of earlier ones.
    const QString type = typeOf(detail);
    if (detail.key == constants::configKilnIsAdmin.key) continue;  // farm-specific step
    if (detail.key == constants::configKilnSupervisorInformation.key)
      EXPECT_EQ(type, "MemoryConfig");
    else if (detail.key.startsWith("UI_LOGFILE") || detail.key == "UI_MAX_LOGFILE_SIZE")
      EXPECT_EQ(type, "SynchedConfig");
    else
      EXPECT_EQ(type, "LocalConfig");  // the Tracker entries too: the general step replaced them
    EXPECT_EQ(ConfigManager::config(detail)->details().area, detail.area);
  }
}

TEST_F(ConfigManagerTest, GeneralEntriesCarryTheirHintsAndFlags) {
  localRegistry();
  const auto entry = [](const type::ConfigDetail& detail) { return ConfigManager::config(detail); };
  EXPECT_EQ(entry(constants::configUIJobColumnFilters)->keyValue("columnCount"), QVariant(3));
  EXPECT_EQ(entry(constants::configAdditionalPluginPaths)->keyValue("list_type"), "directory");
  EXPECT_EQ(entry(constants::configSubmissionAdditionalPluginPaths)->keyValue("list_type"),
            "directory");
  EXPECT_FALSE(entry(constants::configUIPanelTabPosition)->editable());
  EXPECT_TRUE(entry(constants::configUISubmissionRememberLastJob)->availableInPreferences());
  EXPECT_FALSE(entry(constants::configUIExternalViewers)->availableInPreferences());
  // These entries refuse the environment override; the font size below is the counterexample that
  // still accepts it.
  for (const type::ConfigDetail* detail :
       {&constants::configPipelineDevelopers, &constants::configSecAutomaticallyAddUnknownUsers,
        &constants::configKilnSupervisorInformation})
    EXPECT_FALSE(entry(*detail)->setByEnvironment()) << detail->key.toStdString();
  EXPECT_TRUE(entry(constants::configUIFontSize)->setByEnvironment());
  EXPECT_EQ(entry(constants::configUITrackerScriptKey)->keyValue("secret"), QVariant(true));
  // A hint that was never set reads as an invalid QVariant, not as false, so callers have to allow
  // for its absence.
  EXPECT_FALSE(entry(constants::configUITrackerUrl)->keyValue("secret").isValid());
}

// A lookup that wrote the default over the stored value would lose the user's setting.
TEST_F(ConfigManagerTest, LookupRegistersAMissingEntryWithoutOverwritingTheStoredValue) {
  localRegistry();
  // The default of 5 differs from the 9 stored below, so a lookup that wrote the default would
  // show up in the value.
  const type::ConfigDetail kept{"Test", "Lookup", "UI_TEST_KEPT", "Kept", {}, 5, 0, true};
  const type::ConfigDetail seeded{"Test", "Lookup", "UI_TEST_SEEDED", "Seeded", {}, 6, 1, true};
  // Written straight to the settings under the plain key before any entry exists, as a value from
  // an earlier run would be.
  InternalConfigManager::settings()->setValue(kept.key, 9);
  EXPECT_FALSE(ConfigManager::contains(kept));

  // This first lookup creates the entry; the one after it finds the entry already registered.
  EXPECT_EQ(ConfigManager::config(kept)->value().toInt(), 9);
  EXPECT_EQ(ConfigManager::config(kept)->type(), "LocalConfig");
  EXPECT_EQ(ConfigManager::config(seeded)->value().toInt(), 6);
  const auto settings = InternalConfigManager::settings();
  EXPECT_EQ(settings->value(kept.key).toInt(), 9);
  EXPECT_EQ(settings->value(seeded.key).toInt(), 6);  // a missing key gets its default

  // The sixth field, the default, is an invalid QVariant here. Such a detail cannot be registered
  // on demand, and the lookup throws instead of returning an empty entry.
  const type::ConfigDetail nothing{"Test", "Lookup", "UI_TEST_NONE", "None", {}, {}, 2, true};
  EXPECT_THROW(ConfigManager::config(nothing), exception::KilnUIError);
}

TEST_F(ConfigManagerTest, SupervisorTimeOutInSecondsSetsTheClientTimeOutInMilliseconds) {
  localRegistry();
  // Seconds are multiplied by 1000 and end as whole milliseconds: 2.5 gives 2500, while 0.0004
  // gives 0.4 and so 0, which selects the 600000 of the last case.
  const struct {
    double seconds;
    int milliseconds;
  } cases[] = {{2.5, 2500}, {60.0, 60000}, {0.0004, 600000}};  // 0: the configured time-out
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    // Writing the entry is enough to change the process-wide time-out; no further call is made
    // before it is read back.
    ConfigManager::config(constants::configKilnSupervisorTimeout)->setValue(c.seconds);
    EXPECT_EQ(zxgettimeout(), c.milliseconds);
  }
}

TEST_F(ConfigManagerTest, AdminFlagComesFromTheFarmIsNeverStoredAndSurvivesAReset) {
  localRegistry();
  // Set to "1" so that an entry which honoured the environment would report an administrator for
  // every user. The comparison with the farm's answer exposes that whenever the test does not run
  // as root.
  qputenv("KILNUI_KILN_IS_ADMIN", "1");
  // Registers the administrator entry, which the general step leaves out.
  ConfigManager::kilnSpecificInit();
  const bool admin = util::username() == "root";  // the simulated farm's one administrator
  // The second round runs on the registry rebuilt by reset(). The entry is looked up anew in each
  // round, since a pointer from before the reset need not be the registered one.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const auto entry = ConfigManager::config(constants::configKilnIsAdmin);
    EXPECT_EQ(entry->type(), "FunctionConfig");
    QSignalSpy changed(entry.get(), &config::IConfig::valueChanged);
    EXPECT_EQ(entry->value().toBool(), admin);
    // Read a second time so that the signal count below covers a repeated read as well as the
    // first.
    EXPECT_EQ(entry->value().toBool(), admin);
    EXPECT_EQ(changed.count(), 0);  // a listener that reads it is not called again
    ConfigManager::reset();
  }
  qunsetenv("KILNUI_KILN_IS_ADMIN");
  EXPECT_FALSE(InternalConfigManager::settings()->contains(constants::configKilnIsAdmin.key));
}

// The entry switches the supervisor at once only for a value read as a list of texts whose
// first text is not empty; a choice of the preferences is no such list, and the next start
// connects to its current choice.
TEST_F(ConfigManagerTest, SupervisorOverrideSwitchesOnTheFirstTextOfItsListForm) {
  localRegistry();
  const auto override = ConfigManager::config(constants::configKilnOverrideSupervisor);
  // The value is judged by its conversion to a list of texts. A plain text converts to a list of
  // one element and therefore switches, whereas a ChoiceValue does not, even though its current
  // choice is a usable address.
  const struct {
    const char* what;
    QVariant value;
    bool switches;
  } cases[] = {
      {"a choice", QVariant::fromValue(ChoiceValue({"", "127.0.0.1"}, "127.0.0.1")), false},
      {"an empty list", QStringList(), false},
      {"an empty first text", QStringList({"", "127.0.0.1"}), false},
      {"a list", QStringList({"127.0.0.1", "localhost"}), true},
      {"a text", QStringLiteral("127.0.0.1"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from "localhost", so a switch made by the previous case cannot pass for one
    // made by this case. The spy is created afterwards and sees only what the write causes.
    zxsetsupervisor("localhost");
    QSignalSpy switched(InternalConfigManager::me().get(),
                        &InternalConfigManager::supervisorAddressUpdated);
    override->setValue(c.value);
    // The value is kept in every case, whether or not it causes a switch.
    EXPECT_EQ(override->value(), c.value);
    if (!c.switches) {
      EXPECT_EQ(switched.count(), 0);
      EXPECT_STREQ(zxgetsupervisor().value(), "localhost");
      continue;
    }
    // The number of announcements is left open; only the first one's address is checked.
    ASSERT_GE(switched.count(), 1);
    EXPECT_EQ(switched[0][0], "127.0.0.1");
    EXPECT_STREQ(zxgetsupervisor().value(), "127.0.0.1");
    // By the time setValue returns, the information entry already holds the answer of the
    // supervisor switched to.
    const QVariantMap information =
        ConfigManager::config(constants::configKilnSupervisorInformation)->value().toMap();
    EXPECT_EQ(information.value("version"), "8.1-0");
  }
}

TEST_F(ConfigManagerTest, UnusableCentralStoreFallsBackToLocalEntriesOnce) {
  // With the answer "0" central preferences count as supported, which the fallback needs as its
  // starting point.
  askSupervisor("0");
  ASSERT_TRUE(InternalConfigManager::supportsCentralizedPreferences());
  // Must be in place before the reset, because the warning counted at the end is logged during it.
  kilntest::RecordingLog log({constants::logLevelWarning});
  ConfigManager::reset();  // the central store cannot be reached: it switches itself off
  EXPECT_FALSE(InternalConfigManager::supportsCentralizedPreferences());
  EXPECT_EQ(typeOf(constants::configUIFontSize), "LocalConfig");
  EXPECT_EQ(typeOf(constants::configUIFilterORSeparator), "LocalConfig");
  const auto font = ConfigManager::config(constants::configUIFontSize);
  InternalConfigManager::overrideSupportsCentralizedPreferences(false);  // already off
  // The same pointer as before shows that switching off a store that is already off does not
  // rebuild the registry. A rebuild would leave holders of the old entry with one that is no
  // longer registered.
  EXPECT_EQ(ConfigManager::config(constants::configUIFontSize), font);
  EXPECT_EQ(log->messages().count("Not using centralized preferences due to previous error."), 1);
}

TEST_F(ConfigManagerTest, LogEntriesKeepTheirLocalValuesWithoutCentralSources) {
  localRegistry();
  // sourceConfig() is asked of the concrete type, so the entry is cast first. The cast gives null
  // for another back end, and the assertion then ends the test before the pointer is used.
  const auto count = std::dynamic_pointer_cast<config::impl::SynchedConfig>(
      ConfigManager::config(constants::configUILogfileCount));
  ASSERT_TRUE(count);
  count->setValue(5);
  QTest::qWait(150);  // the synchronisation step has run
  // No central source was found, so the synchronisation step had nothing to replace the 5 with,
  // and the entry and the local settings still agree.
  EXPECT_EQ(count->sourceConfig(), nullptr);
  EXPECT_EQ(count->value().toInt(), 5);
  EXPECT_EQ(InternalConfigManager::settings()->value("UI_LOGFILE_COUNT").toInt(), 5);
}

}  // namespace config_manager_test
