/*
 * Keeps a role-based permission database in SQLite and answers access checks against it, while
 * feeding the table models of an administration view. Access checks and changes reach one shared
 * instance through me() and run their SQL on its single connection. The selected role and user are
 * shared state: setCurrentRole and setCurrentUser re-query the dependent lists, and dropped rows
 * become grants or memberships for that selection. A role has to be selected before drops are
 * accepted, and a user as well before teams are. SecurityStore forwards the config interface to
 * the same static functions.
 */
#include "SecurityManager.h"

#include "ProcessSingleton.h"

#include "config/ISecurityStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QtDebug>
#include <functional>

#include "config/InternalConfigManager.h"
#include "exception/EbzAssert.h"
#include "exception/MakeShared.h"
#include "util/SourcePath.h"
#include "util/Strings.h"
#include "zxquery.h"

// The resource copy of the initial database, compiled into this layer.
int qInitResources_securityResources();

namespace {

const QString securitySource = util::sourcePath(__FILE__);
const QString securityConnectionName = QStringLiteral("SecurityDB");
const QString securityDriver = QStringLiteral("QSQLITE");
// Stand for "nothing selected". They are also used as ordinary query values, so the dependent
// lists come out empty as long as no role or user has such a name, and the drop handlers compare
// against them to refuse a change.
const QString noRole = QStringLiteral("no_such_role");
const QString noUser = QStringLiteral("no_such_user");

// Registered at start-up too, as a resource collection of a program is.
const int securityResourcesRegistered = qInitResources_securityResources();

// The statement run with its values bound; its outcome is left to the caller.
QSqlQuery boundQuery(const QSqlDatabase& connection, const QString& statement,
                     const QVariantList& values) {
  QSqlQuery query(connection);
  // A statement that fails to prepare is not executed; the returned query then carries the prepare
  // error, so lastError() covers both failures. Values bind by position and must follow the order
  // of the question marks.
  if (query.prepare(statement)) {
    for (const QVariant& value : values) query.addBindValue(value);
    query.exec();
  }
  return query;
}

// The role as a text literal of the driver (quotes doubled): the table model takes a filter text.
QString roleFilter(const QSqlDatabase& connection, const QString& role) {
  // The field is typed as text so that the driver quotes it: the role o'neil becomes role =
  // 'o''neil'. Without this, a quote in a role name would end the literal early and break the
  // filter.
  QSqlField field(QStringLiteral("role"), QMetaType(QMetaType::QString));
  field.setValue(role);
  return QStringLiteral("role = %1").arg(connection.driver()->formatValue(field));
}

// Rows dragged out of the tables of users, teams and privileges carry their ids (column 0),
// one per line, under a type naming the table; only a list that takes that table accepts them.
QString dragType(const QString& table) {
  return QStringLiteral("application/x-kiln-security-%1").arg(table);
}

class DragTableModel : public QSqlTableModel {
 public:
  DragTableModel(const QSqlDatabase& connection, const QString& table)
      : QSqlTableModel(nullptr, connection), _type(dragType(table)) {}

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    const Qt::ItemFlags base = QSqlTableModel::flags(index);
    return index.isValid() ? base | Qt::ItemIsDragEnabled : base;
  }
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
  QStringList mimeTypes() const override { return {_type}; }
  QMimeData* mimeData(const QModelIndexList& indexes) const override {
    // A view passes one index per selected cell, so a row selected across three columns arrives
    // three times. Remembering the rows already seen puts each id into the list once, in the order
    // the rows first appear.
    QList<int> rows;
    QStringList ids;
    for (const QModelIndex& index : indexes) {
      if (!index.isValid() || rows.contains(index.row())) continue;
      rows.append(index.row());
      ids.append(index.sibling(index.row(), 0).data().toString());
    }
    auto* data = new QMimeData;
    data->setData(_type, ids.join(QLatin1Char('\n')).toUtf8());
    return data;
  }

 private:
  QString _type;
};

