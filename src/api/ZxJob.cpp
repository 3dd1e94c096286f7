/*
 * Maps a job to its stored fields, copies it in part or in whole, and derives a few results from
 * what it holds: a text joining its placement values, whether it wants several processors, its
 * flags as names, and its data as a package. The copies are layered: base() takes the job's own
 * settings, and copy() calls it before adding the subjobs, agenda and other attached parts. A new
 * stored member therefore needs a row in the field table and a line in one of those two, or it is
 * lost on the way. The password is marked secure from construction on.
 */
#include "ZxJob.h"

#include <cstring>

#include "ZxFlags.h"
#include "ZxReservationHash.h"

ZxJobList::~ZxJobList() = default;

// Built on the first call and shared by all jobs afterwards. A tag must stay with its member,
// since a record written under the old numbering would otherwise be read into the wrong field. The
// rows do not follow tag order, so the last one does not show the highest number in use: it has
// 84, while 85 already belongs to max_cpus.
const ZxFields<ZxJob>& ZxJob::fields() {
  using F = ZxFields<ZxJob>;
  // Tags 25, 45 and 46 are never written nor read.
  static const F t{F::row<&ZxJob::_id>(1, "id"),
                   F::row<&ZxJob::_pid>(2, "pid"),
                   F::row<&ZxJob::_priority>(4, "priority"),
                   F::row<&ZxJob::_localorder>(31, "local_order"),
                   F::row<&ZxJob::_globalorder>(32, "global_order"),
                   F::row<&ZxJob::_pgrp>(3, "pgrp"),
                   F::row<&ZxJob::_user>(5, "user"),
                   F::row<&ZxJob::_domain>(38, "domain"),
                   F::row<&ZxJob::_password>(35, "password"),
                   F::row<&ZxJob::_status>(6, "status"),
                   F::row<&ZxJob::_subjobs>(7, "subjobs"),
                   F::row<&ZxJob::_name>(8, "name"),
                   F::row<&ZxJob::_cpus>(12, "cpus"),
                   F::row<&ZxJob::_max_cpus>(85, "max_cpus"),
                   F::row<&ZxJob::_todo>(20, "todo"),
                   F::row<&ZxJob::_cluster>(9, "cluster"),
                   F::row<&ZxJob::_children>(10, "children"),
                   F::row<&ZxJob::_agenda>(11, "agenda"),
                   F::row<&ZxJob::_callbacks>(13, "callbacks"),
                   F::row<&ZxJob::_requirements>(14, "requirements"),
                   F::row<&ZxJob::_reservations>(30, "reservations"),
                   F::row<&ZxJob::_restrictions>(34, "restrictions"),
                   F::row<&ZxJob::_groups>(36, "groups"),
                   F::row<&ZxJob::_hosts>(37, "hosts"),
                   F::row<&ZxJob::_hostorder>(41, "host_order"),
                   F::row<&ZxJob::_data>(15, "data"),
                   F::row<&ZxJob::_queue>(33, "queue"),
                   F::row<&ZxJob::_prototype>(16, "prototype"),
                   F::row<&ZxJob::_path>(17, "path"),
                   F::row<&ZxJob::_reason>(18, "reason"),
                   F::row<&ZxJob::_logpath>(19, "logpath"),
                   F::row<&ZxJob::_cpustally>(21, "cpus_tally"),
                   F::row<&ZxJob::_todotally>(22, "todo_tally"),
                   F::row<&ZxJob::_timesubmit>(23, "time_submit"),
                   F::row<&ZxJob::_timestart>(39, "time_start"),
                   F::row<&ZxJob::_timecomplete>(24, "time_complete"),
                   F::row<&ZxJob::_flags>(26, "flags"),
                   F::row<&ZxJob::_label>(27, "label"),
                   F::row<&ZxJob::_account>(28, "account"),
                   F::row<&ZxJob::_env>(29, "env"),
                   F::row<&ZxJob::_kind>(40, "kind"),
                   F::row<&ZxJob::_serverid>(42, "server_id"),
                   F::row<&ZxJob::_lastupdate>(43, "last_update"),
                   F::row<&ZxJob::_timeout>(44, "timeout"),
                   F::row<&ZxJob::_variables>(47, "variables"),
                   F::row<&ZxJob::_agendastatus>(48, "agenda_status"),
                   F::row<&ZxJob::_subjobstatus>(49, "subjob_status"),
                   F::row<&ZxJob::_pathmap>(50, "path_map"),
                   F::row<&ZxJob::_retrysubjob>(51, "retry_subjob"),
                   F::row<&ZxJob::_retrywork>(52, "retry_work"),
                   F::row<&ZxJob::_omithosts>(53, "omit_hosts"),
                   F::row<&ZxJob::_omitgroups>(60, "omit_groups"),
                   F::row<&ZxJob::_dependency>(54, "dependency"),
                   F::row<&ZxJob::_deadline>(55, "deadline"),
                   F::row<&ZxJob::_mailaddress>(56, "mail_address"),
                   F::row<&ZxJob::_notes>(57, "notes"),
                   F::row<&ZxJob::_prototypepath>(58, "prototype_path"),
                   F::row<&ZxJob::_sourcehost>(59, "source_host"),
                   F::row<&ZxJob::_immediatecpus>(61, "immediate_cpus"),
                   F::row<&ZxJob::_maskstatus>(62, "mask_status"),
                   F::row<&ZxJob::_eta>(63, "eta"),
                   F::row<&ZxJob::_range>(64, "range"),
                   F::row<&ZxJob::_agenda_timeout>(65, "agenda_timeout"),
                   F::row<&ZxJob::_auto_migrate_count>(66, "auto_migrate_count"),
                   F::row<&ZxJob::_retrywork_delay>(67, "retrywork_delay"),
                   F::row<&ZxJob::_p_agenda>(68, "p_agenda"),
                   F::row<&ZxJob::_p_agenda_priority>(69, "p_agenda_priority"),
                   F::row<&ZxJob::_p_agenda_cpus>(70, "p_agenda_cpus"),
                   F::row<&ZxJob::_prod_show>(71, "prod_show"),
                   F::row<&ZxJob::_prod_shot>(72, "prod_shot"),
                   F::row<&ZxJob::_prod_seq>(73, "prod_seq"),
                   F::row<&ZxJob::_prod_client>(74, "prod_client"),
                   F::row<&ZxJob::_prod_dept>(75, "prod_dept"),
                   F::row<&ZxJob::_prod_custom1>(76, "prod_custom1"),
                   F::row<&ZxJob::_prod_custom2>(77, "prod_custom2"),
                   F::row<&ZxJob::_prod_custom3>(78, "prod_custom3"),
                   F::row<&ZxJob::_prod_custom4>(79, "prod_custom4"),
                   F::row<&ZxJob::_prod_custom5>(80, "prod_custom5"),
                   F::row<&ZxJob::_preflights>(81, "preflights"),
                   F::row<&ZxJob::_postflights>(82, "postflights"),
                   F::row<&ZxJob::_agenda_preflights>(83, "agenda_preflights"),
                   F::row<&ZxJob::_agenda_postflights>(84, "agenda_postflights")};
  return t;
}

