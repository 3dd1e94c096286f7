#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class ZxAccessList;
class ZxAdminOrder;

namespace farmsim {

// How the farm's users start.
struct UserOptions {
  // The word of the farm's default entry, the user whose name is empty; none: no such entry.
  std::optional<int> defaultAccess;
  // Users "user0001" onwards, with varied permission words.
  int count = 0;
  // Who may change permissions.
  std::vector<std::string> admins{"root"};
};

// One permission order as the supervisor received it, and whether it was applied.
struct PermissionChange {
  // The order's kind, as the supervisor's admin request numbers it.
  static constexpr int kUserPermissions = 3;
  static constexpr int kGroupPermissions = 4;

  int action = 0;  // kUserPermissions or kGroupPermissions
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
  enum class Verdict { kApplied, kNotAdmin, kInvalid };

  explicit FarmUsers(const UserOptions& options = {});

  // A user known from now on (a submission names it); a new one gets the default entry's word,
  // none without such an entry.
  void add(const std::string& user);
  void setPermissions(const std::string& user, int word);
  void setAdmin(const std::string& user, bool admin);
  bool isAdmin(const std::string& user) const;

  // Applies a user-permission order to each named user and records it: "add" and "delete" set
  // and clear the bits, "set" gives exactly them (making unknown users), "drop" removes the
  // users. Changing nothing: a requester who is no administrator (kNotAdmin); another method,
  // no users, an empty name, a user unknown to "add", "delete" or "drop", or group permissions
  // (not kept here) (kInvalid).
  Verdict apply(const ZxAdminOrder& order, const std::string& requester);
  // Every user with its word, by name; the default entry first. Counted.
  void list(ZxAccessList& out);
  int listings() const { return _listings; }
  const std::vector<PermissionChange>& changes() const { return _changes; }

  // Takes one of the users' command-line options into `options`: false when `option` is none of
  // them; `error` is set when its value is bad.
  static bool parseOption(const std::string& option, const char* value, UserOptions& options,
                          std::string& error);
  static const char* usage();

 private:
  std::map<std::string, int> _words;
  std::set<std::string> _admins;
  std::vector<PermissionChange> _changes;
  int _listings = 0;
};

}  // namespace farmsim