// A list that takes dropped rows of one table and hands their ids to a store change.
template <typename Base>
class DropModel : public Base {
 public:
  using Change = std::function<bool(const QVariantList& ids)>;
  // The first two arguments set up the drop side and the rest go to the base model's constructor,
  // which lets one template serve both the editable table model and the read-only query model.
  template <typename... Args>
  DropModel(const QString& table, Change change, Args&&... args)
      : Base(std::forward<Args>(args)...), _type(dragType(table)), _change(std::move(change)) {}

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    // The flag is added for an invalid index too. A view asks about that index when the pointer is
    // over empty space, so without it a list with no rows could never receive its first entry.
    return Base::flags(index) | Qt::ItemIsDropEnabled;
  }
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
  QStringList mimeTypes() const override { return {_type}; }
  bool canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                       const QModelIndex&) const override {
    return data && data->hasFormat(_type);
  }
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override {
    // The drop position is ignored, since the rows' order comes from the query and not from where
    // they land. The text "4\n\n7" gives the ids 4 and 7; an empty list counts as a refused drop
    // and does not reach the change function. Otherwise the result is whatever the change function
    // reports.
    if (!canDropMimeData(data, action, row, column, parent)) return false;
    QVariantList ids;
    for (const QString& id : QString::fromUtf8(data->data(_type)).split(QLatin1Char('\n')))
      if (!id.isEmpty()) ids.append(id.toInt());
    return !ids.isEmpty() && _change(ids);
  }

 private:
  QString _type;
  Change _change;
};

QString& chosenFile() {
  // A function-local static is built at first use, so the path can be set before the manager
  // exists and regardless of the order in which other statics are initialised. Empty means the
  // default location.
  static QString file;
  return file;
}

}  // namespace

// Runs while ProcessSingleton holds its lock, which is not recursive. Nothing called from here may
// use me() or run(), or the thread would deadlock on itself; the models are therefore built
// directly on _connection. The drop handlers do call me(), but they are only stored here and run
// later.
SecurityManager::SecurityManager()
    : _file(databaseFile()), _currentRole(noRole), _currentUser(noUser) {
  qInitResources_securityResources();
  exception::ebzAssert(QSqlDatabase::isDriverAvailable(securityDriver), securitySource, __LINE__,
                       QStringLiteral("SQL driver '%1' is not available").arg(securityDriver));
  // Checked before opening because SQLite by default creates an empty database for a missing file,
  // which would hide a wrong path until the first query found no tables.
  exception::ebzAssert(QFileInfo::exists(_file), securitySource, __LINE__,
                       QStringLiteral("Database file '%1' does not exist").arg(_file));
  _connection = QSqlDatabase::addDatabase(securityDriver, securityConnectionName);
  _connection.setDatabaseName(_file);
  if (!_connection.open()) qDebug() << "ERROR!!!" << _connection.lastError().text();
  _privilegeModel = tableModel(QStringLiteral("privileges"), QSqlTableModel::OnManualSubmit, 2);
  _roleModel = tableModel(QStringLiteral("v_roles"), QSqlTableModel::OnManualSubmit, 1);
  _userModel = tableModel(QStringLiteral("users"), QSqlTableModel::OnRowChange, 1);
  _teamModel = tableModel(QStringLiteral("teams"), QSqlTableModel::OnRowChange, 1);
  // Takes rows dragged from the privileges table. The filter starts with noRole, so the list is
  // empty until setCurrentRole replaces it.
  _rolePrivilegesModel = exception::makeShared<DropModel<QSqlTableModel>>(
      QStringLiteral("privileges"), &SecurityManager::grantPrivileges, nullptr, _connection);
  _rolePrivilegesModel->setTable(QStringLiteral("v_role_privileges"));
  _rolePrivilegesModel->setEditStrategy(QSqlTableModel::OnManualSubmit);
  _rolePrivilegesModel->setSort(2, Qt::AscendingOrder);
  _rolePrivilegesModel->setFilter(roleFilter(_connection, _currentRole));
  _rolePrivilegesModel->select();
  // These two lists have no query yet; setCurrentRole and setCurrentUser supply it. They are query
  // models, so their rows change only by a drop followed by a new query, not by editing in place.
  _userRolesModel = exception::makeShared<DropModel<QSqlQueryModel>>(
      QStringLiteral("users"), &SecurityManager::addRoleMembers);
  _userTeamsModel = exception::makeShared<DropModel<QSqlQueryModel>>(
      QStringLiteral("teams"), &SecurityManager::addMemberTeams);
}

