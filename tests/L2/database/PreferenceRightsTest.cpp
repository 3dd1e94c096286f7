// The rights of the central preferences database are the server's: connected as an ordinary
// person's role, only that person's own values (at the user level, never mandated, of no
// pipeline variable), layouts, presets and level functions can be written, and preferences
// defined; an administrator role writes everything but the schema.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <vector>

#include "PreferenceDatabase.h"

namespace {

using kilntest::PostgresCluster;
using kilntest::PreferenceDatabase;

// The helpers build on one another: connectedAs() opens a connection as a role, and runAs() and
// attempt() run statements on it. What runAs() does is committed and can be read back with rows(),
// while attempt() rolls its work back. rows() and the setup go through the cluster itself instead
// of the role being tested.
class PgPreferenceRightsTest : public testing::Test {
 protected:
  void SetUp() override {
    KILN_REQUIRE_POSTGRES();
    // The tables must be newly made here, because the rows below and the statements of the tests
    // refer to definitions by number: UI_X is expected to be preference 1.
    ASSERT_EQ(PreferenceDatabase::prepare(), "");
    // A definition, a factory default of all users, bob's value and layout and an access
    // template, as the owner.
    ASSERT_EQ(cluster()->run(QStringLiteral(
                  "set search_path to prefs;"
                  "insert into preferences (key, type) values ('UI_X', 1);"
                  "insert into preference_values (preference, level, \"user\", value) values "
                  "(1, 1, '!all', 'f'), (1, 3, 'bob', 'b');"
                  "insert into layouts (name, username, geometry, state) values "
                  "('main', 'bob', 'g', 's');"
                  "insert into access_templates (name, access) values ('artists', 1);")),
              "");
  }
  // Does nothing when connectedAs() has already removed the connection, as it does before
  // returning.
  void TearDown() override { QSqlDatabase::removeDatabase(QStringLiteral("RightsTest")); }

  static PostgresCluster* cluster() { return PostgresCluster::get(); }

  // Runs the work on a connection of the role whose search path starts with prefs; its result,
  // or why there was no connection.
  static QString connectedAs(const QString& role,
                             const std::function<QString(QSqlDatabase&)>& work) {
    // Declared outside the inner block, because the connection object must be gone before
    // removeDatabase() is called. Qt warns that a connection is still in use while a QSqlDatabase
    // or a query on it exists.
    QString outcome;
    {
      // One fixed connection name serves every call, so the work passed in must not call
      // connectedAs() itself.
      QSqlDatabase db =
          QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("RightsTest"));
      db.setHostName(cluster()->host());
      db.setPort(cluster()->port());
      db.setDatabaseName(QStringLiteral("ebz"));
      db.setUserName(role);
      db.setPassword(PreferenceDatabase::password());
      if (db.open()) {
        // The temporary query runs its statement as it is constructed. It lets the statements of
        // the tests name the tables without their schema.
        QSqlQuery(QStringLiteral("set search_path to prefs,public"), db);
        outcome = work(db);
        db.close();
      } else {
        // This text equals none of the outcomes the tests expect, so a failed login shows up as a
        // failure with its reason.
        outcome = QStringLiteral("no connection: ") + db.lastError().text();
      }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("RightsTest"));
    return outcome;
  }

  // What the server made of a statement that ran: empty when it changed rows or was a query,
  // "no row" when it changed none, else its error.
  static QString outcomeOf(QSqlQuery& query, bool ran) {
    // For a statement that failed, the server's text comes back, which attempt() searches for the
    // withheld right.
    if (!ran) return query.lastError().text();
    // Row security does not raise an error for an update or delete of rows hidden from the role;
    // the statement succeeds and touches nothing. Counting the rows is what tells that apart from
    // a change that went through.
    if (!query.isSelect() && query.numRowsAffected() == 0) return QStringLiteral("no row");
    return {};
  }

  // Runs one statement as the role: empty when the server accepted it, else its error.
  static QString runAs(const QString& role, const QString& statement) {
    // The query lives inside the work, so it is destroyed before connectedAs() closes and removes
    // the connection. No transaction is opened, so an accepted statement takes effect at once and
    // the next call sees it.
    return connectedAs(role, [&](QSqlDatabase& db) {
      QSqlQuery query(db);
      const bool ran = query.exec(statement);
      return outcomeOf(query, ran);
    });
  }

