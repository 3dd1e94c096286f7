/*
 * Binds the seven stored fields of a worker's load record to the tags and XML names from which the
 * coding methods in the header work. A tag must keep its field once records carry it.
 */
#include "ZxHostStats.h"

const ZxFields<ZxHostStats>& ZxHostStats::fields() {
  using F = ZxFields<ZxHostStats>;
  static const F t{F::row<&ZxHostStats::_macaddress>(1, "mac_address"),
                   F::row<&ZxHostStats::_user_load>(2, "user_load"),
                   F::row<&ZxHostStats::_system_load>(3, "system_load"),
                   F::row<&ZxHostStats::_user_memory>(4, "user_memory"),
                   F::row<&ZxHostStats::_system_memory>(5, "system_memory"),
                   F::row<&ZxHostStats::_user_swap>(6, "user_swap"),
                   F::row<&ZxHostStats::_system_swap>(7, "system_swap")};
  return t;
}
