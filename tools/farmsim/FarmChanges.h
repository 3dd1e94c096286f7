#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ZxHost.h"
#include "ZxJob.h"

namespace farmsim {

// One change of the farm as its change feed hands it out: a job or a worker changed (with its
// record as it is now) or removed.
struct FarmChange {
  enum class Kind { kJobChanged, kJobRemoved, kWorkerChanged, kWorkerRemoved };
  Kind kind = Kind::kJobChanged;
  int jobid = -1;
  std::string worker;            // the worker's name
  std::unique_ptr<ZxJob> job;    // kJobChanged
  std::unique_ptr<ZxHost> host;  // kWorkerChanged
};

// The changes not yet handed out, in order. A thing changed again keeps the place of its first
// change; a removal drops its pending change and takes its own place, so whoever follows the
// feed sees every thing's last state in the order things changed.
class ChangeLog {
 public:
  using Kind = FarmChange::Kind;

  void note(Kind kind, int id) {
    const bool worker = kind == Kind::kWorkerChanged || kind == Kind::kWorkerRemoved;
    const bool removed = kind == Kind::kJobRemoved || kind == Kind::kWorkerRemoved;
    const auto key = std::make_pair(worker, id);
    const auto at = _changedAt.find(key);
    if (at != _changedAt.end()) {
      if (!removed) return;
      _entries[at->second].live = false;
      _changedAt.erase(at);
    }
    if (!removed) _changedAt[key] = _entries.size();
    _entries.push_back({kind, id, true});
  }

  bool empty() const { return _entries.empty(); }

  // Kind and id (job id or worker index) of each change, in order; the log is empty afterwards.
  std::vector<std::pair<Kind, int>> take() {
    std::vector<std::pair<Kind, int>> out;
    out.reserve(_entries.size());
    for (const Entry& e : _entries)
      if (e.live) out.emplace_back(e.kind, e.id);
    _entries.clear();
    _changedAt.clear();
    return out;
  }

 private:
  struct Entry {
    Kind kind;
    int id;
    bool live;
  };
  std::vector<Entry> _entries;
  std::map<std::pair<bool, int>, size_t> _changedAt;  // pending changes by (worker?, id)
};

}  // namespace farmsim
