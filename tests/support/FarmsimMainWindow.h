/*
 * Refreshes job records with real queries, so a panel's refresh costs a round trip that can be
 * counted. A refresh turns job ids into a filter text, queries the farm and copies each record
 * found into the caller's own job object, which the panel keeps holding. Jobs the farm does not
 * return keep their old values.
 */
#pragma once

// The main window's job refreshes against a farm, for panels tested or measured on farmsim:
// one query per job, or one for a whole group, with the window's 46 job fields. Copies only the
// fields the panels here read into the application's record.

#include <QHash>
#include <QList>
#include <QString>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FakeMainWindow.h"
#include "type/KilnJob.h"
#include "zxquery.h"

namespace kilntest {

inline const char* const mainWindowJobFields[] = {
    "id",           "pid",          "pgrp",         "cluster",      "priority",     "status",
    "username",     "name",         "label",        "flags",        "cpus",         "max_cpus",
    "todo",         "restrictions", "requirements", "reservations", "hosts",        "omithosts",
    "groups",       "omitgroups",   "env",          "prototype",    "path",         "reason",
    "cpustally",    "todotally",    "lastupdate",   "timesubmit",   "timestart",    "timecomplete",
    "eta",          "prod_show",    "prod_shot",    "prod_seq",     "prod_client",  "prod_dept",
    "prod_custom1", "prod_custom2", "prod_custom3", "prod_custom4", "prod_custom5", "dependency",
    "work",         "subjobs",      "callbacks",    "data"};

// The length is passed along, so the conversion does not depend on a terminating zero.
inline QString qtext(const ZxString& text) {
  return QString::fromUtf8(text.value(), text.length());
}

// Overwrites the listed fields in place; whatever else the job holds stays as it was.
inline void copyJob(const ZxJob& from, type::KilnJob& to) {
  to.id = from.id();
  to.pgrp = from.pgrp();
  to.priority = from.priority();
  to.cpus = from.cpus();
  to.name = qtext(from.name());
  to.label = qtext(from.label());
  to.user = qtext(from.user());
  to.cluster = qtext(from.cluster());
  to.status = qtext(from.status().value());
  const ZxStatusTally& tally = from.todotally();
  // Reset first, so that the tally counts not copied below do not keep values from an earlier
  // refresh.
  to.todoTally = {};
  to.todoTally.complete = tally.complete();
  to.todoTally.done = tally.done();
  to.todoTally.running = tally.running();
  to.todoTally.total = tally.total();
  // Without this, each refresh would append the same callbacks again.
  to.callbacks.clear();
  for (int i = 0; i < from.callbacks().length(); ++i) {
    if (const ZxCallback* callback = from.callbacks().get(i)) {
      type::KilnCallback copy;
      copy.triggers = qtext(callback->triggers());
      copy.id = callback->id();
      to.callbacks.append(copy);
    }
  }
}

// The farm's records of the ids ("1,5,7"), with the window's fields; false when the query fails.
inline bool queryJobs(const std::string& ids, ZxJobList& out) {
  ZxQuery query;
  query.filters().append(new ZxFilter("id", ZxString(ids.c_str())));
  for (const char* field : mainWindowJobFields) query.fields().append(new ZxField(ZxString(field)));
  return zxjobinfo(query, out) != 0;
}

// The jobs' ids as a frame-range text, runs of consecutive ids as "first-last": "1-12,15".
inline std::string idRanges(const QList<std::shared_ptr<type::KilnJob>>& jobs) {
  std::vector<int> ids;
  for (const auto& job : jobs) ids.push_back(job->id);
  // Runs are found by comparing neighbours, so the ids must be in order and free of duplicates: 7,
  // 2, 1, 2, 3 becomes 1, 2, 3, 7 and then "1-3,7".
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::string text;
  for (size_t i = 0; i < ids.size();) {
    size_t last = i;
    while (last + 1 < ids.size() && ids[last + 1] == ids[last] + 1) ++last;
    text += (text.empty() ? "" : ",") + std::to_string(ids[i]);
    if (last > i) text += "-" + std::to_string(ids[last]);
    // Goes on behind the run just written; a run of one has last == i and still moves forward.
    i = last + 1;
  }
  return text;
}

class FarmsimMainWindow : public FakeMainWindow {
 public:
  // Replaces the recording of the base class: singleRefreshes and `refresh` play no part here, and
  // quiet makes no difference.
  void refreshJob(const std::shared_ptr<type::KilnJob>& job, bool) override {
    ZxJobList found;
    ++requests;
    if (queryJobs(std::to_string(job->id), found) && found.length() == 1) {
      copyJob(*found.get(0), *job);
    }
  }
  void refreshJobs(const QList<std::shared_ptr<type::KilnJob>>& jobs) override {
    ZxJobList found;
    // Counted before the query, so a failed one counts too, and a group counts once whatever its
    // size.
    ++requests;
    if (!queryJobs(idRanges(jobs), found)) return;
    // The plain pointers stay valid because `jobs` holds the objects throughout. If two objects
    // share an id, the later one is updated.
    QHash<int, type::KilnJob*> byId;
    for (const auto& job : jobs) byId.insert(job->id, job.get());
    for (int i = 0; i < found.length(); ++i) {
      const ZxJob* record = found.get(i);
      // Records are matched by id, not by position, as the reply may leave jobs out or order them
      // differently.
      if (type::KilnJob* job = record ? byId.value(record->id()) : nullptr) copyJob(*record, *job);
    }
  }

  int requests = 0;
};

}  // namespace kilntest
