#include "FarmUsers.h"

#include "FarmText.h"
#include "ZxAccess.h"
#include "ZxAdminOrder.h"

namespace farmsim {

namespace {

constexpr int kUserPermissions = 3;

}  // namespace

FarmUsers::FarmUsers() {
  _admins.insert("root");
}

void FarmUsers::add(const std::string& user) {
  _words.emplace(user, 0);
}

void FarmUsers::setPermissions(const std::string& user, int word) {
  _words[user] = word;
}

void FarmUsers::setAdmin(const std::string& user, bool admin) {
  if (admin)
    _admins.insert(user);
  else
    _admins.erase(user);
}

bool FarmUsers::isAdmin(const std::string& user) const {
  return _admins.count(user) > 0;
}

bool FarmUsers::apply(const ZxAdminOrder& order, const std::string& requester) {
  PermissionChange change;
  change.action = order.action();
  change.method = str(order.method());
  change.value = order.value();
  change.group = str(order.group());
  change.requester = requester;
  for (int i = 0; i < order.userlist().length(); ++i)
    if (const ZxString* name = order.userlist().get(i)) change.users.push_back(str(*name));

  bool known = !change.users.empty();
  for (const std::string& user : change.users) known = known && _words.count(user) > 0;
  change.applied = known && isAdmin(requester) && change.action == kUserPermissions &&
                   (change.method == "add" || change.method == "delete");
  if (change.applied) {
    for (const std::string& user : change.users) {
      int& word = _words[user];
      word = change.method == "add" ? (word | change.value) : (word & ~change.value);
    }
  }
  _changes.push_back(change);
  return change.applied;
}

void FarmUsers::list(ZxAccessList& out) const {
  for (const auto& [name, word] : _words) {
    auto* access = new ZxAccess;
    access->name(ZxString(name.c_str()));
    access->access(word);
    out.append(access);
  }
}

}  // namespace farmsim