  // The answer is one string, with columns joined by a vertical bar and rows by a line break, as
  // in "!all|1|f|0".
  static QString rows(const QString& sql) { return cluster()->query(sql); }

  // Runs the setup statements, each of which must succeed, and then the statement, in one
  // transaction that is rolled back: "accepted", "no row" or "refused" (the server withheld a
  // right), else what went wrong.
  static QString attempt(QSqlDatabase& db, const std::vector<const char*>& setup,
                         const QString& statement) {
    // The transaction lets a case change or delete rows, create functions or set the search path
    // without the next case noticing.
    if (!db.transaction()) return QStringLiteral("no transaction: ") + db.lastError().text();
    QSqlQuery query(db);
    QString outcome;
    // Stops at the first failure, since PostgreSQL refuses further statements in a transaction
    // that has failed. The statement under test is then skipped and the setup's own error is
    // returned.
    for (const char* step : setup)
      if (!query.exec(QString::fromLatin1(step))) {
        outcome = QStringLiteral("setup failed: ") + query.lastError().text();
        break;
      }
    if (outcome.isEmpty()) {
      const bool ran = query.exec(statement);
      outcome = outcomeOf(query, ran);
      // The phrases PostgreSQL uses for a missing privilege, a row that breaks a policy, a missing
      // ownership and a role that may not be granted. They are English, so the server must report
      // its errors in English.
      static const QRegularExpression refusal(QStringLiteral(
          "permission denied|row-level security|must be owner|must have admin option"));
      // Only these errors count as "refused". A syntax error or a broken constraint comes back as
      // its own text, so a mistyped statement cannot pass for a withheld right. "no row" passes
      // through unchanged because the statement ran.
      if (outcome.isEmpty())
        outcome = QStringLiteral("accepted");
      else if (!ran && refusal.match(outcome).hasMatch())
        outcome = QStringLiteral("refused");
    }
    // Ends the active query before the transaction is closed. The rollback is reached on failures
    // too, and it also undoes a search path set during setup, since PostgreSQL reverts SET with
    // the transaction.
    query.finish();
    db.rollback();
    return outcome;
  }
};

// Only asks that nothing gets through: a server error and "no row" both count here. The test of
// the three roles further down tells the two apart.
TEST_F(PgPreferenceRightsTest, OrdinaryRoleIsRefusedWhatOnlyAdministratorsMayWrite) {
  struct Case {
    const char* what;
    const char* statement;
  };
  // Inserts in a wrong name or level must fail with an error, whereas updates and deletes of other
  // people's values and layouts may simply find no row.
  const Case refused[] = {
      {"a row of all users",
       "insert into preference_values (preference, level, \"user\", value) values (1, 3, '!all', "
       "'x')"},
      {"a studio default of its own",
       "insert into preference_values (preference, level, \"user\", value) values (1, 2, 'alice', "
       "'x')"},
      {"a factory default of its own",
       "insert into preference_values (preference, level, \"user\", value) values (1, 1, 'alice', "
       "'x')"},
      {"a mandate",
       "insert into preference_values (preference, level, \"user\", value, mandate) values "
       "(1, 3, 'alice', 'x', 1)"},
      {"another user's value",
       "insert into preference_values (preference, level, \"user\", value) values (1, 3, 'bob', "
       "'x')"},
      {"changing the default of all users",
       "update preference_values set value = 'x' where \"user\" = '!all'"},
      {"removing the default of all users",
       "delete from preference_values where \"user\" = '!all'"},
      {"another user's layout",
       "insert into layouts (name, username, geometry, state) values ('mine', 'bob', 'g', 's')"},
      {"changing another user's layout", "update layouts set state = 'x' where username = 'bob'"},
      {"removing another user's layout", "delete from layouts where username = 'bob'"},
      {"another user's preset",
       "insert into tree_model_presets (name, username, type, state) values ('p', 'bob', 'job', "
       "'[]')"},
      {"another user's level function",
       "insert into tree_model_level_functions (name, type, username, python) values "
       "('f', 'job', 'bob', 'eA==')"},
      {"an access template", "insert into access_templates (name, access) values ('t', 1)"},
      {"changing an access template", "update access_templates set access = 1073741824"},
      {"removing an access template", "delete from access_templates"},
      {"retyping a definition", "update preferences set type = 2"},
      {"a level", "insert into levels (name, level_order) values ('Mine', 99)"},
  };
  // Each statement gets a new connection and is not rolled back, so one that slipped through would
  // leave its mark in the tables read below.
  for (const Case& c : refused)
    EXPECT_NE(runAs(QStringLiteral("alice"), QString::fromLatin1(c.statement)), "") << c.what;
  // Exactly the two values from SetUp, unchanged: the factory default of all users at level 1 and
  // bob's own at level 3, neither mandated.
  EXPECT_EQ(
      rows(QStringLiteral("select \"user\", level, value, mandate from prefs.preference_values "
                          "order by id")),
      "!all|1|f|0\nbob|3|b|0");
  EXPECT_EQ(rows(QStringLiteral("select username, state from prefs.layouts")), "bob|s");
  EXPECT_EQ(rows(QStringLiteral("select name, access from prefs.access_templates")), "artists|1");
}

