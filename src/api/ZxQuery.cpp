/*
 * Defines the field table of a query and its copying, which uses copy() for the two lists and
 * plain assignment for the rest.
 */
#include "ZxQuery.h"

const ZxFields<ZxQuery>& ZxQuery::table() {
  using F = ZxFields<ZxQuery>;
  // The fields go first on the wire.
  static const F t{
      F::row<&ZxQuery::_fields>(2, "field_list"), F::row<&ZxQuery::_filters>(1, "filter_list"),
      F::row<&ZxQuery::_limit>(3, "limit"), F::row<&ZxQuery::_order_by>(4, "order_by")};
  return t;
}

void ZxQuery::copy(const ZxQuery& o) {
  if (&o == this) return;
  _fields.copy(o._fields);
  _filters.copy(o._filters);
  _limit = o._limit;
  _order_by = o._order_by;
}
