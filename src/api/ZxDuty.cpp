/*
 * Ties a duty's job, instance and host to their packed fields; the preempt flag is copied but
 * never packed.
 */
#include "ZxDuty.h"

const ZxFields<ZxDuty>& ZxDuty::fields() {
  using F = ZxFields<ZxDuty>;
  static const F t{F::row<&ZxDuty::_subjob>(2, "subjob"), F::row<&ZxDuty::_job>(1, "job"),
                   F::row<&ZxDuty::_host>(3, "host")};
  return t;
}

void ZxDuty::copy(const ZxDuty& o) {
  if (&o == this) return;
  _job = o._job;
  _subjob.copy(o._subjob);
  _host = o._host;
  _preempt = o._preempt;
}
