/*
 * Keeps the simulated farm's users as a table from name to permission bits, beside a separate set
 * of administrators. Command-line options are parsed into a UserOptions, from which the
 * constructor fills both. Submissions and permission orders then change the table, and a listing
 * copies it out. Whether an order is applied depends on the administrator set alone, not on the
 * requester's own bits.
 */
#include "FarmUsers.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "FarmText.h"
#include "ZxAccess.h"
#include "ZxAdminOrder.h"

namespace farmsim {

namespace {

constexpr int kSubmitJob = 0x1;
constexpr int kKillJob = 0x10;
constexpr int kRemoveJob = 0x20;
constexpr int kModifyJob = 0x40;
constexpr int kAdmin = 0x40000000;

// Decimal, or hexadecimal after "0x"; within [0, hi].
bool whole(const char* text, long hi, long& out) {
  char* end = nullptr;
  errno = 0;
  // Base 0 lets the prefix choose the radix, so 0x41 gives 65. strtol reports overflow only
  // through errno, hence the reset above, and for empty text it leaves end at the start, which the
  // end == text test rejects.
  const long v = std::strtol(text, &end, 0);
  if (errno || !end || *end || end == text || v < 0 || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

FarmUsers::FarmUsers(const UserOptions& options)
    : _admins(options.admins.begin(), options.admins.end()) {
  if (options.defaultAccess) _words[""] = *options.defaultAccess;
  for (int i = 1; i <= options.count; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "user%04d", i);
    int word = kSubmitJob;
    // The bits add up: user0015 is divisible by 3 and by 5 and gets 0x1 | 0x30 | 0x40 = 0x71. The
    // kAdmin bit of every hundredth user does not enter that user in _admins.
    if (i % 3 == 0) word |= kKillJob | kRemoveJob;
    if (i % 5 == 0) word |= kModifyJob;
    if (i % 100 == 0) word |= kAdmin;
    _words[name] = word;
  }
}

void FarmUsers::add(const std::string& user) {
  // Listed from now on with what the default entry gave it while unlisted: a submission changes
  // nobody's rights.
  const auto unlisted = _words.find("");
  // emplace leaves a user already listed untouched, so repeated submissions never reset a word
  // changed since.
  _words.emplace(user, unlisted != _words.end() ? unlisted->second : 0);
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

FarmUsers::Verdict FarmUsers::apply(const ZxAdminOrder& order, const std::string& requester) {
  PermissionChange change;
  change.action = order.action();
  change.method = str(order.method());
  change.value = order.value();
  change.group = str(order.group());
  change.requester = requester;
  for (int i = 0; i < order.userlist().length(); ++i)
    if (const ZxString* name = order.userlist().get(i)) change.users.push_back(str(*name));

  const bool makes = change.method == "set";
  // All names are checked before any word changes, so one bad name refuses the whole order.
  bool valid =
      !change.users.empty() && change.action == PermissionChange::kUserPermissions &&
      (makes || change.method == "add" || change.method == "delete" || change.method == "drop");
  // The default entry is no user the orders name.
  for (const std::string& user : change.users)
    valid = valid && !user.empty() && (makes || _words.count(user) > 0);
  // The requester is judged first: a malformed order from someone who is no administrator gives
  // kNotAdmin, not kInvalid.
  const Verdict verdict = !isAdmin(requester) ? Verdict::kNotAdmin
                          : valid             ? Verdict::kApplied
                                              : Verdict::kInvalid;
  change.applied = verdict == Verdict::kApplied;
  if (change.applied) {
    for (const std::string& user : change.users) {
      if (change.method == "drop") {
        _words.erase(user);
        continue;
      }
      // Only "set" can meet a missing name here, and the lookup then creates it. From 0x71 with
      // value 0x30, "set" gives 0x30, "add" 0x71 and "delete" 0x41.
      int& word = _words[user];
      word = makes                    ? change.value
             : change.method == "add" ? (word | change.value)
                                      : (word & ~change.value);
    }
  }
  // Refused orders are recorded too, with applied left false.
  _changes.push_back(change);
  return verdict;
}

void FarmUsers::list(ZxAccessList& out) {
  ++_listings;
  for (const auto& [name, word] : _words) {
    auto* access = new ZxAccess;
    access->name(ZxString(name.c_str()));
    access->access(word);
    out.append(access);
  }
}

// True means only that the option was recognised; a caller must look at error to learn whether its
// value was good.
bool FarmUsers::parseOption(const std::string& option, const char* value, UserOptions& options,
                            std::string& error) {
  long n = 0;
  if (option == "--default-access") {
    if (!whole(value, 0x7fffffff, n)) error = "bad access bits: " + std::string(value);
    options.defaultAccess = static_cast<int>(n);
  } else if (option == "--users") {
    if (!whole(value, 100000, n)) error = "bad number of users: " + std::string(value);
    options.count = static_cast<int>(n);
  } else if (option == "--admins") {
    options.admins.clear();
    std::string rest = value;
    for (size_t at = 0; at <= rest.size();) {
      // With no comma left, find gives npos and min turns it into the end of the text, so the last
      // name is taken and the loop ends. Empty pieces are skipped: "a,,b" gives a and b.
      const size_t comma = std::min(rest.find(',', at), rest.size());
      if (comma > at) options.admins.push_back(rest.substr(at, comma - at));
      at = comma + 1;
    }
  } else {
    return false;
  }
  return true;
}

const char* FarmUsers::usage() {
  return "  --users N           add users user0001 ... with varied permissions (0)\n"
         "  --default-access BITS  permissions of the farm's default user entry, the one with\n"
         "                      the empty name (decimal or 0x...; none: no such entry)\n"
         "  --admins A,B        the users whose permission orders are applied (root)\n";
}

}  // namespace farmsim
