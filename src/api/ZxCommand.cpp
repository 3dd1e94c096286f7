/*
 * Holds the field table that drives a command's packed and XML forms, and the member-by-member
 * copy behind its copy constructor and assignment. A new member has to be added in both places, or
 * it is lost in transfer or in copying.
 */
#include "ZxCommand.h"

const ZxFields<ZxCommand>& ZxCommand::fields() {
  using F = ZxFields<ZxCommand>;
  // Built on the first call and shared by all commands afterwards.
  static const F t{F::row<&ZxCommand::_filters>(1, "filter_list"),
                   F::row<&ZxCommand::_jobids>(2, "job_id_list"),
                   F::row<&ZxCommand::_workids>(3, "work_id_list"),
                   F::row<&ZxCommand::_groups>(4, "group_list"),
                   F::row<&ZxCommand::_restrictions>(5, "restrictions"),
                   F::row<&ZxCommand::_limit>(6, "limit"),
                   F::row<&ZxCommand::_background>(7, "background"),
                   F::row<&ZxCommand::_action>(8, "action"),
                   F::row<&ZxCommand::_callbackids>(9, "callback_id_list")};
  return t;
}

void ZxCommand::copy(const ZxCommand& o) {
  if (&o == this) return;
  _filters.copy(o._filters);
  _jobids.copy(o._jobids);
  _workids.copy(o._workids);
  _callbackids.copy(o._callbackids);
  _groups.copy(o._groups);
  _restrictions = o._restrictions;
  _background = o._background;
  _limit = o._limit;
  _action = o._action;
}
