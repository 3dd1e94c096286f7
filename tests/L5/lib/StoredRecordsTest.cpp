// Layouts, grouping presets and level functions, pipeline variables and developers, and access
// templates of the central store against a real PostgreSQL server.

#include <gtest/gtest.h>

#include <QListWidget>

#include "AssertionText.h"
#include "PreferenceStoreTestEnv.h"
#include "QtPrinters.h"
#include "config/Constants.h"
#include "plugin/integration/KilnUI.h"
#include "ui/dialog/RemoveLayoutDialog.h"
#include "util/Username.h"

namespace {

namespace c = config::constants;
using kilntest::PgStoreTest;

// Takes the store's other records through add, read, replace and remove, and checks them by
// reading them back and by counting table rows. User names match in any letter case, and most
// records are keyed by user and name, with presets and level functions also separated by list
// type. Pipeline variables and developers are ordinary preferences underneath, so they follow the
// same levels, mandates and definitions. Tests that switch the database role must release the
// store afterwards, since it reads as the role it connected with.
class PgStoredRecordsTest : public PgStoreTest {};

TEST_F(PgStoredRecordsTest, LayoutsAreTheUsersInAnyCaseAndSavingANameAgainUpdatesIt) {
  PreferenceManager::addLayoutForUser("Ann", {"main", "Z2VvbQ==", "c3RhdGU="});
  PreferenceManager::addLayoutForUser("Ann", {"review", "g2", "s2"});
  PreferenceManager::addLayoutForUser("bob", {"main", "bob-g", "bob-s"});
  // The name differs from the first call in case only, so this updates ann's "main" and adds no
  // row: four calls leave three rows.
  PreferenceManager::addLayoutForUser("ann", {"main", "g3", "s3"});  // the same layout again
  QList<Layout> layouts = PreferenceManager::layoutsForUser("ANN");
  ASSERT_EQ(layouts.size(), 2);
  // Sorted here so that the checks by index do not depend on the order in which the store returns
  // layouts.
  std::sort(layouts.begin(), layouts.end(),
            [](const Layout& a, const Layout& b) { return a.name < b.name; });
  EXPECT_EQ(layouts[0].name, "main");
  EXPECT_EQ(layouts[0].geometry, "g3");
  EXPECT_EQ(layouts[0].state, "s3");
  EXPECT_EQ(rows("select count(*) from prefs.layouts"), "3");
  PreferenceManager::removeLayout("ann", "main");
  EXPECT_EQ(PreferenceManager::layoutsForUser("Ann").size(), 1);
  // bob has a layout called "main" as well; removing ann's must not touch it.
  EXPECT_EQ(PreferenceManager::layoutsForUser("bob").size(), 1);
}

TEST_F(PgStoredRecordsTest, RemoveLayoutsDialogListsTheLoginUsersLayouts) {
  PreferenceManager::addLayoutForUser(util::username(), {"main", "g1", "s1"});
  // Stored under the upper-cased login name, which still has to count as the same person.
  PreferenceManager::addLayoutForUser(util::username().toUpper(), {"review", "g2", "s2"});
  PreferenceManager::addLayoutForUser("someone-else", {"theirs", "g3", "s3"});
  // Built after the layouts are stored, because its list is read straight after construction with
  // no refresh in between.
  ui::dialog::RemoveLayoutDialog dialog;
  QStringList names;
  for (int row = 0; row < dialog.layoutList()->count(); ++row)
    names << dialog.layoutList()->item(row)->text();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, QStringList({"main", "review"}));
}

