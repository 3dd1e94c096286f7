/*
 * Holds the field table and the selective copy of the assignment record. Encoding and decoding,
 * plain and XML, run through the table, while copy() works from its own list of members, so a new
 * member has to be considered in both places.
 */
#include "ZxAssignment.h"

const ZxFields<ZxAssignment>& ZxAssignment::fields() {
  using F = ZxFields<ZxAssignment>;
  // Built on the first call and then shared by all instances. The numbers are given explicitly, so
  // reordering the members in the class does not change them.
  static const F t{F::row<&ZxAssignment::_job>(1, "job"),
                   F::row<&ZxAssignment::_subjob>(2, "subjob"),
                   F::row<&ZxAssignment::_procid>(3, "proc_id"),
                   F::row<&ZxAssignment::_threadid>(4, "thread_id"),
                   F::row<&ZxAssignment::_jobstats>(5, "stats"),
                   F::row<&ZxAssignment::_outpos>(6, "outpos"),
                   F::row<&ZxAssignment::_errpos>(7, "errpos"),
                   F::row<&ZxAssignment::_work>(8, "work"),
                   F::row<&ZxAssignment::_develop>(9, "develop"),
                   F::row<&ZxAssignment::_timestart>(10, "time_start"),
                   F::row<&ZxAssignment::_variable>(11, "variable"),
                   F::row<&ZxAssignment::_serveraddress>(12, "server_address"),
                   F::row<&ZxAssignment::_outstartpos>(13, "outstartpos"),
                   F::row<&ZxAssignment::_errstartpos>(14, "errstartpos"),
                   F::row<&ZxAssignment::_pathmap>(15, "pathmap"),
                   F::row<&ZxAssignment::_automounted>(16, "automounted"),
                   F::row<&ZxAssignment::_order>(17, "order")};
  return t;
}

void ZxAssignment::copy(const ZxAssignment& o) {
  if (&o == this) return;
  // _work, _variable and _timestart have rows in the table but are not assigned here: the target
  // keeps its own.
  _job = o._job;
  _subjob.copy(o._subjob);
  _procid = o._procid;
  _threadid = o._threadid;
  _jobstats.copy(o._jobstats);
  _outpos = o._outpos;
  _errpos = o._errpos;
  _outstartpos = o._outstartpos;
  _errstartpos = o._errstartpos;
  _develop = o._develop;
  _serveraddress = o._serveraddress;
  _pathmap.copy(o._pathmap);
  _automounted = o._automounted;
  _order = o._order;
}
