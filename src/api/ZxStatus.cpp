/*
 * Maps status codes to names through one constant table that is searched in both directions, and
 * answers the group questions built on those codes. Reading a name and storing one use the same
 * table, so an entry added there serves both.
 */
#include "ZxStatus.h"

#include <ostream>

#include "ZxDebug.h"

namespace {
struct Name {
  int code;
  const char* name;
};

constexpr Name kNames[] = {
    {ZxStatus::kNone, "none"},
    {ZxStatus::kSaved, "saved"},
    {ZxStatus::kComplete, "complete"},
    {ZxStatus::kWarning, "warning"},
    {ZxStatus::kFailed, "failed"},
    {ZxStatus::kKilled, "killed"},
    {ZxStatus::kDying, "dying"},
    {ZxStatus::kExiting, "exiting"},
    {ZxStatus::kRegistering, "registering"},
    {ZxStatus::kBlocked, "blocked"},
    {ZxStatus::kPaused, "paused"},
    {ZxStatus::kSuspended, "suspended"},
    {ZxStatus::kPending, "pending"},
    {ZxStatus::kWaiting, "waiting"},
    {ZxStatus::kBadlogin, "badlogin"},
    {ZxStatus::kRunning, "running"},
};
}  // namespace

const ZxFields<ZxStatus>& ZxStatus::fields() {
  using F = ZxFields<ZxStatus>;
  static const F t{F::row<&ZxStatus::_value>(1, "value")};
  return t;
}

const char* ZxStatus::name(int code) {
  for (const Name& n : kNames)
    if (n.code == code) return n.name;
  return nullptr;
}

ZxString ZxStatus::value() const {
  const char* n = name(_value);
  return n ? n : "none";
}

void ZxStatus::value(const ZxString& text) {
  // Cleared before the search, so a text that matches no entry leaves kNone and not the previous
  // status.
  _value = kNone;
  for (const Name& n : kNames)
    if (text == ZxString(n.name)) {
      _value = n.code;
      return;
    }
}

// An explicit list, since the active bit alone is too wide: kPending (320) carries it but holds no
// worker.
bool ZxStatus::assigned() const {
  switch (_value) {
    case kSuspended:
    case kWaiting:
    case kRunning:
    case kDying:
    case kExiting:
      return true;
    default:
      return false;
  }
}

// Tries the exact name before the groups. A status of 336 matches "running", "active" (336 & 256
// is 256) and "assigned", but not "done".
bool ZxStatus::equals(const ZxString& text) const {
  if (text == value()) return true;
  if (text == ZxString("done")) return done();
  if (text == ZxString("active")) return active();
  if (text == ZxString("assigned")) return assigned();
  return false;
}

std::ostream& operator<<(std::ostream& os, const ZxStatus& s) {
  return os << s.value();
}

ZxDebug& operator<<(ZxDebug& log, const ZxStatus& s) {
  return log << s.value();
}
