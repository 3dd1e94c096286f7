#pragma once

#include "ZxAddress.h"
#include "ZxCallback.h"
#include "ZxContent.h"
#include "ZxEnv.h"
#include "ZxFields.h"
#include "ZxLazy.h"
#include "ZxList.h"
#include "ZxPack.h"
#include "ZxPackage.h"
#include "ZxPathMap.h"
#include "ZxStatus.h"
#include "ZxStatusTally.h"
#include "ZxSubjob.h"
#include "ZxTime.h"
#include "ZxTypes.h"
#include "ZxVariable.h"
#include "ZxWork.h"

class ZxJob;

// Child jobs; each is a whole job owned by its parent.
class ZxJobList : public ZxList<ZxJob> {
 public:
  ~ZxJobList() override;
  int type() const override { return zxtype::ZxJobList; }
  ZxString typeXML() const override { return "job_list"; }
};

#define ZX_JOB_INT(f) \
  int f() const {     \
    return _##f;      \
  }                   \
  void f(int v) {     \
    _##f = v;         \
  }
#define ZX_JOB_TEXT(f)               \
  const ZxString& f() const {        \
    return _##f;                     \
  }                                  \
  void f(const ZxString& v) {        \
    _##f = v;                        \
  }                                  \
  void f(const char* bytes, int n) { \
    _##f.copy(bytes, n);             \
  }
#define ZX_JOB_RECORD(T, f) \
  T& f() {                  \
    return _##f;            \
  }                         \
  const T& f() const {      \
    return _##f;            \
  }                         \
  void f(const T& v) {      \
    _##f = v;               \
  }
#define ZX_JOB_HELD(T, f) \
  T& f() {                \
    return _##f.get();    \
  }                       \
  const T& f() const {    \
    return _##f.view();   \
  }

// The farm's job record: identity and owner, scheduling settings, state, package data and
// environment, and the records it owns (instances, agenda, p-agenda, callbacks, variables and
// child jobs).
class ZxJob : public ZxPack {
 public:
  ZxJob();
  // count and watch are this job's own and start at 0.
  ZxJob(const ZxJob& o);
  ZxJob& operator=(const ZxJob& o) {
    copy(o);
    return *this;
  }
  ~ZxJob() override;