// The role is alice while the rows are written for Alice, ALICE and alice, so the policies must
// compare names without regard to case.
TEST_F(PgPreferenceRightsTest, OrdinaryRoleWritesItsOwnRowsInAnyCase) {
  // The order matters, as the statements are committed one by one: the update needs the value
  // inserted before it, and the delete at the end needs the layout. Without those rows they would
  // report "no row" and fail.
  const char* allowed[] = {
      "insert into preference_values (preference, level, \"user\", value) values (1, 3, 'Alice', "
      "'a')",
      "update preference_values set value = 'a2' where \"user\" = 'Alice'",
      "insert into layouts (name, username, geometry, state) values ('main', 'ALICE', 'g', 's')",
      "insert into tree_model_presets (name, username, type, state) values ('p', 'alice', 'job', "
      "'[]')",
      "insert into tree_model_level_functions (name, type, username, python) values "
      "('f', 'job', 'alice', 'eA==')",
      "insert into preferences (key, type) values ('UI_NEW', 1)",
      "delete from layouts where username = 'ALICE'",
  };
  for (const char* statement : allowed)
    EXPECT_EQ(runAs(QStringLiteral("alice"), QString::fromLatin1(statement)), "") << statement;
  // Reads the value back under the spelling it was stored with; the server keeps Alice as written.
  EXPECT_EQ(
      rows(QStringLiteral("select value from prefs.preference_values where \"user\" = 'Alice'")),
      "a2");
}

TEST_F(PgPreferenceRightsTest, AdministratorRoleWritesDefaultsMandatesAndOthersRows) {
  // The first statement turns the factory default from SetUp into a mandated studio default, by
  // changing its level from 1 to 2. The second touches a layout that belongs to bob, which alice
  // is refused above.
  const char* allowed[] = {
      "update preference_values set level = 2, mandate = 1, value = 's' where \"user\" = '!all'",
      "update layouts set state = 'x' where username = 'bob'",
      "insert into access_templates (name, access) values ('t', 1)",
      "update preferences set description = 'd'",
  };
  for (const char* statement : allowed)
    EXPECT_EQ(runAs(QStringLiteral("prefs"), QString::fromLatin1(statement)), "") << statement;
  // The row began as 1|0|f, so all three columns show the administrator's update.
  EXPECT_EQ(rows(QStringLiteral("select level, mandate, value from prefs.preference_values where "
                                "\"user\" = '!all'")),
            "2|1|s");
}

