#include "ZxOrder.h"

const ZxFields<ZxOrder>& ZxOrder::fields() {
  using F = ZxFields<ZxOrder>;
  // The lock's element is named "2", as the peers write it.
  static const F t{F::row<&ZxOrder::_filters>(1, "filter_list"), F::row<&ZxOrder::_lock>(2, "2"),
                   F::row<&ZxOrder::_action>(3, "action")};
  return t;
}

void ZxOrder::copy(const ZxOrder& o) {
  if (&o == this) return;
  _filters.copy(o._filters);
  _lock = o._lock;
  _action = o._action;
}
