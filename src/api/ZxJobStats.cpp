/*
 * Merges the peaks of several records into one and formats a record as a report line. The field
 * table serves both the binary and the XML coding, so a new member needs a row here to travel.
 */
#include "ZxJobStats.h"

const ZxFields<ZxJobStats>& ZxJobStats::fields() {
  using F = ZxFields<ZxJobStats>;
  static const F t{F::row<&ZxJobStats::_jobid>(1, "job_id"),
                   F::row<&ZxJobStats::_subid>(2, "sub_id"),
                   F::row<&ZxJobStats::_maxthreads>(3, "threads"),
                   F::row<&ZxJobStats::_start>(4, "start"),
                   F::row<&ZxJobStats::_end>(5, "end"),
                   F::row<&ZxJobStats::_maxmemory>(6, "max_memory"),
                   F::row<&ZxJobStats::_maxswap>(7, "max_swap"),
                   F::row<&ZxJobStats::_host>(8, "host")};
  return t;
}

// The ids stay too. Each peak is compared by itself, so the result can mix peaks from different
// records: 4 threads and 100 memory tallied with 2 and 300 gives 4 and 300. The order of calls
// does not matter.
void ZxJobStats::tally(const ZxJobStats& o) {
  if (o._maxthreads > _maxthreads) _maxthreads = o._maxthreads;
  if (o._maxswap > _maxswap) _maxswap = o._maxswap;
  if (o._maxmemory > _maxmemory) _maxmemory = o._maxmemory;
}

ZxString ZxJobStats::data() const {
  // Wraps rather than overflows for times that arrive from peers.
  ZxTime span(static_cast<int>(static_cast<unsigned>(_end.value()) -
                               static_cast<unsigned>(_start.value())));
  ZxString out(_jobid);
  out += '.';
  out += _subid;
  out += "\tstart: [";
  out += _start.ascii();
  out += "] ";
  out += _start.value();
  out += "\tend: [";
  out += _end.ascii();
  out += "] ";
  out += _end.value();
  // An end before the start gives a negative span: 160 to 100 prints -60.
  out += "\ttime: [";
  out += span.counter();
  out += "] ";
  out += span.value();
  out += "\thost: ";
  out += _host;
  out += "\tthread: ";
  out += _maxthreads;
  out += "\tmem: ";
  out += _maxmemory;
  out += "\tswap: ";
  out += _maxswap;
  out += '\n';
  return out;
}