std::shared_ptr<QSqlTableModel> SecurityManager::tableModel(const QString& table,
                                                            QSqlTableModel::EditStrategy strategy,
                                                            int sortColumn) {
  // The table name also decides the drag type, so it ties a source to its target: users can be
  // dropped on the role's members, teams on the member's teams and privileges on the role's
  // privileges. Rows of v_roles carry a type that none of the three drop lists accepts.
  auto model = exception::makeShared<DragTableModel>(_connection, table);
  model->setTable(table);
  model->setEditStrategy(strategy);
  model->setSort(sortColumn, Qt::AscendingOrder);
  // The sort column only takes effect when the rows are fetched, so select() has to come last.
  model->select();
  return model;
}

SecurityManager::~SecurityManager() {
  // The order matters: models hold queries on the connection, and Qt requires that no query or
  // QSqlDatabase copy is left when a connection is removed. The models go first, then the
  // connection is closed, and the member is overwritten with an empty handle because it is itself
  // such a copy.
  _userTeamsModel.reset();
  _userRolesModel.reset();
  _rolePrivilegesModel.reset();
  _teamModel.reset();
  _userModel.reset();
  _roleModel.reset();
  _privilegeModel.reset();
  _connection.close();
  _connection = QSqlDatabase();
  QSqlDatabase::removeDatabase(securityConnectionName);
}

std::shared_ptr<SecurityManager> SecurityManager::me() {
  return ProcessSingleton<SecurityManager>::get([] { return new SecurityManager; });
}

void SecurityManager::release() {
  ProcessSingleton<SecurityManager>::release();
}

namespace {

// Holds no state and no reference to the manager. Each call finds the instance through me(), so an
// installed store keeps working after release() and simply causes a new manager to be built.
class SecurityStore : public config::ISecurityStore {
 public:
  bool userHasAccess(const QString& privilege, const QString& level,
                     const QString& user) const override {
    return SecurityManager::userHasAccess(privilege, level, user);
  }
  bool userExists(const QString& user) const override { return SecurityManager::userExists(user); }
  void createUser(const QString& user) override { SecurityManager::createUser(user); }
  std::shared_ptr<QAbstractItemModel> model(Table table) const override {
    switch (table) {
      case Table::Roles:
        return SecurityManager::roleModel();
      case Table::Teams:
        return SecurityManager::teamModel();
      case Table::Users:
        return SecurityManager::userModel();
      case Table::Privileges:
        return SecurityManager::privilegeModel();
      case Table::RolePrivileges:
        return SecurityManager::rolePrivilegesModel();
      case Table::UserRoles:
        return SecurityManager::userRolesModel();
      case Table::UserTeams:
        return SecurityManager::userTeamsModel();
    }
    // Reached only for a value outside the enumerators handled above; callers then get a null
    // model.
    return nullptr;
  }
  void setCurrentRole(const QString& role) override { SecurityManager::setCurrentRole(role); }
  void setCurrentUser(const QString& user) override { SecurityManager::setCurrentUser(user); }
};

}  // namespace

void SecurityManager::installAsSecurityStore() {
  config::ISecurityStore::install(std::make_shared<SecurityStore>());
}

QString SecurityManager::databaseFile() {
  const QString& chosen = chosenFile();
  return chosen.isEmpty() ? QCoreApplication::applicationDirPath() +
                                QStringLiteral("/resources/data/securityLib.sqlite")
                          : chosen;
}

