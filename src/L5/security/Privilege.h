#pragma once

#include <QString>

namespace security {

// One resolved privilege of a user: on which trackable, which privilege at which level, and the
// team and role of the membership that grants it.
class Privilege {
 public:
  Privilege(const QString& trackable, const QString& privilege, const QString& privilegeLevel,
            const QString& username, const QString& team, const QString& role)
      : _trackable(trackable),
        _privilege(privilege),
        _privilegeLevel(privilegeLevel),
        _username(username),
        _team(team),
        _role(role) {}

  const QString& trackable() const { return _trackable; }
  const QString& privilege() const { return _privilege; }
  const QString& privilegeLevel() const { return _privilegeLevel; }
  const QString& username() const { return _username; }
  const QString& team() const { return _team; }
  const QString& role() const { return _role; }

 private:
  QString _trackable;
  QString _privilege;
  QString _privilegeLevel;
  QString _username;
  QString _team;
  QString _role;
};

}  // namespace security