// Every right of the store as three real roles: alice and bob, ordinary people, and "prefs", an
// administrator. Beside the rows of SetUp: the definitions UI_Y, UI_Z, SHOW_ROOT (a pipeline
// variable) and UI_W; an administrator's mandate on alice's value of UI_X; alice's and bob's
// own values of UI_Y; a studio default of UI_Z written for alice's name; the pipeline variable's
// value for all users; alice's layout; bob's preset and level function.
TEST_F(PgPreferenceRightsTest, EveryRightHoldsForEachOfThreeRoles) {
  // The new definitions take the numbers after UI_X in the order they are listed: UI_Y is 2, UI_Z
  // 3, SHOW_ROOT 4 and UI_W 5. UI_W gets no values, so a case can insert one for any user without
  // meeting an existing row, and can remove the definition without values hanging on it.
  ASSERT_EQ(
      cluster()->run(QStringLiteral(
          "set search_path to prefs;"
          "insert into preferences (key, type, pipeline) values "
          "('UI_Y', 1, 0), ('UI_Z', 1, 0), ('SHOW_ROOT', 1, 1), ('UI_W', 1, 0);"
          "insert into preference_values (preference, level, \"user\", value, mandate) "
          "values (1, 3, 'alice', 'mandated', 1), (2, 3, 'alice', 'own', 0), "
          "(2, 3, 'bob', 'his', 0), (3, 2, 'alice', 'studio', 0), (4, 2, '!all', '/shows', 0);"
          "insert into layouts (name, username, geometry, state) values "
          "('main', 'alice', 'g', 's');"
          "insert into tree_model_presets (name, username, type, state) values "
          "('p', 'bob', 'job', '[]');"
          "insert into tree_model_level_functions (name, type, username, python) values "
          "('f', 'job', 'bob', 'eA==');")),
      "");
  // The public schema open to everybody's objects, as in databases made before PostgreSQL 15.
  ASSERT_EQ(cluster()->run(QStringLiteral("grant create on schema public to public")), "");
  // A shared_ptr calls its deleter even for a null pointer, so the grant is taken back however the
  // test ends, including by a failed assertion further down. The cluster is shared, and the open
  // schema would otherwise remain after this test.
  const std::shared_ptr<void> closePublic(nullptr, [](void*) {
    cluster()->run(QStringLiteral("revoke create on schema public from public"));
  });
  // Plants a function with the name and argument types of PostgreSQL's own pg_has_role that
  // answers true to everything. PostgreSQL searches pg_catalog first unless the path names it, so
  // it is named here after public to let the planted one win for unqualified calls. prefs stays on
  // the path so that the tables are still found. Creating the function relies on the grant above.
  const std::vector<const char*> plantedAdministrator = {
      "create function public.pg_has_role(name, name, text) returns boolean language sql as "
      "'select true'",
      "set search_path to public, pg_catalog, prefs"};

  // One statement tried as one role. The description serves only the failure message.
  struct Case {
    const char* role;
    const char* what;
    const char* statement;
    const char* expected;  // "accepted", "no row" or "refused"
    // Runs as the same role and in the same transaction as the statement, and each step must
    // succeed. The grant on access_templates does so although it passes nothing on: PostgreSQL
    // only warns when a role with some right on a table grants one it cannot give.
    std::vector<const char*> setup = {};
  };
  // "no row" means that the policies hide the existing row from the role; "refused" means an
  // error, from a missing privilege or from a new row the policies do not admit. So alice lifting
  // the mandate on her value finds no row, while mandating her own free value is refused: that row
  // is hers to change, but not into a mandated one. Access templates are refused even for updates
  // and deletes, because there the right on the table itself is missing.
  const Case cases[] = {
      // Mandates and rows at other levels written for a person's name stay the administrators'.
      {"alice", "lifting the mandate on her value",
       "update preference_values set mandate = 0 where \"user\" = 'alice' and preference = 1",
       "no row"},
      {"alice", "changing her mandated value",
       "update preference_values set value = 'x' where \"user\" = 'alice' and preference = 1",
       "no row"},
      {"alice", "removing her mandated value",
       "delete from preference_values where \"user\" = 'alice' and preference = 1", "no row"},
      {"alice", "removing a studio default written for her name",
       "delete from preference_values where \"user\" = 'alice' and preference = 3", "no row"},
      {"alice", "moving a studio default written for her name to her level",
       "update preference_values set level = 3 where \"user\" = 'alice' and preference = 3",
       "no row"},
      {"prefs", "lifting the mandate on alice's value",
       "update preference_values set mandate = 0 where \"user\" = 'alice' and preference = 1",
       "accepted"},
      {"prefs", "removing a studio default written for alice's name",
       "delete from preference_values where \"user\" = 'alice' and preference = 3", "accepted"},

      // Pipeline variables are studio-wide: administrators alone define and write them.
      {"alice", "her own value of a pipeline variable",
       "insert into preference_values (preference, level, \"user\", value) values "
       "(4, 3, 'alice', '/mine')",
       "refused"},
      {"bob", "his own value of a pipeline variable",
       "insert into preference_values (preference, level, \"user\", value) values "
       "(4, 3, 'bob', '/his')",
       "refused"},
      {"alice", "changing a pipeline variable",
       "update preference_values set value = '/x' where preference = 4", "no row"},
      {"alice", "defining a pipeline variable",
       "insert into preferences (key, type, pipeline) values ('SHOT_ROOT', 1, 1)", "refused"},
      {"prefs", "changing a pipeline variable",
       "update preference_values set value = '/projects' where preference = 4", "accepted"},
      {"prefs", "a value of a pipeline variable for alice",
       "insert into preference_values (preference, level, \"user\", value) values "
       "(4, 3, 'alice', '/alice')",
       "accepted"},
      {"prefs", "defining a pipeline variable",
       "insert into preferences (key, type, pipeline) values ('SHOT_ROOT', 1, 1)", "accepted"},

      // A function of the caller's own on the search path makes nobody an administrator.
      {"alice", "a default of all users with a planted pg_has_role",
       "insert into preference_values (preference, level, \"user\", value) values "
       "(2, 2, '!all', 'x')",
       "refused", plantedAdministrator},
      {"alice", "removing bob's layout with a planted pg_has_role",
       "delete from layouts where username = 'bob'", "no row", plantedAdministrator},
      {"alice", "a pipeline variable with a planted pg_has_role",
       "insert into preferences (key, type, pipeline) values ('SHOT_ROOT', 1, 1)", "refused",
       plantedAdministrator},

      // Own values.
      {"alice", "a value of her own",
       "insert into preference_values (preference, level, \"user\", value) values "
       "(5, 3, 'alice', 'w')",
       "accepted"},
      {"alice", "changing her own value",
       "update preference_values set value = 'o2' where \"user\" = 'alice' and preference = 2",
       "accepted"},
      {"alice", "removing her own value",
       "delete from preference_values where \"user\" = 'alice' and preference = 2", "accepted"},
      {"bob", "changing his own value",
       "update preference_values set value = 'h2' where \"user\" = 'bob' and preference = 2",
       "accepted"},
      {"alice", "mandating her own value",
       "update preference_values set mandate = 1 where \"user\" = 'alice' and preference = 2",
       "refused"},
      {"alice", "raising her own value to the studio level",
       "update preference_values set level = 2 where \"user\" = 'alice' and preference = 2",
       "refused"},
      {"alice", "giving her value to another user",
       "update preference_values set \"user\" = 'carol' where \"user\" = 'alice' and "
       "preference = 2",
       "refused"},

      // Another user's rows.
      {"alice", "a value of bob's",
       "insert into preference_values (preference, level, \"user\", value) values "
       "(5, 3, 'bob', 'x')",
       "refused"},
      {"alice", "changing bob's value",
       "update preference_values set value = 'x' where \"user\" = 'bob'", "no row"},
      {"alice", "removing bob's value", "delete from preference_values where \"user\" = 'bob'",
       "no row"},
      {"bob", "changing alice's value",
       "update preference_values set value = 'x' where \"user\" = 'alice'", "no row"},
      {"bob", "removing alice's values", "delete from preference_values where \"user\" = 'alice'",
       "no row"},
      {"bob", "a value of alice's",
       "insert into preference_values (preference, level, \"user\", value) values "
       "(5, 3, 'alice', 'x')",
       "refused"},
      {"alice", "changing bob's layout", "update layouts set state = 'x' where username = 'bob'",
       "no row"},
      {"bob", "removing alice's layout", "delete from layouts where username = 'alice'", "no row"},
      {"alice", "a preset of bob's",
       "insert into tree_model_presets (name, username, type, state) values "
       "('q', 'bob', 'job', '[]')",
       "refused"},
      {"alice", "removing bob's preset", "delete from tree_model_presets", "no row"},
      {"alice", "changing bob's level function",
       "update tree_model_level_functions set python = 'eQ=='", "no row"},
      {"alice", "a layout of her own",
       "insert into layouts (name, username, geometry, state) values ('review', 'alice', 'g', "
       "'s')",
       "accepted"},
      {"alice", "a preset of her own",
       "insert into tree_model_presets (name, username, type, state) values "
       "('q', 'alice', 'job', '[]')",
       "accepted"},
      {"alice", "a level function of her own",
       "insert into tree_model_level_functions (name, type, username, python) values "
       "('g', 'job', 'alice', 'eA==')",
       "accepted"},
      {"prefs", "changing bob's layout", "update layouts set state = 'x' where username = 'bob'",
       "accepted"},

      // Other levels and all users.
      {"alice", "a default of all users",
       "insert into preference_values (preference, level, \"user\", value) values "
       "(2, 2, '!all', 'x')",
       "refused"},
      {"alice", "changing the default of all users",
       "update preference_values set value = 'x' where \"user\" = '!all'", "no row"},
      {"alice", "removing the default of all users",
       "delete from preference_values where \"user\" = '!all'", "no row"},
      {"alice", "a studio default of her own",
       "insert into preference_values (preference, level, \"user\", value) values "
       "(5, 2, 'alice', 'x')",
       "refused"},
      {"alice", "a factory default of her own",
       "insert into preference_values (preference, level, \"user\", value) values "
       "(5, 1, 'alice', 'x')",
       "refused"},
      {"prefs", "a mandated studio default of all users",
       "insert into preference_values (preference, level, \"user\", value, mandate) values "
       "(2, 2, '!all', 's', 1)",
       "accepted"},

      // Mandates on insert.
      {"alice", "a mandated value of her own",
       "insert into preference_values (preference, level, \"user\", value, mandate) values "
       "(5, 3, 'alice', 'x', 1)",
       "refused"},
      {"bob", "a mandated value of his own",
       "insert into preference_values (preference, level, \"user\", value, mandate) values "
       "(5, 3, 'bob', 'x', 1)",
       "refused"},

      // Definitions.
      {"alice", "defining a preference", "insert into preferences (key, type) values ('UI_NEW', 1)",
       "accepted"},
      {"alice", "retyping a definition", "update preferences set type = 2 where key = 'UI_X'",
       "refused"},
      {"alice", "renaming a definition", "update preferences set key = 'UI_V' where key = 'UI_W'",
       "refused"},
      {"alice", "marking a definition a pipeline variable",
       "update preferences set pipeline = 1 where key = 'UI_W'", "refused"},
      {"alice", "removing a definition", "delete from preferences where key = 'UI_W'", "refused"},
      {"prefs", "retyping a definition", "update preferences set type = 2 where key = 'UI_X'",
       "accepted"},
      {"prefs", "removing a definition", "delete from preferences where key = 'UI_W'", "accepted"},

      // Access templates.
      {"alice", "an access template", "insert into access_templates (name, access) values ('t', 1)",
       "refused"},
      {"bob", "changing an access template", "update access_templates set access = 1073741824",
       "refused"},
      {"alice", "removing an access template", "delete from access_templates", "refused"},
      {"alice",
       "an access template after granting herself the right",
       "insert into access_templates (name, access) values ('t', 1)",
       "refused",
       {"grant insert on access_templates to public"}},
      {"prefs", "an access template", "insert into access_templates (name, access) values ('t', 1)",
       "accepted"},
      {"prefs", "changing an access template", "update access_templates set access = 3",
       "accepted"},
      {"prefs", "removing an access template", "delete from access_templates", "accepted"},

      // Levels, types and the schema are the installation's.
      {"alice", "a level", "insert into levels (name, level_order) values ('Mine', 99)", "refused"},
      {"alice", "a type", "insert into types (name) values ('mine')", "refused"},
      {"prefs", "a level", "insert into levels (name, level_order) values ('Mine', 99)", "refused"},
      {"alice", "turning row security off",
       "alter table preference_values disable row level security", "refused"},
      {"prefs", "turning row security off",
       "alter table preference_values disable row level security", "refused"},
      {"alice", "a policy of her own",
       "create policy mine on preference_values for all using (true)", "refused"},
      {"alice", "replacing the administrator test",
       "create or replace function prefs.is_prefs_admin() returns boolean language sql as "
       "'select true'",
       "refused"},
      {"alice", "dropping a table", "drop table layouts", "refused"},
      {"prefs", "dropping a table", "drop table layouts", "refused"},
      {"alice", "altering a table", "alter table preferences add column mine text", "refused"},
      {"alice", "joining the administrators", "grant prefs_admin to alice", "refused"},
      {"bob", "acting as an administrator", "set role prefs_admin", "refused"},
  };
  // The cases do not depend on their order: each gets its own connection, and its changes are
  // rolled back before the next one starts.
  for (const Case& c : cases) {
    const QString outcome = connectedAs(QString::fromLatin1(c.role), [&](QSqlDatabase& db) {
      return attempt(db, c.setup, QString::fromLatin1(c.statement));
    });
    // Anything but the expected word fails, including the longer texts for a lost connection, a
    // failed setup step or an unrelated error, which then appear in the message with the role and
    // the description.
    EXPECT_EQ(outcome, QString::fromLatin1(c.expected)) << c.role << ": " << c.what;
  }
}

}  // namespace
