/*
 * Holds the field table that all four encoding methods of the operation share, and its member-wise
 * copy.
 */
#include "ZxOperation.h"

const ZxFields<ZxOperation>& ZxOperation::fields() {
  using F = ZxFields<ZxOperation>;
  // Tag 4 is not used.
  static const F t{F::row<&ZxOperation::_filters>(1, "filter_list"),
                   F::row<&ZxOperation::_jobids>(3, "job_id_list"),
                   F::row<&ZxOperation::_variableids>(2, "variable_id_list"),
                   F::row<&ZxOperation::_restrictions>(5, "restrictions"),
                   F::row<&ZxOperation::_limit>(6, "limit")};
  return t;
}

// The copy doesn't use the table, so a member added there must be added here too or copies will
// lose it.
void ZxOperation::copy(const ZxOperation& o) {
  if (&o == this) return;
  _filters.copy(o._filters);
  _jobids.copy(o._jobids);
  _variableids.copy(o._variableids);
  _restrictions = o._restrictions;
  _limit = o._limit;
}
