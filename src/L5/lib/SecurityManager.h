#pragma once

#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlTableModel>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>

#include "security/Privilege.h"

// The application's role-based access rules over the SQLite security database beside the
// program: which user holds which privilege at which level, through team memberships and
// roles. While security is off (config::InternalConfigManager::supportsSecurity()), every
// access question is answered yes and every user is known. Used on the thread that first
// called me().
class SecurityManager {
 public:
  using PrivilegeMap = QMap<QString, std::shared_ptr<security::Privilege>>;

  ~SecurityManager();
  SecurityManager(const SecurityManager&) = delete;
  SecurityManager& operator=(const SecurityManager&) = delete;

  static std::shared_ptr<SecurityManager> me();
  // Drops the process's reference (the application's end does it); the next me() opens anew.
  static void release();
  // Makes this the security store the lower layers ask (config::ISecurityStore).
  static void installAsSecurityStore();
  // The database file: "resources/data/securityLib.sqlite" in the program's folder unless set
  // (tests); read when the instance is made.
  static QString databaseFile();
  static void setDatabaseFile(const QString& path);

  // Runs a statement with its values bound and maps each row's level name to the row.
  static PrivilegeMap getPrivilegeBySecurityLevel(const QString& statement,
                                                  const QVariantList& values = {});
  // The user (any letter case) holding the privilege key, by level.
  static PrivilegeMap privilegeForUser(const QString& privilege, const QString& user);
  // Most powerful first.
  static QStringList getOrderedLevelNames();
  // Whether the user holds the privilege at the level or a more powerful one.
  static bool userHasAccess(const QString& privilege, const QString& level, const QString& user);
  // Writes the farm's permission bits of the user to the debug output; always false. Asks the
  // farm on the calling thread (up to the client time-out).
  static bool userHasKilnAccess(const QString& privilege, const QString& user);
  // Matches the name exactly.
  static bool userExists(const QString& user);
  // Adds the user in the team "global" with the role "user", which grants nothing.
  static void createUser(const QString& user);

  static std::shared_ptr<QSqlTableModel> privilegeModel();
  static std::shared_ptr<QSqlTableModel> roleModel();
  static std::shared_ptr<QSqlTableModel> userModel();
  static std::shared_ptr<QSqlTableModel> teamModel();
  static std::shared_ptr<QSqlTableModel> rolePrivilegesModel();
  static std::shared_ptr<QSqlQueryModel> userRolesModel();
  static std::shared_ptr<QSqlQueryModel> userTeamsModel();
  // The role the role-dependent models show; resets the current user.
  static void setCurrentRole(const QString& role);
  static void setCurrentUser(const QString& user);
  // What a drop on the panel's lists changes (the ids of dragged rows of users, teams and
  // privileges): the users join the current role in the team "global"; the current user joins
  // the teams in the current role; the current role is granted the privileges on the
  // application at the least powerful level. Nothing without a current role (and user), and
  // what is held already stays as it is. The lists show the change at once.
  static bool addRoleMembers(const QVariantList& userIds);
  static bool addMemberTeams(const QVariantList& teamIds);
  static bool grantPrivileges(const QVariantList& privilegeIds);

 private:
  SecurityManager();
  // Runs a statement with its values bound; a failed one is a failed assertion with the
  // database's error and the statement.
  static QSqlQuery run(const QString& statement, const QVariantList& values = {});
  std::shared_ptr<QSqlTableModel> tableModel(const QString& table,
                                             QSqlTableModel::EditStrategy strategy, int sortColumn);

  QSqlDatabase _connection;
  QString _file;
  QString _currentRole;
  QString _currentUser;
  // Read at the first access question that needs them.
  std::optional<QStringList> _orderedLevels;
  std::shared_ptr<QSqlTableModel> _privilegeModel;
  std::shared_ptr<QSqlTableModel> _roleModel;
  std::shared_ptr<QSqlTableModel> _userModel;
  std::shared_ptr<QSqlTableModel> _teamModel;
  std::shared_ptr<QSqlTableModel> _rolePrivilegesModel;
  std::shared_ptr<QSqlQueryModel> _userRolesModel;
  std::shared_ptr<QSqlQueryModel> _userTeamsModel;
};
