// The administration panel's access templates in the real central store, applied to users of the
// simulated farm: made from a user, applied with exactly its bits, removed after the question,
// and refused (and said so) to an ordinary database role or a user outside the farm's
// administrators.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>
#include <map>

#include "FakePrompter.h"
#include "KilnFarmTest.h"
#include "PreferenceStoreTestEnv.h"
#include "QtPrinters.h"
#include "SelectNamedRows.h"
#include "ZxAccess.h"
#include "model/DataModelManager.h"
#include "model/UserModel.h"
#include "ui/widget/AdministrationWidget.h"
#include "util/Username.h"
#include "zxquery.h"

namespace {

using ui::widget::AdministrationWidget;

// Two separate bits whose union, 1073741840, is still a positive int, so it can be compared as a
// number and as the decimal text read back from the database.
constexpr int adminBit = 0x40000000;
constexpr int killBit = 0x10;

// Gives each test a farm with the users admin, ann, bob and cy, a running preference store and a
// scripted prompter in place of real dialogs. The tests drive the panel's own buttons and menu,
// then check the farm and the database table directly.
class PgAdministrationTemplates : public kilntest::FarmTest {
 protected:
  void SetUp() override {
    FarmTest::SetUp();
    KILN_REQUIRE_POSTGRES();
    kilntest::startPreferenceStore();
    me = ZxClient::currentuser().value();
    // The person running the tests needs administrator rights on the farm for permission changes
    // to be accepted; the last test takes them away again.
    farm->setAdmin(me, true);
    farm->setPermissions("admin", adminBit | killBit);
    // These starting bits lie outside the template's, so a test can tell replaced permissions from
    // merged ones.
    farm->setPermissions("ann", 0x1);
    farm->setPermissions("bob", 0x100);
    farm->setPermissions("cy", 0x1);
    // Panels read the users from this shared model, so it is refreshed after the farm's
    // permissions are set and before a test builds a panel.
    model::DataModelManager::userModel()->update();
  }
  // Undoes SetUp in reverse: the preference manager goes first, the farm last.
  void TearDown() override {
    PreferenceManager::release();
    FarmTest::TearDown();
  }

  static void select(const AdministrationWidget& panel, const QStringList& names) {
    kilntest::selectNamedRows(panel.form().userTree, names);
  }

  // The user tree's menu entry, with the name typed.
  void createTemplate(const AdministrationWidget& panel, const QString& name) {
    // The answer has to be queued before the trigger, because the name is asked for while
    // trigger() is still running.
    prompter.texts = {name};
    panel.userTreeMenu()->actions().first()->trigger();
  }

  // Reads the table directly, past the code under test. A row comes back as "name|access", for
  // example "artists|1", and an empty table as an empty string.
  static QString templateRows() {
    return kilntest::PostgresCluster::get()->query(
        "select name, access from prefs.access_templates order by name");
  }