// The path is read once, when the manager is constructed. A change made while an instance is alive
// applies only after release() and the next me().
void SecurityManager::setDatabaseFile(const QString& path) {
  chosenFile() = path;
}

QSqlQuery SecurityManager::run(const QString& statement, const QVariantList& values) {
  QSqlQuery query = boundQuery(me()->_connection, statement, values);
  // A statement that could not be prepared ends up here as well as one that failed to execute, and
  // the message includes the SQL. On success the query stands before its first row, so callers
  // must call next() before reading a value.
  if (query.lastError().isValid())
    exception::ebzAssert(false, securitySource, __LINE__,
                         QStringLiteral("Security database error: %1\n\n%2")
                             .arg(query.lastError().text(), statement));
  return query;
}

SecurityManager::PrivilegeMap SecurityManager::getPrivilegeBySecurityLevel(
    const QString& statement, const QVariantList& values) {
  QSqlQuery query = run(statement, values);
  PrivilegeMap map;
  while (query.next()) {
    const auto text = [&query](const char* column) {
      return query.value(QString::fromLatin1(column)).toString();
    };
    // The level is the key, so rows with the same level overwrite each other. A user who holds a
    // privilege at one level through two roles gets one entry, describing the row read last. The
    // statement must return all six columns under the names used here.
    map.insert(text("privilege_level"),
               exception::makeShared<security::Privilege>(text("trackable"), text("privilege"),
                                                          text("privilege_level"), text("username"),
                                                          text("team"), text("role")));
  }
  return map;
}

SecurityManager::PrivilegeMap SecurityManager::privilegeForUser(const QString& privilege,
                                                                const QString& user) {
  // The user name is compared without regard to case, while the privilege must match exactly.
  return getPrivilegeBySecurityLevel(
      QStringLiteral("select username, team, role, trackable, privilege, privilege_level from "
                     "v_all_privileges where lower(username) = lower(?) and privilege = ?"),
      {user, privilege});
}

QStringList SecurityManager::getOrderedLevelNames() {
  // Strongest level first: userHasAccess relies on a smaller index meaning more power.
  QSqlQuery query = run(QStringLiteral("select name from privilege_levels order by power desc"));
  QStringList names;
  while (query.next()) names << query.value(0).toString();
  return names;
}

bool SecurityManager::userHasAccess(const QString& privilege, const QString& level,
                                    const QString& user) {
  // With security off every check passes before me() is reached, so no database is needed.
  if (!config::InternalConfigManager::supportsSecurity()) return true;
  const QStringList held = privilegeForUser(privilege, user).keys();
  if (held.contains(level)) return true;
  const std::shared_ptr<SecurityManager> self = me();
  // The order is read once and kept for the life of this manager; changed powers in the database
  // are seen only by a newly built one.
  if (!self->_orderedLevels) self->_orderedLevels = getOrderedLevelNames();
  const QStringList& ordered = *self->_orderedLevels;
  const qsizetype wanted = ordered.indexOf(level);
  // A level the database does not know is refused, unless the user holds exactly that level, which
  // was accepted above.
  if (wanted < 0) return false;
  for (const QString& name : held) {
    const qsizetype at = ordered.indexOf(name);
    // A stronger level includes the weaker ones. With the order high, mid, low, a user holding mid
    // and asking for low has at = 1 and wanted = 2 and passes; asking for high gives wanted = 0,
    // and no index is below that.
    if (at >= 0 && at < wanted) return true;
  }
  return false;
}

