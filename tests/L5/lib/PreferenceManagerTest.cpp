// Preference values of the central store against a real PostgreSQL server: which value applies
// to a user, factory seeding, the stored text of quotes, and the rows a write leaves.

#include <gtest/gtest.h>

#include "AssertionText.h"
#include "PreferenceStoreTestEnv.h"
#include "RecordingLogger.h"
#include "config/Constants.h"
#include "util/Username.h"

namespace {

namespace c = config::constants;
using kilntest::PgStoreTest;
using preference::Preference;

// Exercises the preference store through its static calls and compares the outcome with the rows
// in the tables. A key has to be defined before a value can be stored or seeded; define() inserts
// the definition by SQL and clears the cache, while createPreference goes through the store.
// Lookups then choose among the rows by level, user and mandate. Where a test changes value rows
// by raw SQL, the store does not see the change by itself, so the order of insert, cache clearing
// and lookup matters.
class PgPreferenceManagerTest : public PgStoreTest {};

// Table of writes and the one value a reader must get. An unmandated value of the user's own beats
// the studio default, while a mandated default beats the user's own. In the first case studio is
// mandated and ann has "own", so ann reads "studio" at the studio level; without the mandate she
// reads "own".
TEST_F(PgPreferenceManagerTest, ValueThatAppliesFollowsLevelOrderAndMandate) {
  struct Write {
    QString level, user, value;
    bool mandated;
  };
  struct Case {
    const char* what;
    // Applied in list order. The letter case example writes the user's row before the studio
    // default, so the result cannot come from the last write winning.
    QList<Write> writes;
    // The user the lookup is made for, which may differ from those in the writes: ann reads while
    // only bob has a row of his own.
    QString reader;
    QString value, level;
    bool mandated;
  };
  const QString studio = c::preferencesStudioLevelName;
  const QString factory = c::preferencesFactoryLevelName;
  const QString user = c::preferencesUserLevelName;
  const QList<Case> cases = {
      {"mandated studio default hides the user's own",
       {{studio, "!all", "studio", true}, {user, "ann", "own", false}},
       "ann",
       "studio",
       studio,
       true},
      {"unmandated studio default is hidden by the user's own",
       {{studio, "!all", "studio", false}, {user, "ann", "own", false}},
       "ann",
       "own",
       user,
       false},
      {"without a value of its own the user sees the studio default",
       {{studio, "!all", "studio", false}, {user, "bob", "bob's", false}},
       "ann",
       "studio",
       studio,
       false},
      {"user names match in any case",
       {{user, "Ann", "own", false}, {studio, "!all", "studio", false}},
       "aNN",
       "own",
       user,
       false},
      {"a mandated factory default wins over a later studio default",
       {{factory, "ann", "factory", true}, {user, "ann", "own", false}},
       "ann",
       "factory",
       factory,
       true},
  };
  int n = 0;
  for (const Case& k : cases) {
    // A key per case keeps rows of earlier cases out of the lookup. Counting starts at 0, so the
    // fifth case uses UI_RESOLVE_4, the key the row count after the loop asks for.
    const QString key = QStringLiteral("UI_RESOLVE_%1").arg(n++);
    define(key);
    for (const Write& w : k.writes)
      PreferenceManager::setValueForUserPreference(
          record(key, w.level, w.value, w.user, w.mandated));
    // The invalid default means nothing can be seeded here, so a value that is found must come
    // from the writes of this case.
    const auto found = PreferenceManager::preferenceForUser(key, k.reader, QVariant());
    // Fatal, since the lines below dereference the record; a missing value ends the whole test and
    // not just this case.
    ASSERT_TRUE(found) << k.what;
    EXPECT_EQ(found->value().toString(), k.value) << k.what;
    EXPECT_EQ(found->level(), k.level) << k.what;
    EXPECT_EQ(found->mandated(), k.mandated) << k.what;
  }
  // The one "a mandated factory default" case writes the factory row for "!all" (its storage
  // user): one row of all users per key and level.
  EXPECT_EQ(rows("select count(*) from prefs.preference_values where \"user\" = '!all' and "
                 "preference = (select id from prefs.preferences where key = 'UI_RESOLVE_4')"),
            "1");
}

// Seeding needs both a definition and a valid default. A defined key with an invalid default gives
// null, as does an undefined key with the default 5, and neither leaves a row.
TEST_F(PgPreferenceManagerTest, DefaultOfADefinedKeyIsSeededOnceAsFactoryDefault) {
  define("UI_SEEDED", "integer");
  define("UI_NO_DEFAULT");
  EXPECT_EQ(PreferenceManager::preferenceForUser("UI_NO_DEFAULT", "ann", QVariant()), nullptr);
  EXPECT_EQ(PreferenceManager::preferenceForUser("UI_UNDEFINED", "ann", 5), nullptr);
  EXPECT_EQ(rows("select count(*) from prefs.preference_values"), "0");
  EXPECT_FALSE(PreferenceManager::preferenceExists("UI_UNDEFINED"));

  const auto seeded = PreferenceManager::preferenceForUser("UI_SEEDED", "ann", 5);
  ASSERT_TRUE(seeded);
  EXPECT_EQ(seeded->type(), "integer");
  EXPECT_EQ(seeded->level(), c::preferencesFactoryLevelName);
  // The level is compared by id in the select list, so "t" proves that the seeded row carries the
  // factory level. The rest reads: all users, version 0, value 5, not mandated, no comment.
  EXPECT_EQ(rows("select v.level = l.id, \"user\", version, value, mandate, comment from "
                 "prefs.preference_values v, prefs.levels l where l.name = 'Factory Defaults'"),
            "t|!all|0|5|0|");
  // Found once the map is rebuilt; bob sees the same default; still one row.
  const auto again = PreferenceManager::preferenceForUser("UI_SEEDED", "ann", 9);
  ASSERT_TRUE(again);
  // The default passed this time is 9, but the stored 5 stands: a default counts only while there
  // is no value.
  EXPECT_EQ(again->value(), QVariant(5));
  EXPECT_EQ(again->username(), "!all");
  EXPECT_EQ(PreferenceManager::preferenceForUser("UI_SEEDED", "bob", 9)->value(), QVariant(5));
  EXPECT_EQ(rows("select count(*) from prefs.preference_values"), "1");
  // The cached record itself, not a copy.
  EXPECT_EQ(PreferenceManager::preferenceForUser("UI_SEEDED", "ann", 9), again);
}

// Quotes are replaced by markers in the table and restored on reading. A single quote becomes the
// COMMA marker and a double quote the COMMAS marker, one for one, so the two single quotes at the
// end of the text give two markers in a row.
TEST_F(PgPreferenceManagerTest, QuotesRoundTripThroughTheMarkers) {
  define("UI_QUOTED");
  const QString text = QStringLiteral("it's \"quoted\" ''");
  PreferenceManager::setValueForUserPreference(
      record("UI_QUOTED", c::preferencesUserLevelName, text, "ann"));
  EXPECT_EQ(rows("select value from prefs.preference_values"),
            "it||INVERTED_COMMA||s ||INVERTED_COMMAS||quoted||INVERTED_COMMAS|| "
            "||INVERTED_COMMA||||INVERTED_COMMA||");
  EXPECT_EQ(PreferenceManager::preferenceForUser("UI_QUOTED", "ann", QVariant())->value(), text);
  // A key with quote characters is the key without them.
  EXPECT_EQ(PreferenceManager::preferenceForUser("UI_'QUO\"TED", "ann", QVariant())->value(), text);
  // Combines both leniencies: the quote is dropped from the key, and ANN matches the row stored
  // for ann.
  EXPECT_TRUE(
      PreferenceManager::preferenceExistsForUser("UI_QUO'TED", c::preferencesUserLevelName, "ANN"));
}

TEST_F(PgPreferenceManagerTest, StudioDefaultRewritesTheRowOfAllUsersAndRemovingLeavesNone) {
  define("UI_LEVELS");
  // Seeds a factory default "f", so that the studio write below meets an existing row of all
  // users.
  ASSERT_TRUE(PreferenceManager::preferenceForUser("UI_LEVELS", "ann", QStringLiteral("f")));
  auto studio = record("UI_LEVELS", c::preferencesStudioLevelName, "s", "ann");
  PreferenceManager::setValueForUserPreference(studio);
  // The query has no level filter, so a single line shows that the studio write took over the
  // factory row instead of adding a second one.
  EXPECT_EQ(rows("select l.name, v.value from prefs.preference_values v join prefs.levels l on "
                 "l.id = v.level"),
            "Studio Defaults|s");
  EXPECT_TRUE(PreferenceManager::preferenceExistsForUser(studio));
  PreferenceManager::removeValueForUserPreference(studio);
  // The seeded "f" does not come back: its row became the studio row, and removing that leaves
  // nothing.
  EXPECT_EQ(rows("select count(*) from prefs.preference_values"), "0");
  EXPECT_FALSE(PreferenceManager::preferenceExistsForUser(studio));
}

TEST_F(PgPreferenceManagerTest, WritesThatWouldSilentlyGoWrongAreMended) {
  // Starts before the writes, because the warning about the unknown level is looked up in it
  // further down.
  kilntest::RecordingLog log({c::logLevelWarning});
  define("UI_OLD_ROW");
  // Only a row of an older version: the current value is still written.
  ASSERT_EQ(run("insert into prefs.preference_values (preference, level, \"user\", version, value) "
                "select id, 3, 'ann', 2, 'old' from prefs.preferences where key = 'UI_OLD_ROW'"),
            "");
  PreferenceManager::setValueForUserPreference(
      record("UI_OLD_ROW", c::preferencesUserLevelName, "new", "ann"));
  // The row of version 2 stays as it was, and the new value gets a row of its own under version 0.
  // An update that merely matched no row would have lost the value.
  EXPECT_EQ(rows("select version, value from prefs.preference_values order by version"),
            "0|new\n2|old");
  // An unknown level writes nothing, rather than the level of id 3.
  PreferenceManager::setValueForUserPreference(
      record("UI_OLD_ROW", "Project Defaults", "p", "ann"));
  EXPECT_EQ(rows("select count(*) from prefs.preference_values"), "2");
  // Unknown names give -1, which is not an id of a level, so callers have to check it before they
  // write.
  EXPECT_EQ(PreferenceManager::me()->levelId("Project Defaults"), -1);
  EXPECT_TRUE(log->messages().contains(
      "Preference 'UI_OLD_ROW' not stored: unknown level 'Project Defaults'"));
  // A definition made with quote characters is found as lookups find it, and not made twice.
  PreferenceManager::createPreference("UI_'DEF\"", "", "text", 1, 0);
  EXPECT_TRUE(PreferenceManager::preferenceExists("UI_DEF"));
  PreferenceManager::setValueForUserPreference(
      record("UI_DEF", c::preferencesUserLevelName, "v", "ann"));
  // The pattern would match a key stored with its quote characters as well as the plain one, so a
  // count of 1 rules out a second definition.
  EXPECT_EQ(rows("select count(*) from prefs.preferences where key like 'UI%DEF%'"), "1");
  EXPECT_TRUE(config::InternalConfigManager::supportsCentralizedPreferences());
}

// The raw insert gives a value row to each definition, UI_FINE as well as UI_ODD. One row of
// unknown type must cost only itself: the other preference is still returned and central
// preferences stay on.
TEST_F(PgPreferenceManagerTest, ValueOfAnUnknownTypeIsSkippedWithAWarning) {
  define("UI_FINE");
  ASSERT_EQ(run("set search_path to prefs; insert into types (name) values ('mystery');"
                "insert into preferences (key, type) select 'UI_ODD', id from types where name = "
                "'mystery';"
                "insert into preference_values (preference, level, \"user\", value) "
                "select id, 1, '!all', 'x' from preferences"),
            "");
  kilntest::RecordingLog log({c::logLevelWarning});
  PreferenceManager::clearCache();
  // Asks for the map read from the database directly, so the rows are interpreted while the log is
  // recording.
  const auto values = PreferenceManager::me()->getPreferencesForUserFromDB("ann");
  EXPECT_EQ(values.keys(), QStringList{"UI_FINE"});
  EXPECT_TRUE(
      log->messages().contains("Preference 'UI_ODD' has the unknown type 'mystery': skipped"));
  EXPECT_TRUE(config::InternalConfigManager::supportsCentralizedPreferences());
}

// Walks one definition through its life: created, retyped, not renamed, removed. The lookups by
// name differ in their fallback: a missing key has the type "text", whereas a missing type or key
// has the id -1.
TEST_F(PgPreferenceManagerTest, DefinitionsAndLevels) {
  PreferenceManager::createPreference("UI_DEFINED", "described", "integer", 1, 0);
  EXPECT_EQ(rows("select description, \"availableInPreferences\", pipeline from prefs.preferences"),
            "described|1|0");
  const auto manager = PreferenceManager::me();
  EXPECT_EQ(manager->preferenceType("UI_DEFINED"), "integer");
  EXPECT_EQ(manager->preferenceType("UI_MISSING"), "text");
  EXPECT_EQ(manager->typeIdFromName("nothing"), -1);
  EXPECT_EQ(manager->preferenceIdFromKey("UI_MISSING"), -1);
  // The call takes a whole record, but what is checked afterwards is the type, which goes from
  // integer to boolean.
  auto retyped = std::make_shared<Preference>("UI_DEFINED", "boolean", c::preferencesUserLevelName,
                                              true, "ann", 0, false, 0);
  PreferenceManager::setTypeForPreference(retyped);
  EXPECT_EQ(manager->preferenceType("UI_DEFINED"), "boolean");
  // Only pipeline variables are renamed.
  PreferenceManager::renamePreference("UI_DEFINED", "UI_RENAMED");
  EXPECT_TRUE(PreferenceManager::preferenceExists("UI_DEFINED"));
  PreferenceManager::removePreference("UI_DEFINED");
  EXPECT_FALSE(PreferenceManager::preferenceExists("UI_DEFINED"));
  const PreferenceManager::LevelMap levels = PreferenceManager::levels();
  EXPECT_EQ(levels.keys(), (QStringList{"Factory Defaults", "Studio Defaults", "User Defaults"}));
  // Level ids are fixed numbers that raw SQL in these tests relies on, for instance 3 for a user's
  // own row.
  EXPECT_EQ(manager->levelId("Studio Defaults"), 2);
  // The assertion's text is captured and compared, so a changed message fails here even if the
  // empty key is still refused.
  EXPECT_EQ(
      kilntest::assertionText([] { PreferenceManager::createPreference("", "", "text", 1, 0); }),
      "Preference key is empty");
  EXPECT_EQ(kilntest::assertionText([] { Preference("", "text", "", 1, "", 0, false, 0); }),
            "Preference key cannot be empty");
  EXPECT_EQ(kilntest::assertionText([] { Preference("K", "", "", 1, "", 0, false, 0); }),
            "Preference type cannot be empty");
}

}  // namespace
