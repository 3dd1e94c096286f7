/*
 * Ties each of the four members to a tag and an XML name in one table shared by both encodings,
 * and copies faults member by member.
 */
#include "ZxFault.h"

const ZxFields<ZxFault>& ZxFault::fields() {
  using F = ZxFields<ZxFault>;
  static const F t{F::row<&ZxFault::_error>(1, "error"),
                   F::row<&ZxFault::_jobids>(2, "job_id_list"),
                   F::row<&ZxFault::_workids>(3, "work_id_list"),
                   F::row<&ZxFault::_hostnames>(4, "hostname_list")};
  return t;
}

void ZxFault::copy(const ZxFault& o) {
  if (&o == this) return;
  _error.copy(o._error);
  _jobids.copy(o._jobids);
  _workids.copy(o._workids);
  _hostnames.copy(o._hostnames);
}