bool SecurityManager::userHasKilnAccess(const QString& privilege, const QString& user) {
  Q_UNUSED(privilege);
  struct Bits {
    quint32 mask;
    const char* name;
  };
  static const Bits names[] = {{1u << 0, "ZX_SECURITY_SUBMIT_JOB"},
                               {1u << 1, "ZX_SECURITY_SUBMIT_CALLBACK"},
                               {1u << 2, "ZX_SECURITY_SUBMIT_GLOBAL_CALLBACK"},
                               {1u << 3, "ZX_SECURITY_BUMP"},
                               {1u << 4, "ZX_SECURITY_KILL"},
                               {1u << 5, "ZX_SECURITY_REMOVE"},
                               {1u << 6, "ZX_SECURITY_MODIFY"},
                               {1u << 7, "ZX_SECURITY_PREEMPT"},
                               {1u << 8, "ZX_SECURITY_BLOCK"},
                               {1u << 9, "ZX_SECURITY_INTERRUPT"},
                               {1u << 10, "ZX_SECURITY_COMPLETE"},
                               {1u << 11, "ZX_SECURITY_UNBLOCK"},
                               {1u << 12, "ZX_SECURITY_SUSPEND"},
                               {1u << 13, "ZX_SECURITY_RESUME"},
                               {1u << 14, "ZX_SECURITY_RETRY"},
                               {1u << 15, "ZX_SECURITY_REQUEUE"},
                               {1u << 16, "ZX_SECURITY_MIGRATE"},
                               {1u << 17, "ZX_SECURITY_SHOVE"},
                               {1u << 18, "ZX_SECURITY_FAIL"},
                               {1u << 19, "ZX_SECURITY_RETIRE"},
                               {1u << 20, "ZX_SECURITY_RESET"},
                               {0x1FFFFFu, "ZX_SECURITY_ALL"},
                               {1u << 27, "ZX_SECURITY_LOCK_HOST"},
                               {1u << 28, "ZX_SECURITY_SUDO_ADMIN"},
                               {1u << 29, "ZX_SECURITY_IMPERSONATE"},
                               {1u << 30, "ZX_SECURITY_ADMIN"},
                               {0x81FFFF3u, "ZX_SECURITY_DEFAULT"},
                               {1u << 31, "ZX_SECURITY_UNDEFINED"},
                               {0xFFFFFFFFu, "ZX_SECURITY_FULL_ACCESS"}};
  ZxAccessList users;
  zxusers(users);
  const ZxString name = util::toZxString(user);
  for (int i = 0; i < users.length(); ++i) {
    const ZxAccess& access = *users.get(i);
    if (!(access.name() == name)) continue;
    const quint32 bits = static_cast<quint32>(access.access());
    qDebug() << bits;
    for (const Bits& entry : names)
      if (bits & entry.mask) qDebug() << entry.name;
  }
  return false;
}

bool SecurityManager::userExists(const QString& user) {
  if (!config::InternalConfigManager::supportsSecurity()) return true;
  // Unlike the privilege lookup, this comparison is exact in case. One row is enough, so the
  // result is whether the first next() succeeds.
  return run(QStringLiteral("select id from users where username = ?"), {user}).next();
}

void SecurityManager::createUser(const QString& user) {
  // The user row has to be inserted first, because the second statement looks up its id by name.
  // That statement makes the new user a member of team global with role user; if a name occurs
  // more than once, the lowest id is taken.
  run(QStringLiteral("insert into users (username) values (?)"), {user});
  run(QStringLiteral("insert into user_to_team_to_role (user, team, role) values ("
                     "(select id from users where username = ? order by id limit 1), "
                     "(select id from teams where name = 'global' order by id limit 1), "
                     "(select id from roles where name = 'user' order by id limit 1))"),
      {user});
}

std::shared_ptr<QSqlTableModel> SecurityManager::privilegeModel() {
  return me()->_privilegeModel;
}

std::shared_ptr<QSqlTableModel> SecurityManager::roleModel() {
  return me()->_roleModel;
}

std::shared_ptr<QSqlTableModel> SecurityManager::userModel() {
  return me()->_userModel;
}

std::shared_ptr<QSqlTableModel> SecurityManager::teamModel() {
  return me()->_teamModel;
}

// The same model object is returned until the manager is released, so a view attached once follows
// later changes of the selected role without being given a new model.
std::shared_ptr<QSqlTableModel> SecurityManager::rolePrivilegesModel() {
  return me()->_rolePrivilegesModel;
}

