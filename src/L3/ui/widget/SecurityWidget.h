#pragma once

#include <QModelIndex>
#include <QString>
#include <QWidget>
#include <memory>

class QAbstractItemModel;
class QComboBox;
class QGroupBox;
class QListView;
class QSplitter;

namespace ui::widget {

// The roles of the security store with their members and assigned privileges, beside the
// available privileges, users and teams; empty, and silent towards the store, while security is
// off. The lists follow the store's current role and user.
//
// Drag from the right pane, drop on the left: the store's models decide, in one place, what a
// drop changes. Users dropped on the members join the current role (in the team "global");
// teams dropped on the member's teams put the current member in those teams for the current
// role; privileges dropped on the assigned privileges grant them to the current role at the
// least powerful level. Anything else dropped there is refused.
class SecurityWidget : public QWidget {
  Q_OBJECT

 public:
  explicit SecurityWidget(QWidget* parent = nullptr);

  QComboBox* roleCombo() const { return _roleCombo; }
  QListView* assignedPrivilegesList() const { return _assignedPrivilegesList; }
  QListView* membershipUserList() const { return _membershipUserList; }
  QListView* membershipTeamList() const { return _membershipTeamList; }
  QListView* privilegesList() const { return _privilegesList; }
  QListView* usersList() const { return _usersList; }
  QListView* teamsList() const { return _teamsList; }

 public slots:
  void roleSelected(QString selectedRole);
  void userSelected(QModelIndex current, QModelIndex previous);

 private:
  void buildForm();
  QListView* addList(QWidget* parent, const char* name);

  QGroupBox* _mainWidget = nullptr;
  QSplitter* _splitter = nullptr;
  QComboBox* _roleCombo = nullptr;
  QListView* _assignedPrivilegesList = nullptr;
  QListView* _membershipUserList = nullptr;
  QListView* _membershipTeamList = nullptr;
  QListView* _privilegesList = nullptr;
  QListView* _usersList = nullptr;
  QListView* _teamsList = nullptr;
  // Roles, teams, users, privileges, role privileges, user roles, user teams.
  std::shared_ptr<QAbstractItemModel> _models[7];
};

}  // namespace ui::widget