ZxJob::ZxJob() {
  // Set before any secret can be stored; the copy constructor keeps the same order, so the copied
  // password does not pass through an unmarked string.
  _password.secure(1);
}

ZxJob::ZxJob(const ZxJob& o) : ZxPack() {
  _password.secure(1);
  copy(o);
}

// Out of line, like the list's destructor above, so the code that destroys these many members is
// generated here alone.
ZxJob::~ZxJob() = default;

// The bytes must not lie in this job's own password, because that buffer is wiped before they are
// read. The length is given by the caller, so no terminator is needed.
void ZxJob::password(const char* bytes, int n) {
  _password.wipe();  // the old secret must not outlive a shorter new one in the buffer
  _password.copy(bytes, n);
}

// Takes everything base() does, then what base() leaves out. _subjobswaiting is among these
// although it has no row in fields(), so a copy made here carries more than the field table does.
void ZxJob::copy(const ZxJob& o) {
  if (&o == this) return;
  base(o);
  _p_agenda_priority = o._p_agenda_priority;
  _p_agenda_cpus = o._p_agenda_cpus;
  _maskstatus = o._maskstatus;
  _agendastatus = o._agendastatus;
  _subjobstatus = o._subjobstatus;
  _reason = o._reason;
  _prototypepath = o._prototypepath;
  _sourcehost = o._sourcehost;
  _subjobswaiting = o._subjobswaiting;
  _subjobs = o._subjobs;
  _variables = o._variables;
  _children = o._children;
  _agenda = o._agenda;
  _p_agenda = o._p_agenda;
  _callbacks = o._callbacks;
}

