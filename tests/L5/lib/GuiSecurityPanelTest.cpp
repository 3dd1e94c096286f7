// The security panel over the security store and a copy of the shipped SQLite seed: the lists
// follow the chosen role and member, and drops from the right pane change the store.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QMimeData>
#include <memory>

#include "SecuritySeedTestEnv.h"
#include "config/ISecurityStore.h"
#include "config/InternalConfigManager.h"
#include "lib/SecurityManager.h"
#include "ui/widget/SecurityWidget.h"

namespace {

using ui::widget::SecurityWidget;

// Each test gets a fresh panel over a freshly prepared store, so a drop made in one test cannot
// change the lists another expects.
class GuiSecurityPanel : public kilntest::SecuritySeedTest {
 protected:
  void SetUp() override {
    SecuritySeedTest::SetUp();
    // The store is installed before the panel is built, since the panel already shows the first
    // role's data without any further call.
    SecurityManager::installAsSecurityStore();
    _panel = std::make_unique<SecurityWidget>();
  }
  void TearDown() override {
    // The panel goes first, while the store it shows is still installed; only then is the store
    // uninstalled and the base allowed to clean up.
    _panel.reset();
    config::ISecurityStore::install(nullptr);
    SecuritySeedTest::TearDown();
  }

  // The texts a list shows, in its column.
  static QStringList shown(const QListView* list) {
    // Texts are read through the view's own model column, so the result is what a person would see
    // even if the model has further columns.
    QStringList texts;
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row)
      texts << model->index(row, list->modelColumn()).data().toString();
    return texts;
  }
  static QStringList shown(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    return texts;
  }
  // A missing name gives row -1 and a failed assertion. That assertion ends only this helper, so
  // the calling test runs on with the member unchanged.
  void chooseMember(const QString& name) {
    QListView* members = _panel->membershipUserList();
    const int row = static_cast<int>(shown(members).indexOf(name));
    ASSERT_GE(row, 0) << name.toStdString();
    // Making the row current through the selection model sends the same change signal as a click
    // in the list, and the panel's team list follows from that.
    members->selectionModel()->setCurrentIndex(members->model()->index(row, 0),
                                               QItemSelectionModel::ClearAndSelect);
  }
  // Drags the rows of a right-pane list showing these texts and drops them on a left-pane list.
  bool drop(QListView* from, const QStringList& texts, QListView* onto) {
    // The source rows are looked up by shown text, so every text must be in the list. The result
    // is false when the target refuses the data, either at the check or at the drop itself.
    QModelIndexList rows;
    const QStringList all = shown(from);
    for (const QString& text : texts)
      rows << from->model()->index(static_cast<int>(all.indexOf(text)), from->modelColumn());
    for (const QModelIndex& index : rows)
      EXPECT_TRUE(from->model()->flags(index) & Qt::ItemIsDragEnabled);
    // The model hands over a new data object that the caller must delete; the target only reads it
    // during the drop.
    std::unique_ptr<QMimeData> data(from->model()->mimeData(rows));
    // Row and column -1 with an invalid parent mean a drop on the list as a whole and not on or
    // between items. The check comes before the drop, as a view does it.
    if (!onto->model()->canDropMimeData(data.get(), Qt::CopyAction, -1, -1, {})) return false;
    return onto->model()->dropMimeData(data.get(), Qt::CopyAction, -1, -1, {});
  }

  // Held by pointer so that SetUp can build it after the store is installed and TearDown can
  // destroy it before the store goes.
  std::unique_ptr<SecurityWidget> _panel;
};

TEST_F(GuiSecurityPanel, ListsShowTheStoreAndTheFirstRoleAtOnce) {
  // "admin" comes first and is therefore the current role, which is why the membership and
  // privilege lists below show its data.
  EXPECT_EQ(shown(_panel->roleCombo()), QStringList({"admin", "artist", "user", "wrangler"}));
  EXPECT_EQ(shown(_panel->teamsList()), QStringList({"compositing", "global", "lighting"}));
  EXPECT_EQ(shown(_panel->usersList()), QStringList({"admin", "artist", "wrangler"}));
  EXPECT_EQ(_panel->privilegesList()->model()->rowCount(), 26);
  EXPECT_TRUE(shown(_panel->privilegesList()).contains("Submit Job")) << "the privilege's name";
  EXPECT_EQ(shown(_panel->membershipUserList()), QStringList({"admin"}));
  // Assigned privileges are shown by key, while the right pane shows names such as "Submit Job".
  EXPECT_EQ(shown(_panel->assignedPrivilegesList()), QStringList({"KILN_ADMIN"}));
  // Teams belong to a chosen member, and none is chosen yet.
  EXPECT_TRUE(shown(_panel->membershipTeamList()).isEmpty());
}