TEST_F(PgStoredRecordsTest, PresetsAreWrittenLowerCasedPerListType) {
  // Both kinds of quote and three entries: the list has to come back with the same text and in the
  // same order.
  const QStringList state{"status", "user's \"pool\"", "priority"};
  PreferenceManager::addTreeModelPresetForUser("Ann", {"by status", c::modelListJob, state});
  PreferenceManager::addTreeModelPresetForUser("ann", {"by pool", c::modelListWorker, {"pool"}});
  // "Ann" and "ann" were both passed in, and a single distinct name shows that they were folded
  // before storage.
  EXPECT_EQ(rows("select distinct username from prefs.tree_model_presets"), "ann");
  const QList<TreeModelPreset> jobs =
      PreferenceManager::treeModelPresetsForUser("ANN", c::modelListJob);
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_EQ(jobs[0].name, "by status");
  EXPECT_EQ(jobs[0].type, c::modelListJob);
  EXPECT_EQ(jobs[0].state, state);
  // Removal goes by user, list type and name together, so the worker list's preset survives it.
  PreferenceManager::removeTreeModelPreset("ANN", c::modelListJob, "by status");
  EXPECT_TRUE(PreferenceManager::treeModelPresetsForUser("ann", c::modelListJob).isEmpty());
  EXPECT_EQ(PreferenceManager::treeModelPresetsForUser("ann", c::modelListWorker).size(), 1);
}

TEST_F(PgStoredRecordsTest, LevelFunctionsKeepTheirPythonAndAreReplacedPerListType) {
  // Holds both kinds of quote, characters outside ASCII and a line break, the parts of a script
  // most easily damaged on the way through SQL.
  const QString python = QStringLiteral("return item['name'] + \"–café\" + 'x'\n");
  // The record names "someone", but the user passed as first argument decides: the row is stored
  // under "ann".
  PreferenceManager::addTreeModelLevelFunctionForUser("Ann",
                                                      {"shot", c::modelListJob, "someone", python});
  PreferenceManager::addTreeModelLevelFunctionForUser(
      "ann", {"rack", c::modelListWorker, "ann", "return 1"});
  // The column holds Base64 of the UTF-8 bytes, not the source text, which is why the quotes and
  // accents need no markers.
  EXPECT_EQ(
      rows("select username, python from prefs.tree_model_level_functions where name = 'shot'"),
      "ann|" + QString::fromLatin1(python.toUtf8().toBase64()));
  const auto jobs = PreferenceManager::treeModelLevelFunctionsForUser("ANN", c::modelListJob);
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_EQ(jobs[0].python, python);
  EXPECT_EQ(jobs[0].username, "ann");

  // Replacing the job list's functions leaves the worker list's alone, also with an empty list.
  PreferenceManager::replaceTreeModelLevelFunctionForUser(
      "Ann", c::modelListJob, {{"seq", c::modelListJob, "ann", "return 2"}});
  EXPECT_EQ(PreferenceManager::treeModelLevelFunctionsForUser("ann", c::modelListJob)[0].name,
            "seq");
  // An empty list is a valid replacement and deletes the user's functions of that list type; it is
  // not treated as nothing to do.
  PreferenceManager::replaceTreeModelLevelFunctionForUser("ann", c::modelListJob, {});
  EXPECT_TRUE(PreferenceManager::treeModelLevelFunctionsForUser("ann", c::modelListJob).isEmpty());
  EXPECT_EQ(PreferenceManager::treeModelLevelFunctionsForUser("ann", c::modelListWorker).size(), 1);
}

