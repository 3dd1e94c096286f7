#include "ZxDomain.h"

const ZxFields<ZxDomain>& ZxDomain::fields() {
  using F = ZxFields<ZxDomain>;
  // The value travels in XML as "name".
  static const F t{F::row<&ZxDomain::_value>(1, "name"), F::row<&ZxDomain::_id>(2, "id"),
                   F::row<&ZxDomain::_region>(3, "region")};
  return t;
}
