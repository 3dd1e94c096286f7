/*
 * Lays out a security editor and connects its lists to the tables of the security store. The left
 * half holds the role choice, the assigned privileges and the membership lists, which accept
 * drops; the right half holds the lists of privileges, users and teams to drag from. The chosen
 * role and the current member are passed to the store as text, and the views then show whatever
 * the store's models hold. The form is built first, since attaching models needs the views.
 */
#include "ui/widget/SecurityWidget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListView>
#include <QSplitter>
#include <QVBoxLayout>

#include "config/ISecurityStore.h"
#include "config/InternalConfigManager.h"

namespace ui::widget {

namespace {

using Table = config::ISecurityStore::Table;

QGroupBox* groupBox(QWidget* parent, const char* name, const QString& title) {
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// Constructing a layout with a widget installs it there, so the owner must not have a layout yet.
template <typename Layout>
Layout* namedLayout(QWidget* owner, const char* name) {
  auto* layout = new Layout(owner);
  layout->setObjectName(QString::fromLatin1(name));
  return layout;
}

}  // namespace

SecurityWidget::SecurityWidget(QWidget* parent) : QWidget(parent) {
  buildForm();
  // Without security support the form stays as built: the views have no models and nothing is
  // connected.
  if (!config::InternalConfigManager::supportsSecurity()) return;
  const auto store = config::ISecurityStore::instance();
  // The order fixes the indexes used below: _models[0] is Roles, [4] is RolePrivileges, [5] is
  // UserRoles and [6] is UserTeams. Moving an entry would put a table into the wrong list.
  const Table tables[] = {Table::Roles,      Table::Teams,          Table::Users,
                          Table::Privileges, Table::RolePrivileges, Table::UserRoles,
                          Table::UserTeams};
  for (int i = 0; i < 7; ++i) _models[i] = store->model(tables[i]);
  // A view does not take ownership of its model, so the model must live as long as the view uses
  // it. A list shows a single column of its table, hence the column argument.
  const auto attach = [](QListView* view, const std::shared_ptr<QAbstractItemModel>& model,
                         int column) {
    view->setModel(model.get());
    view->setModelColumn(column);
  };
  _roleCombo->setModel(_models[0].get());
  _roleCombo->setModelColumn(1);
  attach(_teamsList, _models[1], 1);
  attach(_usersList, _models[2], 1);
  attach(_privilegesList, _models[3], 2);
  attach(_membershipUserList, _models[5], 0);
  attach(_membershipTeamList, _models[6], 0);
  attach(_assignedPrivilegesList, _models[4], 1);
  // Connected after the combo box has its model, so the selection made during setup does not reach
  // roleSelected. The call at the end of the constructor passes that first role on instead.
  connect(_roleCombo, &QComboBox::currentTextChanged, this, &SecurityWidget::roleSelected);
  // The selection model comes into being with setModel, so this must follow the attach calls.
  // Giving the list another model later would replace the selection model and lose this
  // connection.
  if (_membershipUserList->selectionModel())
    connect(_membershipUserList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &SecurityWidget::userSelected);
  store->setCurrentRole(_roleCombo->currentText());
}

void SecurityWidget::roleSelected(QString selectedRole) {
  config::ISecurityStore::instance()->setCurrentRole(selectedRole);
}

// When no row is current the index is invalid and its model is null, so the store receives an
// empty name. Otherwise it receives the text shown in the row.
void SecurityWidget::userSelected(QModelIndex current, QModelIndex previous) {
  static_cast<void>(previous);
  config::ISecurityStore::instance()->setCurrentUser(current.model() ? current.data().toString()
                                                                     : QString());
}

// The list belongs to its parent but is in no layout yet; the caller places it.
QListView* SecurityWidget::addList(QWidget* parent, const char* name) {
  auto* list = new QListView(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setFrameShape(QFrame::NoFrame);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return list;
}

// Creates widgets and layouts without touching the store, so it works with or without security
// support.
void SecurityWidget::buildForm() {
  setObjectName(QStringLiteral("SecurityWidget"));
  resize(1087, 813);
  auto* verticalLayout = namedLayout<QVBoxLayout>(this, "verticalLayout");
  verticalLayout->setSpacing(0);
  verticalLayout->setContentsMargins(0, 0, 0, 0);
  _mainWidget = groupBox(this, "mainWidget", QString());
  _mainWidget->setFlat(true);
  verticalLayout->addWidget(_mainWidget);
  auto* verticalLayout7 = namedLayout<QVBoxLayout>(_mainWidget, "verticalLayout_7");
  verticalLayout7->setSpacing(0);
  verticalLayout7->setContentsMargins(0, 0, 0, 0);
  // A widget created with the splitter as its parent becomes a pane by itself, in order of
  // creation. The left half must therefore be created before the right.
  _splitter = new QSplitter(Qt::Horizontal, _mainWidget);
  _splitter->setObjectName(QStringLiteral("splitter"));
  verticalLayout7->addWidget(_splitter);

  auto* left = new QWidget(_splitter);
  left->setObjectName(QStringLiteral("gridLayoutWidget"));
  auto* rolesGrid = namedLayout<QGridLayout>(left, "rolesGrid");
  rolesGrid->setContentsMargins(0, 0, 0, 0);
  auto* rolesGroup = groupBox(left, "rolesGroup", tr("Roles"));
  rolesGroup->setFlat(true);
  auto* gridLayout2 = namedLayout<QGridLayout>(rolesGroup, "gridLayout_2");
  _roleCombo = new QComboBox(rolesGroup);
  _roleCombo->setObjectName(QStringLiteral("roleCombo"));
  gridLayout2->addWidget(_roleCombo, 0, 0);
  rolesGrid->addWidget(rolesGroup, 0, 0);
  auto* assignedGroup = groupBox(left, "assignedPrivilegesGroup", tr("Assigned Privileges"));
  auto* assignedLayout = new QVBoxLayout(assignedGroup);
  _assignedPrivilegesList = addList(assignedGroup, "assignedPrivilegesList");
  assignedLayout->addWidget(_assignedPrivilegesList);
  rolesGrid->addWidget(assignedGroup, 1, 0);
  auto* membershipGroup = groupBox(left, "membershipGroup", tr("Membership"));
  auto* membershipLayout = new QHBoxLayout(membershipGroup);
  _membershipUserList = addList(membershipGroup, "membershipUserList");
  _membershipTeamList = addList(membershipGroup, "membershipTeamList");
  membershipLayout->addWidget(_membershipUserList);
  membershipLayout->addWidget(_membershipTeamList);
  // Membership sits beside the assigned privileges in row 1, with the roles above the latter in
  // row 0.
  rolesGrid->addWidget(membershipGroup, 1, 1);

  auto* right = new QWidget(_splitter);
  right->setObjectName(QStringLiteral("verticalLayoutWidget"));
  auto* available = namedLayout<QVBoxLayout>(right, "availableItemsLayout");
  available->setContentsMargins(0, 0, 0, 0);
  // Makes a titled box with a list that can be dragged from but not dropped on, and appends it to
  // the right half. The order of the calls is therefore the order from top to bottom.
  const auto availableList = [&](const char* group, const QString& title, const char* name) {
    auto* box = groupBox(right, group, title);
    auto* layout = new QVBoxLayout(box);
    QListView* list = addList(box, name);
    list->setDragDropMode(QAbstractItemView::DragOnly);
    list->setDragEnabled(true);
    layout->addWidget(list);
    available->addWidget(box);
    return list;
  };
  _privilegesList = availableList("privilegesGroup", tr("Privileges"), "privilegesList");
  _usersList = availableList("usersGroup", tr("Users"), "usersList");
  _teamsList = availableList("teamsGroup", tr("Teams"), "teamsList");

  // These lists take drops but start no drags. The view hands a drop to its model, which decides
  // what to do with the data. Extended selection lets several members be chosen together.
  for (QListView* list : {_membershipUserList, _membershipTeamList}) {
    list->setAcceptDrops(true);
    list->setDragDropMode(QAbstractItemView::DropOnly);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
  }
  // Takes drops like the membership lists, but keeps the default of one selected item.
  _assignedPrivilegesList->setDragDropMode(QAbstractItemView::DropOnly);
}

}  // namespace ui::widget
