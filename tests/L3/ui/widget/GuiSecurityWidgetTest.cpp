// The security panel's form, and that with security off it stays empty and asks the security
// store nothing. With security on it is tested over the real store (tests/L5).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QListView>
#include <QSplitter>

#include "config/ISecurityStore.h"
#include "config/InternalConfigManager.h"
#include "ui/widget/SecurityWidget.h"

namespace {

using ui::widget::SecurityWidget;

// Counts every question about the panel's tables and current role or user.
class CountingStore : public config::ISecurityStore {
 public:
  // These three answers are not counted, so the zero expected below says nothing about them.
  bool userHasAccess(const QString&, const QString&, const QString&) const override { return true; }
  bool userExists(const QString&) const override { return true; }
  void createUser(const QString&) override {}
  std::shared_ptr<QAbstractItemModel> model(Table) const override {
    // The counter can change inside a const method because it is static and so not part of the
    // object.
    ++calls;
    return nullptr;
  }
  void setCurrentRole(const QString&) override { ++calls; }
  void setCurrentUser(const QString&) override { ++calls; }
  // Being static, the count can be read after the store has been handed to install, but it
  // outlives each store, so a test must reset it first.
  static inline int calls = 0;
};

TEST(GuiSecurityWidget, SecurityOffLeavesThePanelEmptyAndTheStoreUntouched) {
  // The rest holds only with security off. Stopping here, before install, also leaves no counting
  // store behind.
  ASSERT_FALSE(config::InternalConfigManager::supportsSecurity());
  CountingStore::calls = 0;
  // The store goes in before the panel exists, so questions asked during construction are counted
  // too.
  config::ISecurityStore::install(std::make_shared<CountingStore>());
  {
    // The inner scope destroys the panel before the count is read, so calls made during its
    // destruction would also show.
    SecurityWidget panel;
    EXPECT_EQ(panel.roleCombo()->count(), 0);
    // A list passes either with no model at all or with one that has no rows.
    for (QListView* list : panel.findChildren<QListView*>()) {
      EXPECT_TRUE(list->model() == nullptr || list->model()->rowCount() == 0)
          << list->objectName().toStdString();
    }
    // The first item added to an empty combo box becomes current and emits currentIndexChanged, so
    // a connected handler would reach the store here.
    panel.roleCombo()->addItem("admin");  // a change the panel is not wired to
  }
  EXPECT_EQ(CountingStore::calls, 0);
  // Removes the counting store so that later tests in the same process do not run against it.
  config::ISecurityStore::install(nullptr);
}

TEST(GuiSecurityWidget, Form) {
  SecurityWidget panel;
  EXPECT_EQ(panel.objectName(), "SecurityWidget");
  EXPECT_EQ(panel.size(), QSize(1087, 813));
  auto* main = panel.findChild<QGroupBox*>("mainWidget");
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->isFlat());
  EXPECT_TRUE(main->title().isEmpty());
  auto* splitter = panel.findChild<QSplitter*>("splitter");
  ASSERT_NE(splitter, nullptr);
  EXPECT_EQ(splitter->orientation(), Qt::Horizontal);
  // The count must be right before the panes are fetched, since widget returns null for an index
  // out of range.
  ASSERT_EQ(splitter->count(), 2);
  EXPECT_EQ(splitter->widget(0)->objectName(), "gridLayoutWidget");
  EXPECT_EQ(splitter->widget(1)->objectName(), "verticalLayoutWidget");
  for (const char* name :
       {"verticalLayout", "verticalLayout_7", "rolesGrid", "gridLayout_2", "availableItemsLayout"})
    EXPECT_NE(panel.findChild<QLayout*>(name), nullptr) << name;
  const std::pair<const char*, const char*> groups[] = {
      {"rolesGroup", "Roles"},           {"assignedPrivilegesGroup", "Assigned Privileges"},
      {"membershipGroup", "Membership"}, {"privilegesGroup", "Privileges"},
      {"usersGroup", "Users"},           {"teamsGroup", "Teams"}};
  for (const auto& [name, title] : groups) {
    auto* group = panel.findChild<QGroupBox*>(name);
    ASSERT_NE(group, nullptr) << name;
    EXPECT_EQ(group->title(), title);
  }
  EXPECT_EQ(panel.roleCombo()->objectName(), "roleCombo");
  struct List {
    QListView* list;
    const char* name;
    QAbstractItemView::DragDropMode mode;
  };
  // The lists on offer can only be dragged from and the assigned ones only dropped on, so items
  // move in one direction.
  const List lists[] = {
      {panel.assignedPrivilegesList(), "assignedPrivilegesList", QAbstractItemView::DropOnly},
      {panel.membershipUserList(), "membershipUserList", QAbstractItemView::DropOnly},
      {panel.membershipTeamList(), "membershipTeamList", QAbstractItemView::DropOnly},
      {panel.privilegesList(), "privilegesList", QAbstractItemView::DragOnly},
      {panel.usersList(), "usersList", QAbstractItemView::DragOnly},
      {panel.teamsList(), "teamsList", QAbstractItemView::DragOnly},
  };
  for (const List& l : lists) {
    // Adds the list's name to any failure in this pass, since the checks below are the same for
    // each list.
    SCOPED_TRACE(l.name);
    EXPECT_EQ(l.list->objectName(), l.name);
    EXPECT_EQ(l.list->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(l.list->dragDropMode(), l.mode);
    EXPECT_EQ(l.list->editTriggers(), QAbstractItemView::NoEditTriggers);
  }
  // Extended selection lets several members be picked at once with Ctrl or Shift.
  for (QListView* list : {panel.membershipUserList(), panel.membershipTeamList()}) {
    EXPECT_TRUE(list->acceptDrops());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  }
}

}  // namespace