  int type() const override { return zxtype::ZxJob; }
  ZxString typeXML() const override { return "job"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decodeAll(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  // Deep copy of every field but count and watch.
  void copy(const ZxJob& o);
  // Copies the base settings of another job and leaves the rest (lists, reason, masks ...).
  void base(const ZxJob& o);
  // The scheduling signature: jobs that share it are scheduled alike.
  ZxString stub() const;
  bool grid() const { return (_flags & kGrid) && _cpus > 1; }
  bool elite() const { return (_flags & kElite) != 0; }
  // Reserves two or more host.processors per instance.
  bool multiprocessor() const;

  // The set flags' names as a comma list, "0" for none.
  ZxString flagsstring() const;
  // Replaces every flag with the ones a comma list of names (or a decimal integer) gives.
  void flagsstring(const ZxString& text);

  // A new package tree expanded from data; the caller owns it.
  ZxPackage* package() const;
  void package(const ZxPackage& p) { _data = p.compact(); }

  ZX_JOB_INT(id)
  ZX_JOB_INT(pid)
  ZX_JOB_INT(pgrp)
  ZX_JOB_INT(priority)
  ZX_JOB_INT(p_agenda_priority)
  ZX_JOB_INT(p_agenda_cpus)
  ZX_JOB_INT(globalorder)
  ZX_JOB_INT(localorder)
  ZX_JOB_INT(flags)
  ZX_JOB_RECORD(ZxStatus, status)
  ZX_JOB_RECORD(ZxStatus, maskstatus)
  ZX_JOB_RECORD(ZxStatus, agendastatus)
  ZX_JOB_RECORD(ZxStatus, subjobstatus)
  ZX_JOB_TEXT(user)
  ZX_JOB_TEXT(domain)
  // The password keeps its wipe flag whatever text it is given.
  const ZxString& password() const { return _password; }
  void password(const ZxString& v) { password(v.value(), v.length()); }
  void password(const char* bytes, int n);
  ZX_JOB_TEXT(name)
  ZX_JOB_TEXT(label)
  ZX_JOB_TEXT(cluster)
  ZX_JOB_RECORD(ZxTime, timesubmit)
  ZX_JOB_RECORD(ZxTime, timestart)
  ZX_JOB_RECORD(ZxTime, timecomplete)
  ZX_JOB_RECORD(ZxTime, eta)
  ZX_JOB_TEXT(data)
  ZX_JOB_TEXT(queue)
  ZxEnv& env() { return _env.get(); }
  const ZxEnv& env() const { return _env.view(); }
  void env(const ZxEnv& e) { _env.get() = e; }
  void env(const ZxString& text) { _env.get().revert(text); }
  int cpus() const { return _cpus; }
  void cpus(int n) { _cpus = n >= 2 ? n : 1; }
  ZX_JOB_INT(immediatecpus)
  ZX_JOB_INT(todo)
  ZX_JOB_TEXT(prototype)
  ZX_JOB_TEXT(kind)
  ZX_JOB_TEXT(path)
  ZX_JOB_TEXT(reason)
  ZX_JOB_TEXT(account)
  ZX_JOB_TEXT(notes)
  ZX_JOB_TEXT(groups)
  ZX_JOB_TEXT(hosts)
  ZX_JOB_TEXT(omithosts)
  ZX_JOB_TEXT(omitgroups)
  ZX_JOB_TEXT(hostorder)
  ZX_JOB_TEXT(logpath)
  ZX_JOB_TEXT(restrictions)
  ZX_JOB_TEXT(requirements)
  ZX_JOB_TEXT(reservations)
  ZX_JOB_TEXT(dependency)
  ZX_JOB_TEXT(mailaddress)
  ZX_JOB_TEXT(prototypepath)
  ZX_JOB_TEXT(range)
  ZxAddress sourcehost() const { return _sourcehost; }
  void sourcehost(const ZxAddress& a) { _sourcehost = a; }
  ZX_JOB_HELD(ZxStatusTally, cpustally)
  ZX_JOB_HELD(ZxStatusTally, todotally)
  ZX_JOB_HELD(ZxPathMap, pathmap)
  ZX_JOB_TEXT(prod_show)
  ZX_JOB_TEXT(prod_shot)
  ZX_JOB_TEXT(prod_seq)
  ZX_JOB_TEXT(prod_client)
  ZX_JOB_TEXT(prod_dept)
  ZX_JOB_TEXT(prod_custom1)
  ZX_JOB_TEXT(prod_custom2)
  ZX_JOB_TEXT(prod_custom3)
  ZX_JOB_TEXT(prod_custom4)
  ZX_JOB_TEXT(prod_custom5)
  ZX_JOB_TEXT(preflights)
  ZX_JOB_TEXT(postflights)
  ZX_JOB_TEXT(agenda_preflights)
  ZX_JOB_TEXT(agenda_postflights)
  ZX_JOB_HELD(ZxSubjobList, subjobs)
  ZX_JOB_HELD(ZxVariableList, variables)
  ZX_JOB_HELD(ZxJobList, children)
  ZX_JOB_HELD(ZxWorkList, agenda)
  ZX_JOB_HELD(ZxWorkList, p_agenda)
  ZX_JOB_HELD(ZxCallbackList, callbacks)
  ZX_JOB_RECORD(ZxTime, lastupdate)
  ZX_JOB_RECORD(ZxTime, deadline)
  ZX_JOB_INT(timeout)
  ZX_JOB_INT(agenda_timeout)
  ZX_JOB_INT(auto_migrate_count)
  ZX_JOB_INT(serverid)
  ZX_JOB_INT(count)
  ZX_JOB_INT(watch)
  ZX_JOB_INT(subjobswaiting)
  ZX_JOB_INT(retrysubjob)
  ZX_JOB_INT(retrywork)
  ZX_JOB_INT(retrywork_delay)
  ZX_JOB_INT(max_cpus)

  bool pending() const { return _status.pending(); }
  bool waiting() const { return _status.waiting(); }
  bool assigned() const { return _status.assigned(); }
  bool none() const { return _status.none(); }

  int sid(int n) const { return _id % n; }

  static constexpr int kGrid = 4;
  static constexpr int kElite = 512;

  // The encoding's field table, in the order the fields are written.
  static const ZxFields<ZxJob>& fields();

 private:
  int _id = 1;
  int _pid = -1;
  int _pgrp = -1;
  int _priority = -1;
  int _p_agenda_priority = -1;
  int _p_agenda_cpus = -1;
  int _globalorder = 0;
  int _localorder = 0;
  int _flags = 0;
  ZxStatus _status;
  ZxStatus _maskstatus;
  ZxStatus _agendastatus;
  ZxStatus _subjobstatus;
  ZxString _user;
  ZxString _domain;
  ZxString _password;
  ZxString _name;
  ZxString _label;
  ZxString _cluster;
  ZxTime _timesubmit;
  ZxTime _timestart;
  ZxTime _timecomplete;
  ZxTime _eta;
  ZxString _data;
  ZxString _queue;
  // Nested records and lists below are built on first use: most jobs have none of them.
  ZxLazy<ZxEnv> _env;
  int _cpus = 1;
  int _immediatecpus = 0;
  int _todo = 0;
  ZxString _prototype;
  ZxString _kind;
  ZxString _path;
  ZxString _reason;
  ZxString _account;
  ZxString _notes;
  ZxString _groups;
  ZxString _hosts;
  ZxString _omithosts;
  ZxString _omitgroups;
  ZxString _hostorder;
  ZxString _logpath;
  ZxString _restrictions;
  ZxString _requirements;
  ZxString _reservations;
  ZxString _dependency;
  ZxString _mailaddress;
  ZxString _prototypepath;
  ZxString _range;
  ZxAddress _sourcehost;
  ZxLazy<ZxStatusTally> _cpustally;
  ZxLazy<ZxStatusTally> _todotally;
  ZxLazy<ZxPathMap> _pathmap;
  ZxString _prod_show;
  ZxString _prod_shot;
  ZxString _prod_seq;
  ZxString _prod_client;
  ZxString _prod_dept;
  ZxString _prod_custom1;
  ZxString _prod_custom2;
  ZxString _prod_custom3;
  ZxString _prod_custom4;
  ZxString _prod_custom5;
  ZxString _preflights;
  ZxString _postflights;
  ZxString _agenda_preflights;
  ZxString _agenda_postflights;
  ZxLazy<ZxSubjobList> _subjobs;
  ZxLazy<ZxVariableList> _variables;
  ZxLazy<ZxJobList> _children;
  ZxLazy<ZxWorkList> _agenda;
  ZxLazy<ZxWorkList> _p_agenda;
  ZxLazy<ZxCallbackList> _callbacks;
  ZxTime _lastupdate;
  ZxTime _deadline;
  int _timeout = -1;
  int _agenda_timeout = -1;
  int _auto_migrate_count = 0;
  int _serverid = -1;  // no server until the supervisor names one
  int _count = 0;
  int _watch = 0;
  int _subjobswaiting = 0;
  int _retrysubjob = -1;
  int _retrywork = -1;
  int _retrywork_delay = 0;
  int _max_cpus = -1;
};
ZX_CONTENT(ZxJob);
ZX_CONTENT(ZxJobList);

#undef ZX_JOB_INT
#undef ZX_JOB_TEXT
#undef ZX_JOB_RECORD
#undef ZX_JOB_HELD
