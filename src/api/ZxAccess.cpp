/*
 * Gives the user record one field table that drives both its binary and its XML coding, and the
 * copy that its copy constructor and assignment share.
 */
#include "ZxAccess.h"

const ZxFields<ZxAccess>& ZxAccess::fields() {
  using F = ZxFields<ZxAccess>;
  // Tag 8 twice: text for the sudo job filter, integer for the validity flag.
  static const F t{F::row<&ZxAccess::_groups>(5, "groups"),
                   F::row<&ZxAccess::_sudojobfilter>(8, "sudo_job_filter"),
                   F::row<&ZxAccess::_sudouserfilter>(6, "sudo_user_filter"),
                   F::row<&ZxAccess::_name>(1, "name"),
                   F::row<&ZxAccess::_access>(2, "access"),
                   F::row<&ZxAccess::_groupaccess>(7, "group_access"),
                   F::row<&ZxAccess::_lastupdate>(9, "lastupdate"),
                   F::row<&ZxAccess::_valid>(8, "valid")};
  // Built once, on the first call, and shared by all records: it holds member pointers, not
  // values.
  return t;
}

void ZxAccess::copy(const ZxAccess& o) {
  // Copying onto itself returns early, so the group list is never copied from itself.
  if (&o == this) return;
  _name = o._name;
  _access = o._access;
  _groups = o._groups;
  _sudojobfilter = o._sudojobfilter;
  _sudouserfilter = o._sudouserfilter;
  _groupaccess.copy(o._groupaccess);
  _lastupdate = o._lastupdate;
  _valid = o._valid;
}