// Empty fields are reported one at a time in a fixed order. For a layout that is user, name,
// geometry, state: {"n", "", ""} has two gaps but reports the geometry. The messages are compared
// in full, so a reordered check fails here.
TEST_F(PgStoredRecordsTest, EmptyFieldsAreRefusedInOrder) {
  struct Case {
    // Deferred so that the call runs inside assertionText, which returns the message of the
    // assertion it trips.
    std::function<void()> call;
    const char* message;
  };
  const QList<Case> cases = {
      {[] { PreferenceManager::layoutsForUser(""); }, "Username is empty, cannot retrieve layouts"},
      {[] { PreferenceManager::addLayoutForUser("", {}); }, "Username is empty, cannot add layout"},
      {[] {
         PreferenceManager::addLayoutForUser("a", {"", "", ""});
       },
       "Layout name is empty, cannot add layout"},
      {[] {
         PreferenceManager::addLayoutForUser("a", {"n", "", ""});
       },
       "Geometry is empty, cannot add layout"},
      {[] {
         PreferenceManager::addLayoutForUser("a", {"n", "g", ""});
       },
       "State is empty, cannot add layout"},
      {[] { PreferenceManager::treeModelPresetsForUser("", "job"); },
       "Username is empty, cannot retrieve tree_model_presets"},
      {[] {
         PreferenceManager::addTreeModelPresetForUser("a", {"n", "job", {}});
       },
       "TreeModelPreset state is empty, cannot add treeModelPreset"},
      {[] {
         PreferenceManager::addTreeModelPresetForUser("a", {"n", "", {"x"}});
       },
       "TreeModelPreset type is empty, cannot add treeModelPreset"},
      {[] {
         // The user argument "a" is filled in; it is the record's own user name that is empty, and
         // that is refused too.
         PreferenceManager::addTreeModelLevelFunctionForUser("a", {"n", "job", "", "return 1"});
       },
       "Username is empty, cannot add treeModelLevelFunction"},
      {[] {
         PreferenceManager::addTreeModelLevelFunctionForUser("a", {"n", "job", "a", ""});
       },
       "Python is empty, cannot add treeModelLevelFunction"},
      {[] {
         PreferenceManager::addAccessTemplate({"", 1});
       },
       "Template name is empty, cannot add Access Template"},
  };
  for (const Case& k : cases) EXPECT_EQ(kilntest::assertionText(k.call), k.message);
  // The three counts are summed, so 0 means that no refused call left a row in any of these
  // tables.
  EXPECT_EQ(
      rows("select (select count(*) from prefs.layouts) + (select count(*) from "
           "prefs.tree_model_presets) + (select count(*) from prefs.tree_model_level_functions)"),
      "0");
}

// Template names are compared exactly, unlike user names: "artists" and "Artists" are two
// templates. Adding "artists" again replaces its 3 with 0x81FFFF3, which is 136314867 in decimal,
// and leaves the 5 of the other alone.
TEST_F(PgStoredRecordsTest, AddingAnAccessTemplateReplacesOneOfTheSameName) {
  PreferenceManager::addAccessTemplate({"artists", 3});
  PreferenceManager::addAccessTemplate({"Artists", 5});
  PreferenceManager::addAccessTemplate({"artists", 0x81FFFF3});
  EXPECT_EQ(rows("select name, access from prefs.access_templates order by name"),
            "Artists|5\nartists|136314867");
  PreferenceManager::removeAccessTemplate("artists");
  const QList<AccessTemplate> left = PreferenceManager::accessTemplates();
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(left[0].name, "Artists");
  EXPECT_EQ(left[0].access, 5);
}

// Adding a variable creates its definition and an empty studio value for all users. A key that is
// already defined gives null, whether it is an ordinary preference or a variable added before.
TEST_F(PgStoredRecordsTest, PipelineVariablesAreStudioValuesOfAllUsers) {
  define("UI_ORDINARY");
  EXPECT_EQ(PreferenceManager::addPipelineVariable("UI_ORDINARY"), nullptr);
  const auto variable = PreferenceManager::addPipelineVariable("SHOW_ROOT");
  ASSERT_TRUE(variable);
  EXPECT_EQ(variable->type(), "text");
  EXPECT_EQ(variable->level(), c::preferencesStudioLevelName);
  EXPECT_EQ(variable->username(), c::preferencesAllUserString);
  EXPECT_EQ(PreferenceManager::addPipelineVariable("SHOW_ROOT"), nullptr);
  PreferenceManager::PreferenceMap variables = PreferenceManager::pipelineVariables();
  EXPECT_EQ(variables.keys(), QStringList{"SHOW_ROOT"});
  // A new variable has empty text as its value, so it is present in the map before anyone sets it.
  EXPECT_EQ(variables["SHOW_ROOT"]->value(), QString(""));

  // A mandated factory row wins over an unmandated studio row.
  ASSERT_EQ(run("update prefs.preference_values set level = 1, mandate = 1, value = 'f'"), "");
  ASSERT_EQ(run(QStringLiteral("insert into prefs.preference_values (preference, level, \"user\", "
                               "value) select id, 2, '%1', 's' from prefs.preferences where key = "
                               "'SHOW_ROOT'")
                    .arg(util::username())),
            "");
  // The raw update turned the variable's first row into a mandated factory row, and the insert
  // added a studio row without a mandate. Level order alone would favour "s"; the mandate makes it
  // "f".
  EXPECT_EQ(PreferenceManager::pipelineVariables()["SHOW_ROOT"]->value(), "f");

  // Renaming works because the key is a pipeline variable; the value is not set again afterwards.
  PreferenceManager::renamePreference("SHOW_ROOT", "PROJECT_ROOT");
  EXPECT_TRUE(PreferenceManager::preferenceExists("PROJECT_ROOT"));
  EXPECT_FALSE(PreferenceManager::preferenceExists("SHOW_ROOT"));
}