// Copies the job without its subjobs, agenda, children, callbacks and variables, and also without
// the reason, the status members set in copy() and the p_agenda group. Those members of the target
// keep what they held, so a job that is reused still has its old ones afterwards; use copy() to
// replace them too.
void ZxJob::base(const ZxJob& o) {
  // Needed here as well as in copy(), since base() can be called by itself: with the same job on
  // both sides, password() would be handed the very string it is about to replace.
  if (&o == this) return;
  _id = o._id;
  _pid = o._pid;
  _pgrp = o._pgrp;
  _priority = o._priority;
  _globalorder = o._globalorder;
  _localorder = o._localorder;
  _status = o._status;
  _user = o._user;
  _domain = o._domain;
  password(o._password);
  _name = o._name;
  _cluster = o._cluster;
  _max_cpus = o._max_cpus;
  _cpus = o._cpus;
  _immediatecpus = o._immediatecpus;
  _todo = o._todo;
  _data = o._data;
  _prototype = o._prototype;
  _kind = o._kind;
  _path = o._path;
  _logpath = o._logpath;
  _cpustally = o._cpustally;
  _todotally = o._todotally;
  _timesubmit = o._timesubmit;
  _timestart = o._timestart;
  _timecomplete = o._timecomplete;
  _flags = o._flags;
  _account = o._account;
  _notes = o._notes;
  _env = o._env;
  _label = o._label;
  _queue = o._queue;
  _groups = o._groups;
  _hosts = o._hosts;
  _hostorder = o._hostorder;
  _requirements = o._requirements;
  _reservations = o._reservations;
  _restrictions = o._restrictions;
  _serverid = o._serverid;
  _lastupdate = o._lastupdate;
  _timeout = o._timeout;
  _pathmap = o._pathmap;
  _retrysubjob = o._retrysubjob;
  _retrywork = o._retrywork;
  _omithosts = o._omithosts;
  _omitgroups = o._omitgroups;
  _dependency = o._dependency;
  _mailaddress = o._mailaddress;
  _deadline = o._deadline;
  _eta = o._eta;
  _range = o._range;
  _agenda_timeout = o._agenda_timeout;
  _auto_migrate_count = o._auto_migrate_count;
  _retrywork_delay = o._retrywork_delay;
  _prod_show = o._prod_show;
  _prod_shot = o._prod_shot;
  _prod_seq = o._prod_seq;
  _prod_client = o._prod_client;
  _prod_dept = o._prod_dept;
  _prod_custom1 = o._prod_custom1;
  _prod_custom2 = o._prod_custom2;
  _prod_custom3 = o._prod_custom3;
  _prod_custom4 = o._prod_custom4;
  _prod_custom5 = o._prod_custom5;
  _preflights = o._preflights;
  _postflights = o._postflights;
  _agenda_preflights = o._agenda_preflights;
  _agenda_postflights = o._agenda_postflights;
}

// Joins the values that bear on where and when the job may run, so jobs that agree in all of them
// give the same text. Nothing separates the values: cluster "/a", priority 100 and reservations
// "host.processors=1" begin "/a100host.processors=1". The result is for comparing, not for
// splitting up again. The order is part of it, so stubs compare only when built with the same
// sequence of values.
ZxString ZxJob::stub() const {
  ZxString s(_cluster);
  s += _priority;
  s += _reservations;
  s += _restrictions;
  s += _requirements;
  s += _groups;
  s += _hosts;
  s += _flags;
  s += _localorder;
  s += _globalorder;
  s += _watch;
  s += _omithosts;
  s += _omitgroups;
  s += _deadline.value();
  return s;
}

// Reads the reservation text anew on each call, so the answer follows the latest reservations. A
// job that reserves no host.processors gives false, as does a count of 1; a count of 2 gives true.
// Only the count is looked at, not the greediness, so a greedy reservation of 1 is still not
// multiprocessor here.
bool ZxJob::multiprocessor() const {
  ZxReservationHash wanted;
  wanted.revert(_reservations);
  const ZxReservation* cpus = wanted.get("host.processors");
  return cpus && cpus->count() >= 2;
}

ZxString ZxJob::flagsstring() const {
  return zx_job_flag_string(_flags);
}

// Replaces the whole flag word: a flag set earlier and not named in the text is gone afterwards,
// not merged in. Unlike the setter in ZxHost, it does not return the new bits.
void ZxJob::flagsstring(const ZxString& text) {
  _flags = zx_job_flag_int(text);
}

// The caller owns the package and must delete it. Each call expands the data into a new one, so
// changes made to it do not reach the job until they are written back to its data. The pointer is
// never null, even when the job has no data, and it does not tell how the expansion went.
ZxPackage* ZxJob::package() const {
  ZxPackage* p = new ZxPackage;
  p->expand(_data);
  return p;
}