std::shared_ptr<QSqlQueryModel> SecurityManager::userRolesModel() {
  return me()->_userRolesModel;
}

std::shared_ptr<QSqlQueryModel> SecurityManager::userTeamsModel() {
  return me()->_userTeamsModel;
}

void SecurityManager::setCurrentRole(const QString& role) {
  const std::shared_ptr<SecurityManager> self = me();
  // Stored before the lists are refreshed because setCurrentUser, called at the end, reads it for
  // its query. That call also clears the user selection, since the user chosen under the previous
  // role need not be a member of this one.
  self->_currentRole = role;
  self->_rolePrivilegesModel->setFilter(roleFilter(self->_connection, role));
  self->_rolePrivilegesModel->select();
  self->_userRolesModel->setQuery(boundQuery(
      self->_connection,
      QStringLiteral("select distinct username from v_user_roles where role = ?"), {role}));
  setCurrentUser(noUser);
}

void SecurityManager::setCurrentUser(const QString& user) {
  const std::shared_ptr<SecurityManager> self = me();
  self->_currentUser = user;
  // Lists the teams in which the user has the current role, not all teams of the user, so the role
  // must be set first.
  self->_userTeamsModel->setQuery(boundQuery(
      self->_connection,
      QStringLiteral("select distinct team from v_user_roles where role = ? and username = ?"),
      {self->_currentRole, user}));
}

bool SecurityManager::addRoleMembers(const QVariantList& userIds) {
  const std::shared_ptr<SecurityManager> self = me();
  const QString role = self->_currentRole;
  if (role == noRole) return false;
  // Members are added through team global. A row that would violate a uniqueness constraint is
  // skipped by "insert or ignore", so dropping an existing member again is harmless and still
  // returns true.
  for (const QVariant& user : userIds)
    run(QStringLiteral("insert or ignore into user_to_team_to_role (user, team, role) values (?, "
                       "(select id from teams where name = 'global' order by id limit 1), "
                       "(select id from roles where name = ? order by id limit 1))"),
        {user, role});
  // Repeats the selection to refresh the member list. As a side effect the selected user is
  // cleared and the team list becomes empty.
  setCurrentRole(role);
  return true;
}

bool SecurityManager::addMemberTeams(const QVariantList& teamIds) {
  const std::shared_ptr<SecurityManager> self = me();
  const QString role = self->_currentRole;
  const QString user = self->_currentUser;
  // Both selections are needed, because the new rows combine them with each dropped team.
  if (role == noRole || user == noUser) return false;
  for (const QVariant& team : teamIds)
    run(QStringLiteral("insert or ignore into user_to_team_to_role (user, team, role) values ("
                       "(select id from users where username = ? order by id limit 1), ?, "
                       "(select id from roles where name = ? order by id limit 1))"),
        {user, team, role});
  // Refreshes only the team list; the selected role and user stay as they are, so several drops
  // can follow one another.
  setCurrentUser(user);
  return true;
}

bool SecurityManager::grantPrivileges(const QVariantList& privilegeIds) {
  const std::shared_ptr<SecurityManager> self = me();
  const QString role = self->_currentRole;
  if (role == noRole) return false;
  // New grants start at the weakest level: powers sort ascending here, so with 10, 20 and 30 the
  // level with 10 is chosen. This is the opposite end of the list getOrderedLevelNames returns,
  // and such a grant does not satisfy a check for a stronger level.
  for (const QVariant& privilege : privilegeIds)
    run(QStringLiteral("insert or ignore into role_privileges (role, trackable, privilege, "
                       "privilege_level) values ("
                       "(select id from roles where name = ? order by id limit 1), "
                       "(select id from trackables where name = 'KilnUI' order by id limit 1), ?, "
                       "(select id from privilege_levels order by power limit 1))"),
        {role, privilege});
  // The filter for the current role is still set, so fetching again is enough to show the new
  // rows.
  self->_rolePrivilegesModel->select();
  return true;
}
