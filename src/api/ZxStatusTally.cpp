/*
 * Keeps one counter per status and derives group sums from them. slot() is the single mapping from
 * code to counter, used for both adding and reading, while the field table drives whatever walks
 * over all counters: merging, text output and text input. The order of the table rows is therefore
 * the text format as well, and each row must refer to an int member.
 */
#include "ZxStatusTally.h"

namespace {
// Adds as unsigned because signed overflow is undefined; 2147483647 plus 1 comes out as
// -2147483648.
int wrapsum(std::initializer_list<int> v) {
  unsigned s = 0;
  for (int x : v) s += static_cast<unsigned>(x);
  return static_cast<int>(s);
}
}  // namespace

const ZxFields<ZxStatusTally>& ZxStatusTally::fields() {
  using F = ZxFields<ZxStatusTally>;
  // Wire order; the text forms follow it too. The first tag is 0.
  static const F t{F::row<&ZxStatusTally::_running>(0, "running"),
                   F::row<&ZxStatusTally::_blocked>(1, "blocked"),
                   F::row<&ZxStatusTally::_complete>(2, "complete"),
                   F::row<&ZxStatusTally::_pending>(3, "pending"),
                   F::row<&ZxStatusTally::_suspended>(4, "suspended"),
                   F::row<&ZxStatusTally::_failed>(5, "failed"),
                   F::row<&ZxStatusTally::_killed>(6, "killed"),
                   F::row<&ZxStatusTally::_waiting>(7, "waiting"),
                   F::row<&ZxStatusTally::_unknown>(8, "unknown"),
                   F::row<&ZxStatusTally::_warning>(9, "warning"),
                   F::row<&ZxStatusTally::_badlogin>(10, "badlogin")};
  return t;
}

// Returns a reference so that add() can write through it. Codes without a case, such as kSaved,
// kDying or kExiting, share the unknown counter.
int& ZxStatusTally::slot(int code) {
  switch (code) {
    case ZxStatus::kComplete:
      return _complete;
    case ZxStatus::kWarning:
      return _warning;
    case ZxStatus::kFailed:
      return _failed;
    case ZxStatus::kKilled:
      return _killed;
    case ZxStatus::kBlocked:
      return _blocked;
    case ZxStatus::kSuspended:
      return _suspended;
    case ZxStatus::kPending:
      return _pending;
    case ZxStatus::kWaiting:
      return _waiting;
    case ZxStatus::kBadlogin:
      return _badlogin;
    case ZxStatus::kRunning:
      return _running;
    default:
      return _unknown;
  }
}

void ZxStatusTally::add(int code, int n) {
  int& c = slot(code);
  c = wrapsum({c, n});
}

int ZxStatusTally::get(int code) const {
  // The cast only gives access to slot(); the counter is read and not modified.
  return const_cast<ZxStatusTally*>(this)->slot(code);
}

void ZxStatusTally::add(const ZxStatusTally& o) {
  for (const auto& row : fields().rows()) {
    int& mine = *static_cast<int*>(row.at(*this));
    // Taken by value before the write, so adding a tally to itself doubles each counter.
    int theirs = *static_cast<int*>(row.at(const_cast<ZxStatusTally&>(o)));
    mine = wrapsum({mine, theirs});
  }
}

// This sum and active() do not overlap; total() is the two together plus unknown and badlogin.
int ZxStatusTally::done() const {
  return wrapsum({_complete, _failed, _killed, _warning});
}

int ZxStatusTally::active() const {
  return wrapsum({_blocked, _waiting, _suspended, _pending, _running});
}

int ZxStatusTally::assigned() const {
  return wrapsum({_suspended, _waiting, _running});
}

int ZxStatusTally::total() const {
  return wrapsum({_complete, _failed, _killed, _blocked, _waiting, _suspended, _pending, _running,
                  _unknown, _warning, _badlogin});
}

ZxString ZxStatusTally::convert() const {
  ZxString out;
  auto& self = const_cast<ZxStatusTally&>(*this);
  bool first = true;
  for (const auto& row : fields().rows()) {
    if (!first) out += ' ';
    first = false;
    out += *static_cast<int*>(row.at(self));
  }
  return out;
}

// Fills the counters in row order: "3 0 12" gives running 3, blocked 0, complete 12 and 0 for the
// rest. A character that is neither digit nor blank is not skipped, so the counters after it
// become 0.
void ZxStatusTally::revert(const ZxString& text) {
  const auto& rows = fields().rows();
  int pos = 0;
  const int n = text.length();
  for (size_t i = 0; i < rows.size(); ++i) {
    unsigned v = 0;
    while (pos < n && text.get(pos) >= '0' && text.get(pos) <= '9')
      v = v * 10u + static_cast<unsigned>(text.get(pos++) - '0');
    *static_cast<int*>(rows[i].at(*this)) = static_cast<int>(v);
    if (i + 1 < rows.size())
      while (pos < n && text.get(pos) == ' ') ++pos;
  }
}
