/*
 * Turns a graph of jobs and links into separate job records owned by another list. compile works
 * in two passes: the first copies each node's job, fills unset fields from the graph and appends
 * the copy to the output; the second writes the links as dependency texts on the appended copies.
 * The graph itself is not changed. The field table and copy both name the graph's members, so a
 * new member has to be added to each.
 */
#include "ZxJobGraph.h"

#include <string>
#include <unordered_map>

#include "ZxFlags.h"
#include "ZxStatus.h"

const ZxFields<ZxJobGraph>& ZxJobGraph::fields() {
  using F = ZxFields<ZxJobGraph>;
  // Each row binds a member to a number and a name that no other row here uses; a member without a
  // row is missing from both encodings.
  static const F t{F::row<&ZxJobGraph::_jobs>(2, "job_list"),
                   F::row<&ZxJobGraph::_links>(1, "job_link_list"),
                   F::row<&ZxJobGraph::_priority>(4, "priority"),
                   F::row<&ZxJobGraph::_localorder>(31, "local_order"),
                   F::row<&ZxJobGraph::_globalorder>(32, "global_order"),
                   F::row<&ZxJobGraph::_user>(5, "user"),
                   F::row<&ZxJobGraph::_domain>(38, "domain"),
                   F::row<&ZxJobGraph::_name>(8, "name"),
                   F::row<&ZxJobGraph::_cpus>(12, "cpus"),
                   F::row<&ZxJobGraph::_cluster>(9, "cluster"),
                   F::row<&ZxJobGraph::_requirements>(14, "requirements"),
                   F::row<&ZxJobGraph::_reservations>(30, "reservations"),
                   F::row<&ZxJobGraph::_restrictions>(34, "restrictions"),
                   F::row<&ZxJobGraph::_groups>(36, "groups"),
                   F::row<&ZxJobGraph::_hosts>(37, "hosts"),
                   F::row<&ZxJobGraph::_queue>(33, "queue"),
                   F::row<&ZxJobGraph::_flags>(26, "flags"),
                   F::row<&ZxJobGraph::_account>(28, "account"),
                   F::row<&ZxJobGraph::_pgrp>(39, "pgrp")};
  return t;
}

void ZxJobGraph::copy(const ZxJobGraph& o) {
  if (&o == this) return;
  _links.copy(o._links);
  _jobs.copy(o._jobs);
  _cluster = o._cluster;
  _priority = o._priority;
  _globalorder = o._globalorder;
  _localorder = o._localorder;
  _flags = o._flags;
  _user = o._user;
  _domain = o._domain;
  _name = o._name;
  _queue = o._queue;
  _cpus = o._cpus;
  _pgrp = o._pgrp;
  _account = o._account;
  _groups = o._groups;
  _hosts = o._hosts;
  _restrictions = o._restrictions;
  _requirements = o._requirements;
  _reservations = o._reservations;
}

ZxString ZxJobGraph::flagsstring() const {
  return zx_job_flag_string(_flags);
}

int ZxJobGraph::flagsstring(const ZxString& text) {
  // Replaces the whole flag set rather than adding to it, and returns the stored integer.
  return _flags = zx_job_flag_int(text);
}

bool ZxJobGraph::compile(ZxJobList& out) const {
  // Refers to jobs that out owns; a label entered again refers to the later job.
  std::unordered_map<std::string, ZxJob*> bylabel;
  auto key = [](const ZxString& s) { return std::string(s.value(), s.length()); };

  for (int i = 0; i < _jobs.length(); ++i) {
    ZxJob* job = new ZxJob(_jobs.get(i)->job());
    if (job->priority() < 0) job->priority(_priority);
    if (job->cluster().length() == 0) job->cluster(_cluster);
    if (job->name().length() == 0) job->name(_name);
    if (job->localorder() < 0) job->localorder(_localorder);
    if (job->globalorder() < 0) job->globalorder(_globalorder);
    if (job->user().length() == 0) job->user(_user);
    if (job->domain().length() == 0) job->domain(_domain);
    if (job->cpus() <= 0) job->cpus(_cpus);
    if (job->requirements().length() == 0) job->requirements(_requirements);
    if (job->reservations().length() == 0) job->reservations(_reservations);
    if (job->restrictions().length() == 0) job->restrictions(_restrictions);
    if (job->groups().length() == 0) job->groups(_groups);
    if (job->hosts().length() == 0) job->hosts(_hosts);
    if (job->queue().length() == 0) job->queue(_queue);
    // Flags are taken whole, not merged: in a graph with 512, a job with 4 keeps 4, and only a job
    // with 0 gets 512.
    if (job->flags() == 0) job->flags(_flags);
    if (job->account().length() == 0) job->account(_account);
    // out owns the job once append accepts it; a refused job is deleted here and gets no label
    // entry.
    if (!out.append(job)) {
      delete job;
      continue;
    }
    bylabel[key(job->label())] = job;
  }

  for (int i = 0; i < _jobs.length(); ++i) {
    const ZxString& label = _jobs.get(i)->job().label();
    ZxString dependency;
    for (int k = 0; k < _links.length(); ++k) {
      const ZxJobLink* link = _links.get(k);
      // Matching links are joined in list order: a to c, then b to c, builds "done-job-a" and then
      // adds " and done-job-b".
      if (link->endlabel() != label) continue;
      if (dependency.length() > 0) dependency += " and ";
      dependency += "done-job-";
      dependency += link->startlabel();
    }
    if (dependency.length() == 0) continue;
    auto found = bylabel.find(key(label));
    // No entry means that append refused the job with this label.
    if (found == bylabel.end()) continue;
    // Replaces any dependency the node's own job carried; a job at which no link ends keeps its
    // own.
    found->second->dependency(dependency);
    found->second->subjobstatus().value(ZxStatus::kBlocked);
  }
  return true;
}
