/*
 * Binds a subjob's members to numbered, named rows, copies them between instances, and works out
 * the processor slots from the allocations text. The encode and decode methods in the header all
 * run on the one table built here. The table and copy() each list the members by hand.
 */
#include "ZxSubjob.h"

#include "ZxReservationHash.h"

const ZxFields<ZxSubjob>& ZxSubjob::fields() {
  using F = ZxFields<ZxSubjob>;
  // Built on the first call and shared by all instances. Row order need not follow the numbers:
  // last_update has number 6 but stands after count, number 11. A new member needs a row here and
  // a line in copy().
  static const F t{F::row<&ZxSubjob::_id>(1, "id"),
                   F::row<&ZxSubjob::_pid>(2, "pid"),
                   F::row<&ZxSubjob::_host>(3, "host"),
                   F::row<&ZxSubjob::_status>(4, "status"),
                   F::row<&ZxSubjob::_address>(5, "address"),
                   F::row<&ZxSubjob::_data>(7, "data"),
                   F::row<&ZxSubjob::_result>(8, "result"),
                   F::row<&ZxSubjob::_macaddress>(9, "mac_address"),
                   F::row<&ZxSubjob::_retry>(10, "retry"),
                   F::row<&ZxSubjob::_count>(11, "count"),
                   F::row<&ZxSubjob::_lastupdate>(6, "last_update"),
                   F::row<&ZxSubjob::_seq>(12, "seq"),
                   F::row<&ZxSubjob::_timestart>(13, "time_start"),
                   F::row<&ZxSubjob::_timecomplete>(14, "time_complete"),
                   F::row<&ZxSubjob::_allocations>(15, "allocations"),
                   F::row<&ZxSubjob::_timecumulative>(16, "time_cumulative")};
  return t;
}

void ZxSubjob::copy(const ZxSubjob& o) {
  if (&o == this) return;
  _id = o._id;
  _pid = o._pid;
  _address = o._address;
  _macaddress = o._macaddress;
  _lastupdate = o._lastupdate;
  _host = o._host;
  _status = o._status;
  _data = o._data;
  _result = o._result;
  _retry = o._retry;
  _count = o._count;
  _seq = o._seq;
  _timestart = o._timestart;
  _timecomplete = o._timecomplete;
  _timecumulative = o._timecumulative;
  _allocations = o._allocations;
}

// The text is parsed anew on each call, so the answer follows a change of allocations() at once.
int ZxSubjob::jobSlots() const {
  ZxReservationHash held;
  held.revert(_allocations);
  const ZxReservation* cpus = held.get("host.processors");
  return cpus ? cpus->count() : 0;
}
