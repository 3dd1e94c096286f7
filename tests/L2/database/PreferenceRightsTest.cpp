// The rights of the central preferences database are the server's: connected as an ordinary
// person's role, only that person's own values (at the user level, never mandated), layouts,
// presets and level functions can be written; an administrator role writes everything.

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "PreferenceDatabase.h"

namespace {

using kilntest::PostgresCluster;
using kilntest::PreferenceDatabase;

class PgPreferenceRightsTest : public testing::Test {
 protected:
  void SetUp() override {
    KILN_REQUIRE_POSTGRES();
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
  void TearDown() override { QSqlDatabase::removeDatabase(QStringLiteral("RightsTest")); }

  static PostgresCluster* cluster() { return PostgresCluster::get(); }

  // Runs one statement as the role: empty when the server accepted it, else its error.
  static QString runAs(const QString& role, const QString& statement) {
    QString outcome;
    {
      QSqlDatabase db =
          QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("RightsTest"));
      db.setHostName(cluster()->host());
      db.setPort(cluster()->port());
      db.setDatabaseName(QStringLiteral("ebz"));
      db.setUserName(role);
      db.setPassword(PreferenceDatabase::password());
      if (!db.open()) return QStringLiteral("no connection: ") + db.lastError().text();
      QSqlQuery query(db);
      query.exec(QStringLiteral("set search_path to prefs,public"));
      if (!query.exec(statement))
        outcome = query.lastError().text();
      else if (!query.isSelect() && query.numRowsAffected() == 0)
        outcome = QStringLiteral("no row");
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("RightsTest"));
    return outcome;
  }

  static QString rows(const QString& sql) { return cluster()->query(sql); }
};

TEST_F(PgPreferenceRightsTest, OrdinaryRoleIsRefusedWhatOnlyAdministratorsMayWrite) {
  struct Case {
    const char* what;
    const char* statement;
  };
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
      {"changing an access template", "update access_templates set access = 0x40000000"},
      {"removing an access template", "delete from access_templates"},
      {"retyping a definition", "update preferences set type = 2"},
      {"a level", "insert into levels (name, level_order) values ('Mine', 99)"},
  };
  for (const Case& c : refused)
    EXPECT_NE(runAs(QStringLiteral("alice"), QString::fromLatin1(c.statement)), "") << c.what;
  EXPECT_EQ(
      rows(QStringLiteral("select \"user\", level, value, mandate from prefs.preference_values "
                          "order by id")),
      "!all|1|f|0\nbob|3|b|0");
  EXPECT_EQ(rows(QStringLiteral("select username, state from prefs.layouts")), "bob|s");
  EXPECT_EQ(rows(QStringLiteral("select name, access from prefs.access_templates")), "artists|1");
}

TEST_F(PgPreferenceRightsTest, OrdinaryRoleWritesItsOwnRowsInAnyCase) {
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
  EXPECT_EQ(
      rows(QStringLiteral("select value from prefs.preference_values where \"user\" = 'Alice'")),
      "a2");
}

TEST_F(PgPreferenceRightsTest, AdministratorRoleWritesDefaultsMandatesAndOthersRows) {
  const char* allowed[] = {
      "update preference_values set level = 2, mandate = 1, value = 's' where \"user\" = '!all'",
      "update layouts set state = 'x' where username = 'bob'",
      "insert into access_templates (name, access) values ('t', 1)",
      "update preferences set description = 'd'",
  };
  for (const char* statement : allowed)
    EXPECT_EQ(runAs(QStringLiteral("prefs"), QString::fromLatin1(statement)), "") << statement;
  EXPECT_EQ(rows(QStringLiteral("select level, mandate, value from prefs.preference_values where "
                                "\"user\" = '!all'")),
            "2|1|s");
}

}  // namespace
