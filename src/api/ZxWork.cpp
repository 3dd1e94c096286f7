/*
 * Supplies the field table behind a work item's four coding methods and builds its text id. The
 * table is created on the first fields() call and shared by all items afterwards.
 */
#include "ZxWork.h"

// Every data member has a row here, and a new member stays out of encoding and decoding until it
// gets one with a tag of its own. Moving a row or changing a tag alters the encoded form.
const ZxFields<ZxWork>& ZxWork::fields() {
  using F = ZxFields<ZxWork>;
  // Wire order: tag 19 comes between 10 and 11.
  static const F t{F::row<&ZxWork::_name>(1, "name"),
                   F::row<&ZxWork::_subid>(2, "sub_id"),
                   F::row<&ZxWork::_host>(3, "host"),
                   F::row<&ZxWork::_status>(4, "status"),
                   F::row<&ZxWork::_address>(5, "address"),
                   F::row<&ZxWork::_pid>(6, "pid"),
                   F::row<&ZxWork::_data>(7, "data"),
                   F::row<&ZxWork::_id>(8, "id"),
                   F::row<&ZxWork::_result>(9, "result"),
                   F::row<&ZxWork::_retry>(10, "retry"),
                   F::row<&ZxWork::_retrydelay>(19, "retrydelay"),
                   F::row<&ZxWork::_count>(11, "count"),
                   F::row<&ZxWork::_dependency>(12, "dependency"),
                   F::row<&ZxWork::_percent>(13, "percent"),
                   F::row<&ZxWork::_lastupdate>(14, "last_update"),
                   F::row<&ZxWork::_seq>(15, "seq"),
                   F::row<&ZxWork::_timestart>(16, "time_start"),
                   F::row<&ZxWork::_timecomplete>(17, "time_complete"),
                   F::row<&ZxWork::_macaddress>(18, "mac_address"),
                   F::row<&ZxWork::_timecumulative>(20, "time_cumulative")};
  return t;
}

ZxString ZxWork::workid() const {
  ZxString out(_pid);
  out += ':';
  out += _name;
  return out;
}