// alice's own row of a variable (an administrator's, or one left from before the database
// refused people their own) applies to her alone; a mandate of all users wins over it.
TEST_F(PgStoredRecordsTest, OnePersonsOwnPipelineValueAppliesToThatPersonAlone) {
  const auto root = PreferenceManager::addPipelineVariable("SHOW_ROOT");
  ASSERT_TRUE(root);
  // Changes the record in memory only; the call below stores it. The record already carries the
  // studio level and all users, so "/shows" becomes the common value.
  root->setValue("/shows");
  ASSERT_TRUE(PreferenceManager::setValueForUserPreference(root));
  ASSERT_EQ(run("insert into prefs.preference_values (preference, level, \"user\", value) select "
                "id, 3, 'alice', '/alice' from prefs.preferences where key = 'SHOW_ROOT'"),
            "");
  // Reads the variable as the given role. The role is set before the release, so the store that is
  // built next connects as that role. It also leaves the store connected that way, which is why
  // later steps set the role they need.
  const auto valueAs = [](const QString& role) {
    kilntest::PreferenceDatabase::useDatabaseAs(role);
    PreferenceManager::release();
    const PreferenceManager::PreferenceMap variables =
        PreferenceManager::pipelineVariablesForUser(role);
    // Tests for the key first: a missing variable is reported as "none" instead of dereferencing a
    // null entry.
    return variables.contains("SHOW_ROOT") ? variables["SHOW_ROOT"]->value().toString()
                                           : QStringLiteral("none");
  };
  EXPECT_EQ(valueAs("alice"), "/alice");
  EXPECT_EQ(valueAs("bob"), "/shows");
  // What Python code of the login user reads.
  kilntest::PreferenceDatabase::useDatabaseAs(util::username());
  PreferenceManager::release();
  // The login user has no row of their own here, so the integration must return the common value
  // and not alice's.
  EXPECT_EQ(plugin::integration::KilnUI().pipelineVariable("SHOW_ROOT").toString(), "/shows");

  // Only the row of all users becomes mandated; alice's stays in the table but no longer applies.
  // The next valueAs releases the store, so no cache clearing is needed.
  ASSERT_EQ(run("update prefs.preference_values set mandate = 1 where \"user\" = '!all'"), "");
  EXPECT_EQ(valueAs("alice"), "/shows");
  EXPECT_TRUE(config::InternalConfigManager::supportsCentralizedPreferences());
}

// The list depends on the key being defined. Before that, reading gives an empty list and setting
// is dropped without a row; afterwards the same calls store the list.
TEST_F(PgStoredRecordsTest, PipelineDevelopersAreSeededAndStoredAsOneList) {
  EXPECT_TRUE(PreferenceManager::pipelineDevelopers().isEmpty());  // not defined: nothing stored
  PreferenceManager::setPipelineDevelopers({"ann"});
  EXPECT_EQ(rows("select count(*) from prefs.preference_values"), "0");
  define(c::configPipelineDevelopers.key, "stringlist");
  EXPECT_TRUE(PreferenceManager::pipelineDevelopers().isEmpty());
  PreferenceManager::setPipelineDevelopers({"ann", "o'brien"});
  EXPECT_EQ(PreferenceManager::pipelineDevelopers(), (QStringList{"ann", "o'brien"}));
  // Still one row after the read and the write: both names share one value, and setting it keeps
  // the factory level for all users.
  EXPECT_EQ(rows("select \"user\", level from prefs.v_all_preferences"), "!all|Factory Defaults");
}

}  // namespace
