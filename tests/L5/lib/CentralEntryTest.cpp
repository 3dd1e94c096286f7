// Central configuration entries and the store's off switch against a real PostgreSQL server:
// reading at most once per cache period, mandates, studio defaults, and what an unreachable
// server or a refused write does to the whole configuration.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "FixedClock.h"
#include "PreferenceStoreTestEnv.h"
#include "RecordingLogger.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/impl/CentralizedConfig.h"
#include "config/impl/SynchedConfig.h"
#include "database/ScopedSqlQuery.h"
#include "util/StoredText.h"
#include "util/Username.h"

namespace {

namespace c = config::constants;
using config::impl::CentralizedConfig;
using kilntest::PgStoreTest;

// Builds an entry description in which just the key, the label made from it and the default vary.
// The label ends up as the description in the database: "UI_CACHED" gives "Label of UI_CACHED".
type::ConfigDetail detail(const QString& key, const QVariant& defaultValue) {
  return {QStringLiteral("UI"),
          QStringLiteral("Test"),
          key,
          QStringLiteral("Label of %1").arg(key),
          QString(),
          defaultValue,
          0,
          true};
}

// Adds a reader for one key's stored rows, so tests can compare what an entry reports with what
// the database really holds.
class PgCentralEntryTest : public PgStoreTest {
 protected:
  // Rows of the key: user, level name, value, mandate, comment.
  static QString valueRows(const QString& key) {
    // Sorting by user gives the rows a fixed order, in which the tests expect "!all" before a
    // login name. Columns are joined with "|" and rows with a newline, so an empty comment leaves
    // a trailing "|", as in "!all|Factory Defaults|3|0|".
    return rows(QStringLiteral("select v.\"user\", l.name, v.value, v.mandate, v.comment from "
                               "prefs.preference_values v join prefs.levels l on l.id = v.level "
                               "join prefs.preferences p on p.id = v.preference where p.key = '%1' "
                               "order by v.\"user\"")
                    .arg(key));
  }
};

TEST_F(PgCentralEntryTest, EntryDefinesItsKeyAndReadsTheStoreOncePerCachePeriod) {
  const QDateTime start = QDateTime::fromString("2026-03-01T10:00:00", Qt::ISODate);
  // Time stands still until the test moves it, so the cache period cannot run out by itself on a
  // slow machine.
  kilntest::FixedClock clock(start);
  CentralizedConfig entry(detail("UI_CACHED", 3));
  // Building the entry is enough to define the key and to store its default as the factory default
  // for all users, as the rows below show.
  ASSERT_TRUE(entry.valid());
  EXPECT_EQ(entry.value(), QVariant(3));
  EXPECT_EQ(entry.dataTypeName(), "integer");
  EXPECT_EQ(rows("select key, description from prefs.preferences"), "UI_CACHED|Label of UI_CACHED");
  EXPECT_EQ(valueRows("UI_CACHED"), "!all|Factory Defaults|3|0|");

  // A studio mandate stored meanwhile is not seen within the period: no statement is run.
  PreferenceManager::setValueForUserPreference(
      record("UI_CACHED", c::preferencesStudioLevelName, 7, c::preferencesAllUserString, true));
  // The spy is connected before the clock moves, so it catches the signal that a later read sends.
  QSignalSpy readOnly(&entry, &config::IConfig::readOnlySet);
  const qint64 before = database::ScopedSqlQuery::statementCount();
  // Exactly at the timeout the held value still counts; one millisecond later it does not. The two
  // clock settings in this test pin down both sides of that limit.
  util::Clock::fix(start.addMSecs(CentralizedConfig::cacheTimeoutInMsecs_));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(entry.value(), QVariant(3));
  // An unchanged count proves that the five reads came from the held value; the value 3 alone
  // would not show whether the store was asked.
  EXPECT_EQ(database::ScopedSqlQuery::statementCount(), before);
  EXPECT_FALSE(entry.readOnly());

  util::Clock::fix(start.addMSecs(CentralizedConfig::cacheTimeoutInMsecs_ + 1));
  // The read itself refreshes the entry, so the read-only state and the signal can be checked only
  // after value() has been called.
  EXPECT_EQ(entry.value(), QVariant(7));
  EXPECT_TRUE(entry.readOnly());
  EXPECT_EQ(readOnly.count(), 1);
  EXPECT_GT(database::ScopedSqlQuery::statementCount(), before);

  // Mandated: the held value changes, nothing is written.
  entry.setValue(8);
  // There is still a single row for "!all": the studio default took the place of the factory
  // default instead of joining it.
  EXPECT_EQ(valueRows("UI_CACHED"), "!all|Studio Defaults|7|1|");
}

// The cache period runs on a clock that never steps: setting the computer's clock back an hour
// neither stretches it nor hides a mandate stored meanwhile.
TEST_F(PgCentralEntryTest, AClockSetBackDoesNotHideANewMandate) {
  const QDateTime start = QDateTime::fromString("2026-03-01T10:00:00", Qt::ISODate);
  kilntest::FixedClock clock(start);
  CentralizedConfig entry(detail("UI_STEADY", 3));
  ASSERT_TRUE(entry.valid());
  // Stored behind the entry's back, after it was built, so the entry can learn of it only by
  // reading the store again.
  PreferenceManager::setValueForUserPreference(
      record("UI_STEADY", c::preferencesStudioLevelName, 7, c::preferencesAllUserString, true));
  // Minus 3600 * 1000 ms is one hour back. An age measured on that clock would be negative for the
  // next hour, and the old value 3 would stay in use all that time.
  util::Clock::shiftWall(-3600 * 1000);
  util::Clock::fix(start.addMSecs(CentralizedConfig::cacheTimeoutInMsecs_));
  EXPECT_EQ(entry.value(), QVariant(3)) << "still within the period";
  util::Clock::fix(start.addMSecs(CentralizedConfig::cacheTimeoutInMsecs_ + 1));
  EXPECT_EQ(entry.value(), QVariant(7));
  EXPECT_TRUE(entry.readOnly());
}

TEST_F(PgCentralEntryTest, UserValueIsStoredOnlyWhenItChanges) {
  // The default "a" is stored for all users and becomes the held value, so setting "a" again adds
  // no row for the person. Setting "b" does.
  CentralizedConfig entry(detail("UI_OWN", QStringLiteral("a")));
  const QString me = util::username();
  entry.setValue(QStringLiteral("a"));  // the value it already holds
  EXPECT_EQ(valueRows("UI_OWN"), "!all|Factory Defaults|a|0|");
  entry.setValue(QStringLiteral("b"));
  EXPECT_EQ(valueRows("UI_OWN"),
            QStringLiteral("!all|Factory Defaults|a|0|\n%1|User Defaults|b|0|").arg(me));
  // Resetting does not delete the person's row; it writes the default "a" into it.
  entry.reset();
  EXPECT_EQ(valueRows("UI_OWN"),
            QStringLiteral("!all|Factory Defaults|a|0|\n%1|User Defaults|a|0|").arg(me));
}

TEST_F(PgCentralEntryTest, StudioDefaultIsSavedMandatedOrNotAndCleared) {
  CentralizedConfig entry(detail("UI_STUDIO", QStringLiteral("a")));
  // Gives the person a row of their own first. The checks below show that saving and clearing the
  // studio default leave it alone.
  entry.setValue(QStringLiteral("mine"));
  const QString me = util::username();
  // Saves the value currently held, "mine", for all users. It replaces the factory default "a",
  // and the comment is made from the level name.
  entry.saveDefault(c::preferencesStudioLevelName, true);
  EXPECT_EQ(valueRows("UI_STUDIO"),
            QStringLiteral("!all|Studio Defaults|mine|1|Mandated in Studio Defaults\n"
                           "%1|User Defaults|mine|0|")
                .arg(me));
  EXPECT_TRUE(entry.hasDefault());
  EXPECT_EQ(entry.comment(), "Mandated in Studio Defaults");
  // Saving again without a mandate rewrites the same row: the mandate drops from 1 to 0 and the
  // comment changes with it.
  entry.saveDefault(c::preferencesStudioLevelName, false);
  // Takes the first row only, the one for all users.
  EXPECT_EQ(valueRows("UI_STUDIO").section('\n', 0, 0),
            "!all|Studio Defaults|mine|0|Default set in Studio Defaults");
  // Removes the row for all users altogether; the earlier factory default does not come back.
  entry.clearDefault();
  EXPECT_EQ(valueRows("UI_STUDIO"), QStringLiteral("%1|User Defaults|mine|0|").arg(me));
  EXPECT_FALSE(entry.hasDefault());

  // A secret is never stored for all users.
  CentralizedConfig secret(detail("UI_SECRET", QStringLiteral("k")));
  // The entry is marked as secret before the value is set, so the mark already holds when the
  // value is saved.
  secret.setKeyValue(QStringLiteral("secret"), true);
  secret.setValue(QStringLiteral("hidden"));
  secret.saveDefault(c::preferencesStudioLevelName, false);
  // Looks for the text "hidden" rather than for any row, as the key may well have a default stored
  // for all users.
  EXPECT_EQ(rows("select count(*) from prefs.v_all_preferences where key = 'UI_SECRET' and "
                 "value = 'hidden' and \"user\" = '!all'"),
            "0");
}

TEST_F(PgCentralEntryTest, SynchronisedEntryHasDefaultsOnlyThroughACentralSource) {
  // Without a source the entry has no link to the central store, so the whole values table stays
  // empty after the save below.
  config::impl::SynchedConfig synched(detail("UI_SYNCHED", 4));
  EXPECT_FALSE(synched.hasDefault());
  synched.saveDefault(c::preferencesStudioLevelName, false);  // nothing central: nothing written
  EXPECT_EQ(rows("select count(*) from prefs.preference_values"), "0");
  // From here on defaults go through the source and are stored under its key "UI_SYNCHED_SYNC",
  // not under the entry's own.
  synched.setSourceConfig(std::make_shared<CentralizedConfig>(detail("UI_SYNCHED_SYNC", 4)));
  synched.saveDefault(c::preferencesStudioLevelName, false);
  EXPECT_TRUE(synched.hasDefault());
  EXPECT_EQ(valueRows("UI_SYNCHED_SYNC"),
            "!all|Studio Defaults|4|0|Default set in Studio Defaults");
  synched.clearDefault();
  EXPECT_FALSE(synched.hasDefault());
}

TEST_F(PgCentralEntryTest, RegistryUsesCentralEntriesWhileTheStoreWorks) {
  // Makes the registry build its entries anew, now that the store is available; entries made
  // earlier could be of another type.
  config::ConfigManager::reset();
  ASSERT_TRUE(config::InternalConfigManager::supportsCentralizedPreferences());
  const auto font = config::ConfigManager::config(c::configUIFontSize);
  EXPECT_EQ(font->type(), "CentralizedConfig");
  EXPECT_EQ(font->value(), c::configUIFontSize.defaultValue);
  EXPECT_EQ(config::ConfigManager::config(c::configUIFilterORSeparator)->type(),
            "CentralizedConfig");
  EXPECT_EQ(rows("select value from prefs.v_all_preferences where key = 'UI_FONT_SIZE'"),
            util::variantToString(c::configUIFontSize.defaultValue));
  // 100 ms later the log entries gain their central "_SYNC" sources.
  QTest::qWait(300);
  for (const type::ConfigDetail* log :
       {&c::configUILogfileCount, &c::configUIMaxLogFileSize, &c::configUIShowLastNLogLines}) {
    const auto synched =
        std::dynamic_pointer_cast<config::impl::SynchedConfig>(config::ConfigManager::config(*log));
    ASSERT_TRUE(synched);
    // Asserted before use, as the checks after it dereference the source.
    ASSERT_TRUE(synched->sourceConfig()) << log->key.toStdString();
    EXPECT_EQ(synched->sourceConfig()->details().key, log->key + "_SYNC");
    EXPECT_EQ(synched->sourceConfig()->type(), "CentralizedConfig");
  }
  // In LIKE a bare underscore matches any one character, so it is escaped to mean itself. The
  // count of 3 shows that no entry besides the three log settings gained a source.
  EXPECT_EQ(rows("select count(*) from prefs.preferences where key like '%\\_SYNC'"), "3");
}

TEST_F(PgCentralEntryTest, PasswordFileIsUsedOnlyWhenNobodyElseCanReadIt) {
  const QString file = kilntest::PreferenceDatabase::passwordFile();
  // Octal file modes: 0644 lets group and others read the file, 0600 the owner alone.
  for (const int mode : {0644, 0600}) {
    // Both steps are needed in each round: the release makes the store be built again and the file
    // be read anew, and centralOn() undoes the switching off that the refused 0644 file caused in
    // the round before.
    PreferenceManager::release();
    centralOn();
    ASSERT_EQ(kilntest::PreferenceDatabase::writeSecret(
                  file, kilntest::PreferenceDatabase::password(), mode),
              "");
    kilntest::RecordingLog log({c::logLevelWarning});
    // The first access builds the store, so the log must already be recording here.
    PreferenceManager::me();
    const QString messages = log->messages().join('\n');
    EXPECT_EQ(config::InternalConfigManager::supportsCentralizedPreferences(), mode == 0600)
        << mode;
    EXPECT_EQ(messages.contains("must belong to you and be readable by you alone"), mode != 0600);
    // The password must stay out of the log whether the file was accepted or refused.
    EXPECT_FALSE(messages.contains(kilntest::PreferenceDatabase::password()));
  }
}

TEST_F(PgCentralEntryTest, UnreachableServerTurnsCentralPreferencesOffAndRebuildsLocally) {
  kilntest::PreferenceDatabase::useDatabaseAs("prefs");
  // Port 1 has no PostgreSQL server, so the connection attempt fails.
  config::InternalConfigManager::setConfig(c::configInternalPreferencesDatabasePort, "1");
  // An earlier test's synchronisation step may have built the store while events ran.
  PreferenceManager::release();
  kilntest::RecordingLog log({c::logLevelWarning});
  config::ConfigManager::reset();  // the first central entry builds the store, which cannot connect
  EXPECT_FALSE(config::InternalConfigManager::supportsCentralizedPreferences());
  EXPECT_EQ(config::ConfigManager::config(c::configUIFontSize)->type(), "LocalConfig");
  EXPECT_EQ(config::ConfigManager::config(c::configUIFilterORSeparator)->type(), "LocalConfig");
  // The whole configuration is rebuilt with local entries, yet the switch-off is reported once and
  // not per entry.
  const QStringList messages = log->messages();
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_TRUE(messages.first().startsWith("Database returned error '"));
  EXPECT_EQ(messages.count("Not using centralized preferences due to previous error."), 1);
  // That text accompanies a failed statement, as the refused write in the next test shows. Here no
  // connection existed, so no statement may have been tried.
  EXPECT_FALSE(messages.join('\n').contains("Database error:"));

  // Every operation now answers with its empty result, without asking anything.
  const qint64 before = database::ScopedSqlQuery::statementCount();
  // This helper still reaches the server and does not add to the statement count, so it can check
  // the database from outside while the store is off.
  const QString definitions = rows("select count(*) from prefs.preferences");
  EXPECT_EQ(PreferenceManager::preferenceForUser("UI_FONT_SIZE", "ann", 12), nullptr);
  EXPECT_FALSE(PreferenceManager::preferenceExists("UI_FONT_SIZE"));
  // With no definition to look up, the type falls back to "text".
  EXPECT_EQ(PreferenceManager::me()->preferenceType("UI_FONT_SIZE"), "text");
  EXPECT_TRUE(PreferenceManager::levels().isEmpty());
  EXPECT_TRUE(PreferenceManager::layoutsForUser("").isEmpty());
  EXPECT_TRUE(PreferenceManager::pipelineVariables().isEmpty());
  EXPECT_EQ(PreferenceManager::addPipelineVariable("UI_VARIABLE"), nullptr);
  EXPECT_TRUE(PreferenceManager::accessTemplates().isEmpty());
  // A write is dropped silently in the same way; the unchanged counts below confirm it.
  PreferenceManager::setValueForUserPreference(
      record("UI_FONT_SIZE", c::preferencesUserLevelName, 3, "ann"));
  EXPECT_EQ(database::ScopedSqlQuery::statementCount(), before);
  EXPECT_EQ(rows("select count(*) from prefs.preferences"), definitions);
}

// Connected as an ordinary person's role, a studio default is refused: the refusal is told in
// the log, the session keeps central preferences, an administrator's mandate still holds its
// entry, and the person's own values are still written centrally.
TEST_F(PgCentralEntryTest, WriteTheServerRefusesFailsAloneAndMandatesStillApply) {
  // Both keys are defined before the change of role, while the connection has the rights for it.
  define("UI_RIGHTS");
  define("UI_MANDATED");
  // An administrator's rows: the studio's mandate, and the factory default of the other.
  ASSERT_EQ(
      run("insert into prefs.preference_values (preference, level, \"user\", value, mandate) "
          "select p.id, l.id, '!all', p.key, (p.key = 'UI_MANDATED')::int from prefs.preferences p "
          "join prefs.levels l on l.name = case p.key when 'UI_MANDATED' then "
          "'Studio Defaults' else 'Factory Defaults' end"),
      "");
  // Ends the current connection, so that the entries below are served by one with the new role.
  PreferenceManager::release();
  kilntest::PreferenceDatabase::useDatabaseAs("");  // connects as the login name's own role
  const QString me = util::username();
  const QDateTime start = QDateTime::fromString("2026-03-01T10:00:00", Qt::ISODate);
  kilntest::FixedClock clock(start);
  CentralizedConfig mandated(detail("UI_MANDATED", QStringLiteral("default")));
  CentralizedConfig own(detail("UI_RIGHTS", QStringLiteral("default")));
  own.setValue(QStringLiteral("mine"));
  // The person's own value gets through, which shows that the role can write its own rows.
  EXPECT_EQ(rows("select \"user\", value from prefs.preference_values where \"user\" != '!all'"),
            me + "|mine");

  // Recording starts after the successful write, so the messages belong to the refused one.
  kilntest::RecordingLog log({c::logLevelWarning});
  own.saveDefault(c::preferencesStudioLevelName, true);
  const QString messages = log->messages().join('\n');
  // A refused statement is logged but, unlike a failed connection, does not switch central
  // preferences off.
  EXPECT_TRUE(messages.contains("\n\tDatabase error: ")) << messages.toStdString();
  EXPECT_FALSE(messages.contains("Not using centralized preferences")) << messages.toStdString();
  EXPECT_TRUE(config::InternalConfigManager::supportsCentralizedPreferences());

  // Read again after the cache period: the mandate still applies and writes nothing.
  util::Clock::fix(start.addMSecs(CentralizedConfig::cacheTimeoutInMsecs_ + 1));
  // The administrator's row has its key as value, so reading "UI_MANDATED" instead of "default"
  // proves that the value comes from the store.
  EXPECT_EQ(mandated.value(), QVariant(QStringLiteral("UI_MANDATED")));
  EXPECT_TRUE(mandated.readOnly());
  // The mandated entry must write nothing, while the other one updates the person's existing row
  // from "mine" to "changed".
  mandated.setValue(QStringLiteral("mine too"));
  own.setValue(QStringLiteral("changed"));
  // Three rows in all: the administrator's two are untouched, so the refused studio default left
  // no trace, and the person has one.
  EXPECT_EQ(rows("select \"user\", value, mandate from prefs.preference_values order by \"user\", "
                 "value"),
            "!all|UI_MANDATED|1\n!all|UI_RIGHTS|0\n" + me + "|changed|0");
}

}  // namespace