  std::string me;
  FakePrompter prompter;
  // Refers to prompter and so must be declared after it: members are built in this order and
  // destroyed in reverse, which keeps the prompter alive as long as it is in use.
  ui::dialog::ScopedPrompter scopedPrompter{prompter};
};

TEST_F(PgAdministrationTemplates, MadeFromAUserAppliedWithExactlyItsBitsAndRemoved) {
  AdministrationWidget panel;
  QComboBox* combo = panel.form().userAccessTemplateCombo;
  EXPECT_EQ(combo->count(), 0);
  EXPECT_FALSE(panel.form().userAccessApplyTemplateButton->isEnabled());

  select(panel, {"admin"});
  // The same name twice must leave one template, in the combo box as well as in the table.
  createTemplate(panel, "T");
  createTemplate(panel, "T");
  ASSERT_EQ(combo->count(), 1);
  EXPECT_EQ(combo->itemText(0), "T");
  EXPECT_EQ(combo->itemData(0).toInt(), adminBit | killBit);
  EXPECT_EQ(templateRows(), QString("T|%1").arg(adminBit | killBit));
  EXPECT_TRUE(panel.form().userAccessApplyTemplateButton->isEnabled());
  EXPECT_TRUE(panel.form().removeAccessTemplateButton->isEnabled());

  // Applying replaces the permissions: ann's 0x1 and bob's 0x100 are gone afterwards. Merging
  // would leave ann with 0x40000011 instead of 0x40000010. cy is not selected and keeps 0x1.
  select(panel, {"ann", "bob"});
  panel.form().userAccessApplyTemplateButton->click();
  const std::map<std::string, int> after = userWords();
  EXPECT_EQ(after.at("ann"), adminBit | killBit);
  EXPECT_EQ(after.at("bob"), adminBit | killBit);
  EXPECT_EQ(after.at("cy"), 0x1);
  EXPECT_EQ(farm->permissionChanges().back().method, "set");

  // The first click is answered with Cancel and the second with Yes, so the template must outlive
  // the first question for the second to be asked at all.
  prompter.answers = {QMessageBox::Cancel, QMessageBox::Yes};
  for (int i = 0; i < 2; ++i) panel.form().removeAccessTemplateButton->click();
  // The first two entries are the name prompts of the two createTemplate calls, hence mid(2).
  EXPECT_EQ(prompter.asked.mid(2),
            QStringList(2,
                        "warningQuestion|Delete access template?|Are you sure you want to "
                        "delete 'T'?"));
  EXPECT_EQ(templateRows(), "");
  EXPECT_EQ(combo->count(), 0);
  EXPECT_FALSE(panel.form().userAccessApplyTemplateButton->isEnabled());
  EXPECT_FALSE(panel.form().removeAccessTemplateButton->isEnabled());
}

TEST_F(PgAdministrationTemplates, WithoutCentralPreferencesThereAreNoneAndNothingIsStored) {
  // Stored while central preferences are still on, so the empty combo box below is due to the
  // switch and not to an empty table.
  ASSERT_TRUE(PreferenceManager::addAccessTemplate({"artists", 0x1}));
  // Must precede the panel, which fills its templates while it is built.
  config::InternalConfigManager::overrideSupportsCentralizedPreferences(false);
  AdministrationWidget panel;
  EXPECT_EQ(panel.form().userAccessTemplateCombo->count(), 0);
  EXPECT_FALSE(panel.form().userAccessApplyTemplateButton->isEnabled());
  EXPECT_FALSE(panel.form().removeAccessTemplateButton->isEnabled());
  select(panel, {"admin"});
  ASSERT_EQ(panel.userTreeMenu()->actions().size(), 1);
  EXPECT_EQ(panel.userTreeMenu()->actions().first()->text(), "Create Access Template from user");
  createTemplate(panel, "T");
  // The menu entry still asks for a name, but the typed "T" reaches no table and no further
  // message appears.
  EXPECT_EQ(prompter.asked, QStringList{"getText|Access Template Name|Access Template Name"});
  EXPECT_EQ(templateRows(), "artists|1");
  // Apply without a template, were it called: nothing is sent, no permission is lost.
  select(panel, {"ann"});
  // Called directly because click() does nothing on a disabled button.
  panel.applyUserAccessTemplate();
  EXPECT_TRUE(farm->permissionChanges().empty());
  EXPECT_EQ(userWords().at("ann"), 0x1);
}

TEST_F(PgAdministrationTemplates, AnOrdinaryDatabaseRoleIsRefusedTheWriteAndTold) {
  // Written before the change of role, while the connection may still write.
  ASSERT_TRUE(PreferenceManager::addAccessTemplate({"artists", 0x1}));
  kilntest::PreferenceDatabase::useDatabaseAs(util::username());
  // Drops the open connection; the next use connects with the role set above. Without this the
  // panel would go on writing with the earlier role's rights.
  PreferenceManager::release();
  AdministrationWidget panel;
  ASSERT_EQ(panel.form().userAccessTemplateCombo->count(), 1) << "everybody reads them";

  select(panel, {"admin"});
  createTemplate(panel, "T");
  // The name prompt comes first, so the refusal is the last entry.
  EXPECT_EQ(prompter.asked.last(),
            "warning|Not stored|The central preferences refused to store the access template.");
  EXPECT_EQ(templateRows(), "artists|1");
}

TEST_F(PgAdministrationTemplates, OutsideTheFarmsAdministratorsApplyIsRefusedAndTold) {
  ASSERT_TRUE(PreferenceManager::addAccessTemplate({"T", adminBit}));
  AdministrationWidget panel;
  // Rights are withdrawn after the panel is built: its buttons still work, and the refusal has to
  // come from the farm.
  farm->setAdmin(me, false);
  const std::map<std::string, int> before = userWords();
  select(panel, {"ann", "bob"});
  panel.form().userAccessApplyTemplateButton->click();
  prompter.texts = {QString("newbie")};
  panel.form().addUserButton->click();
  // Two clicks give two warnings, although the first click concerned two users.
  EXPECT_EQ(prompter.asked.count("warning|User Permissions|The supervisor refused the change"), 2);
  EXPECT_EQ(userWords(), before);
  // The refused "newbie" must not appear in the model either; it still holds the four users of
  // SetUp.
  EXPECT_EQ(model::DataModelManager::userModel()->rowCount(), 4);
}

}  // namespace
