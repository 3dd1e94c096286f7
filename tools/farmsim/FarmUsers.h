#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

class ZxAccessList;
class ZxAdminOrder;

namespace farmsim {

// One permission order as the supervisor received it, and whether it was applied.
struct PermissionChange {
  int action = 0;  // 3: user permissions, 4: group permissions
  std::string method;
  int value = 0;
  std::string group;
  std::vector<std::string> users;
  std::string requester;
  bool applied = false;
};

// The farm's users with their permission words, its administrators, and every permission
// order received. Not locked: the farm calls it under its own lock.
class FarmUsers {
 public:
  FarmUsers();

  // A user known from now on (a submission names it), without permissions when new.
  void add(const std::string& user);
  void setPermissions(const std::string& user, int word);
  void setAdmin(const std::string& user, bool admin);
  bool isAdmin(const std::string& user) const;

  // Applies a user-permission order ("add" or "delete" of the bits, for each named user) and
  // records it. Refused, changing nothing: a requester who is no administrator, another
  // method, an unknown user, no users, or group permissions (not kept here).
  bool apply(const ZxAdminOrder& order, const std::string& requester);
  // Every user with its word, by name.
  void list(ZxAccessList& out) const;
  const std::vector<PermissionChange>& changes() const { return _changes; }

 private:
  std::map<std::string, int> _words;
  std::set<std::string> _admins;
  std::vector<PermissionChange> _changes;
};

}  // namespace farmsim