TEST_F(GuiSecurityPanel, ChoosingARoleAndThenAMemberChangesTheLists) {
  _panel->roleCombo()->setCurrentText("artist");
  EXPECT_EQ(shown(_panel->membershipUserList()), QStringList({"artist"}));
  EXPECT_EQ(shown(_panel->assignedPrivilegesList()),
            QStringList({"KILN_SUBMIT_JOB", "KILNUI_VIEW_JOB_LIST"}));
  chooseMember("artist");
  EXPECT_EQ(shown(_panel->membershipTeamList()), QStringList({"lighting"}));
  // The member chosen under the old role must not carry over: the team list is empty until a
  // member of the new role is chosen.
  _panel->roleCombo()->setCurrentText("wrangler");
  EXPECT_EQ(shown(_panel->membershipUserList()), QStringList({"wrangler"}));
  EXPECT_TRUE(shown(_panel->membershipTeamList()).isEmpty()) << "the member was reset";
  // Two invalid indexes stand for a selection that has been lost; the slot has to accept them and
  // leave the team list empty.
  _panel->userSelected(QModelIndex(), QModelIndex());
  EXPECT_TRUE(shown(_panel->membershipTeamList()).isEmpty());
}

TEST_F(GuiSecurityPanel, DropsAddMembersTeamsAndPrivilegesToTheCurrentRole) {
  _panel->roleCombo()->setCurrentText("artist");
  // One of the two users is already a member: artist plus wrangler and artist gives two members,
  // not three.
  ASSERT_TRUE(drop(_panel->usersList(), {"wrangler", "artist"}, _panel->membershipUserList()));
  QStringList members = shown(_panel->membershipUserList());
  // The order after a drop is not part of the expectation, so the names are sorted before
  // comparing.
  std::sort(members.begin(), members.end());
  EXPECT_EQ(members, QStringList({"artist", "wrangler"})) << "a member already held stays once";
  chooseMember("wrangler");
  // The new member shows "global" before any team is dropped, so the drop below has to add to that
  // team and not replace it.
  EXPECT_EQ(shown(_panel->membershipTeamList()), QStringList({"global"}));
  ASSERT_TRUE(drop(_panel->teamsList(), {"compositing"}, _panel->membershipTeamList()));
  QStringList teams = shown(_panel->membershipTeamList());
  std::sort(teams.begin(), teams.end());
  EXPECT_EQ(teams, QStringList({"compositing", "global"}));
  // The row is dragged by its name, "Lock Host", but arrives in the role's list as the key
  // KILN_LOCK_HOST.
  ASSERT_TRUE(drop(_panel->privilegesList(), {"Lock Host"}, _panel->assignedPrivilegesList()));
  EXPECT_TRUE(shown(_panel->assignedPrivilegesList()).contains("KILN_LOCK_HOST"));
  // Granted at the least powerful level, and now held through the role.
  EXPECT_TRUE(SecurityManager::userHasAccess("KILN_LOCK_HOST", "Basic", "artist"));
  EXPECT_FALSE(SecurityManager::userHasAccess("KILN_LOCK_HOST", "Advanced", "artist"));
}

TEST_F(GuiSecurityPanel, DropsOfTheWrongKindOrWithoutAMemberAreRefused) {
  _panel->roleCombo()->setCurrentText("artist");
  // Each target takes one kind of data: users, teams or privileges. The first three drops offer
  // the wrong kind.
  EXPECT_FALSE(drop(_panel->usersList(), {"wrangler"}, _panel->membershipTeamList()));
  EXPECT_FALSE(drop(_panel->teamsList(), {"global"}, _panel->membershipUserList()));
  EXPECT_FALSE(drop(_panel->usersList(), {"admin"}, _panel->assignedPrivilegesList()));
  // Here the kind is right, but a team needs a member to be attached to.
  EXPECT_FALSE(drop(_panel->teamsList(), {"global"}, _panel->membershipTeamList()))
      << "no member chosen";
  // The refused drops left the role as it was: one member and its two privileges.
  EXPECT_EQ(shown(_panel->membershipUserList()), QStringList({"artist"}));
  EXPECT_EQ(shown(_panel->assignedPrivilegesList()).size(), 2);
}

}  // namespace
