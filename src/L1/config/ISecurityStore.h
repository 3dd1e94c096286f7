#pragma once

#include <QString>
#include <memory>

class QAbstractItemModel;

namespace config {

// The role and privilege store as the lower layers see it. The process installs the store in
// use; until then (and whenever security is not in use) every check passes and every user
// exists. Privilege checks only shape what the user is shown.
class ISecurityStore {
 public:
  virtual ~ISecurityStore() = default;

  virtual bool userHasAccess(const QString& privilege, const QString& level,
                             const QString& user) const = 0;
  virtual bool userExists(const QString& user) const = 0;
  virtual void createUser(const QString& user) = 0;

  // The store's tables as the security panel shows them; null where the store has none.
  enum class Table { Roles, Teams, Users, Privileges, RolePrivileges, UserRoles, UserTeams };
  virtual std::shared_ptr<QAbstractItemModel> model(Table table) const;
  // The role, and the user within it, that the role-dependent tables show.
  virtual void setCurrentRole(const QString& role);
  virtual void setCurrentUser(const QString& user);

  static std::shared_ptr<ISecurityStore> instance();
  // An empty pointer puts the open store back.
  static void install(std::shared_ptr<ISecurityStore> store);
};

}  // namespace config
