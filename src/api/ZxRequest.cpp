/*
 * Holds the table of encoded members and the copy, which also carries the satisfied state that has
 * no row.
 */
#include "ZxRequest.h"

const ZxFields<ZxRequest>& ZxRequest::fields() {
  using F = ZxFields<ZxRequest>;
  static const F t{F::row<&ZxRequest::_reservation>(1, "reservation"),
                   F::row<&ZxRequest::_subjob>(2, "subjob")};
  return t;
}

void ZxRequest::copy(const ZxRequest& o) {
  if (&o == this) return;
  _reservation.copy(o._reservation);
  _subjob.copy(o._subjob);
  _satisfied = o._satisfied;
}
