/*
 * Defines the table that maps a preference's members to numbered, named fields, and the
 * member-by-member copy.
 */
#include "ZxPreference.h"

const ZxFields<ZxPreference>& ZxPreference::fields() {
  using F = ZxFields<ZxPreference>;
  // Built once, on the first call, and shared by all preferences afterwards.
  static const F t{F::row<&ZxPreference::_type>(1, "type"),
                   F::row<&ZxPreference::_entity_path>(2, "entity_path"),
                   F::row<&ZxPreference::_entity_value>(3, "entity_value"),
                   F::row<&ZxPreference::_tier>(4, "tier"),
                   F::row<&ZxPreference::_preset>(5, "preset"),
                   F::row<&ZxPreference::_user>(6, "user"),
                   F::row<&ZxPreference::_mandate>(7, "mandate")};
  return t;
}

void ZxPreference::copy(const ZxPreference& o) {
  // Copying a preference onto itself changes nothing.
  if (&o == this) return;
  _type = o._type;
  _entity_path = o._entity_path;
  _entity_value = o._entity_value;
  _tier = o._tier;
  _preset = o._preset;
  _user = o._user;
  _mandate = o._mandate;
}
