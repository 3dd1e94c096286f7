/*
 * Maps the members of a synchronisation record to numbered rows and copies the whole record, lists
 * included.
 */
#include "ZxSync.h"

const ZxFields<ZxSync>& ZxSync::fields() {
  using F = ZxFields<ZxSync>;
  // A number can't be told from a row's position, because the numbers have gaps (3 to 9, 13 and
  // 19): mode is the twelfth row but has number 21.
  static const F t{F::row<&ZxSync::_jobs>(1, "jobs"),
                   F::row<&ZxSync::_hosts>(2, "hosts"),
                   F::row<&ZxSync::_lastupdate>(10, "last_update"),
                   F::row<&ZxSync::_jobids>(11, "jobids"),
                   F::row<&ZxSync::_serverid>(12, "server_id"),
                   F::row<&ZxSync::_maxjobid>(14, "max_jobid"),
                   F::row<&ZxSync::_content>(15, "content"),
                   F::row<&ZxSync::_hostconfigs>(16, "hostconfigs"),
                   F::row<&ZxSync::_access>(17, "access"),
                   F::row<&ZxSync::_groupaccess>(18, "group_access"),
                   F::row<&ZxSync::_passwords>(20, "passwords"),
                   F::row<&ZxSync::_mode>(21, "mode")};
  return t;
}

// Self-assignment stops early, before a list would be copied onto itself.
void ZxSync::copy(const ZxSync& o) {
  if (&o == this) return;
  _jobs.copy(o._jobs);
  _jobids.copy(o._jobids);
  _hosts.copy(o._hosts);
  _hostconfigs.copy(o._hostconfigs);
  _access.copy(o._access);
  _passwords.copy(o._passwords);
  _groupaccess.copy(o._groupaccess);
  _lastupdate.copy(o._lastupdate);
  _serverid = o._serverid;
  _maxjobid = o._maxjobid;
  _content = o._content;
  _mode = o._mode;
}
