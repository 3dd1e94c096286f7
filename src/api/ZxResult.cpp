/*
 * Describes the reply's members as one table of numbered, named rows that drives both its binary
 * and its XML form, and copies or moves those members between results.
 */
#include "ZxResult.h"

// Built on the first call and shared from then on; the rows name members, not objects, so callers
// pass the result to work on.
const ZxFields<ZxResult>& ZxResult::fields() {
  using F = ZxFields<ZxResult>;
  // The host names' element is "hostname_list", though the list calls itself "host_name_list".
  static const F t{F::row<&ZxResult::_faults>(3, "fault_list"),
                   F::row<&ZxResult::_jobids>(1, "job_id_list"),
                   F::row<&ZxResult::_workids>(2, "work_id_list"),
                   F::row<&ZxResult::_error>(4, "error"),
                   F::row<&ZxResult::_hostnames>(5, "hostname_list"),
                   F::row<&ZxResult::_callbackids>(6, "callback_id_list")};
  return t;
}

void ZxResult::copy(const ZxResult& o) {
  if (&o == this) return;
  _faults.copy(o._faults);
  _jobids.copy(o._jobids);
  _workids.copy(o._workids);
  _callbackids.copy(o._callbackids);
  _error.copy(o._error);
  _hostnames.copy(o._hostnames);
}

void ZxResult::steal(ZxResult& o) {
  // Stealing deletes this result's items first, so a self-steal must stop here.
  if (&o == this) return;
  _faults.steal(o._faults);
  _jobids.steal(o._jobids);
  _workids.steal(o._workids);
  _callbackids.steal(o._callbackids);
  _hostnames.steal(o._hostnames);
  _error.copy(o._error);
}
