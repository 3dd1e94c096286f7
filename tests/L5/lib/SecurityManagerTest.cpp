// The security store over a copy of the shipped SQLite seed: who holds which privilege at which
// level, unknown users, new users, and the models of the security panel.

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "AssertionText.h"
#include "SecuritySeedTestEnv.h"
#include "config/InternalConfigManager.h"
#include "lib/SecurityManager.h"

namespace {

// Checks access rules and panel models against a private copy of the seed database, so writes such
// as createUser do not reach another test. The static calls share one store along with a current
// role and a current user, which decide what the role and user models contain. A role has to be
// chosen before a user, because choosing a role resets the user.
class SecurityManagerTest : public kilntest::SecuritySeedTest {
 protected:
  // Display texts of one column from top to bottom. Comparing the whole list checks the row order
  // too, and a failure prints the full column.
  static QStringList column(QAbstractItemModel& model, int column) {
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
      values << model.index(row, column).data().toString();
    return values;
  }
};

// A grant covers its own level and the less powerful ones. Levels are ordered Admin, Advanced,
// Basic, so the artist's grant at Admin satisfies a question about Basic. A level outside that
// list, such as Superuser, is refused even to a holder at Admin.
TEST_F(SecurityManagerTest, AccessAtALevelOrAMorePowerfulOne) {
  struct Case {
    const char *privilege, *level, *user;
    bool granted;
  };
  const Case cases[] = {
      {"KILNUI_VIEW_JOB_LIST", "Basic", "artist", true},  // held at Admin
      {"KILNUI_VIEW_JOB_LIST", "Basic", "ARTIST", true},  // any letter case
      {"KILNUI_VIEW_WORKER_LIST", "Basic", "artist", false},
      {"KILN_SUBMIT_JOB", "Admin", "artist", true},
      {"KILN_SUBMIT_JOB", "Superuser", "artist", false},  // no such level
      {"KILNUI_VIEW_WORKER_LIST", "Advanced", "wrangler", true},
      {"KILN_ADMIN", "Admin", "admin", true},
      {"KILN_ADMIN", "Admin", "artist", false},
      {"KILNUI_VIEW_JOB_LIST", "Basic", "nobody", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SecurityManager::userHasAccess(c.privilege, c.level, c.user), c.granted)
        << c.privilege << " " << c.level << " " << c.user;
  EXPECT_EQ(SecurityManager::getOrderedLevelNames(), (QStringList{"Admin", "Advanced", "Basic"}));
  const SecurityManager::PrivilegeMap held =
      SecurityManager::privilegeForUser("KILN_SUBMIT_JOB", "Artist");
  // Fatal, since a missing "Admin" key would make the lookups below dereference a null entry.
  ASSERT_EQ(held.keys(), QStringList{"Admin"});
  EXPECT_EQ(held["Admin"]->team(), "lighting");
  EXPECT_EQ(held["Admin"]->role(), "artist");
  EXPECT_EQ(held["Admin"]->trackable(), "KilnUI");
}

// The quote in the name must arrive in the database as part of the value. Unlike access checks,
// which ignore letter case, userExists compares the exact name.
TEST_F(SecurityManagerTest, NewUserIsKnownButHoldsNothing) {
  EXPECT_FALSE(SecurityManager::userExists("o'brien"));
  SecurityManager::createUser("o'brien");
  EXPECT_TRUE(SecurityManager::userExists("o'brien"));
  EXPECT_FALSE(SecurityManager::userExists("O'Brien"));  // exact name
  for (const char* privilege : {"KILN_ADMIN", "KILN_SUBMIT_JOB", "KILNUI_VIEW_JOB_LIST"})
    EXPECT_FALSE(SecurityManager::userHasAccess(privilege, "Basic", "o'brien")) << privilege;
  // A new user shows up under the role "user" and in the team "global", yet holds none of the
  // privileges asked for above.
  SecurityManager::setCurrentRole("user");
  EXPECT_EQ(column(*SecurityManager::userRolesModel(), 0), QStringList{"o'brien"});
  SecurityManager::setCurrentUser("o'brien");
  EXPECT_EQ(column(*SecurityManager::userTeamsModel(), 0), QStringList{"global"});
}

TEST_F(SecurityManagerTest, SecurityOffGrantsEverythingAndKnowsEveryone) {
  config::InternalConfigManager::overrideSupportsSecurity(false);
  EXPECT_TRUE(SecurityManager::userHasAccess("KILN_ADMIN", "Admin", "nobody"));
  EXPECT_TRUE(SecurityManager::userHasAccess("ANYTHING", "Nowhere", ""));
  EXPECT_TRUE(SecurityManager::userExists("nobody"));
  SecurityManager::createUser("carol");  // still written
  config::InternalConfigManager::overrideSupportsSecurity(true);
  // Only meaningful with security on again: while it is off, userExists is true for a name that
  // was never created.
  EXPECT_TRUE(SecurityManager::userExists("carol"));
}

TEST_F(SecurityManagerTest, ModelsOfTheSecurityPanel) {
  EXPECT_EQ(column(*SecurityManager::roleModel(), 1),
            (QStringList{"admin", "artist", "user", "wrangler"}));  // no "no_user"
  EXPECT_EQ(SecurityManager::privilegeModel()->rowCount(), 26);
  EXPECT_EQ(SecurityManager::rolePrivilegesModel()->rowCount(), 0);  // no role chosen
  EXPECT_EQ(SecurityManager::userRolesModel()->rowCount(), 0);
  // The counts of 0 above turn into rows once a role is chosen. The models are fetched again after
  // the change instead of being kept from before.
  SecurityManager::setCurrentRole("artist");
  EXPECT_EQ(column(*SecurityManager::rolePrivilegesModel(), 1),
            (QStringList{"KILN_SUBMIT_JOB", "KILNUI_VIEW_JOB_LIST"}));
  EXPECT_EQ(column(*SecurityManager::userRolesModel(), 0), QStringList{"artist"});
  EXPECT_EQ(SecurityManager::userTeamsModel()->rowCount(), 0);  // the user was reset
  SecurityManager::setCurrentUser("artist");
  EXPECT_EQ(column(*SecurityManager::userTeamsModel(), 0), QStringList{"lighting"});
  // A role name with a quote is a value like any other.
  SecurityManager::setCurrentRole("o'role");
  // No such role exists, so empty models are right; a quote that broke the statement's text would
  // be a different failure.
  EXPECT_EQ(SecurityManager::rolePrivilegesModel()->rowCount(), 0);
  EXPECT_EQ(SecurityManager::userRolesModel()->rowCount(), 0);
}

TEST_F(SecurityManagerTest, MissingDatabaseFileIsAFailedAssertion) {
  // Setting the path does not open the file. SetUp released the store, so the me() call below is
  // what builds it and meets the missing file.
  SecurityManager::setDatabaseFile(_folder.filePath("missing.sqlite"));
  EXPECT_EQ(
      kilntest::assertionText([] { SecurityManager::me(); }),
      QStringLiteral("Database file '%1' does not exist").arg(_folder.filePath("missing.sqlite")));
}

}  // namespace
