/*
 * Lists a supervisor record's members twice, once as the table for encoding and decoding and once
 * in copy().
 */
#include "ZxSupe.h"

const ZxFields<ZxSupe>& ZxSupe::fields() {
  using F = ZxFields<ZxSupe>;
  // Here the numbers follow the rows, 1 to 9; a member without a row would be left out of the
  // encoded forms.
  static const F t{F::row<&ZxSupe::_name>(1, "name"),    F::row<&ZxSupe::_address>(2, "address"),
                   F::row<&ZxSupe::_state>(3, "state"),  F::row<&ZxSupe::_flags>(4, "flags"),
                   F::row<&ZxSupe::_id>(5, "id"),        F::row<&ZxSupe::_lastsync>(6, "lastsync"),
                   F::row<&ZxSupe::_total>(7, "total"),  F::row<&ZxSupe::_domain>(8, "domain"),
                   F::row<&ZxSupe::_region>(9, "region")};
  return t;
}

void ZxSupe::copy(const ZxSupe& o) {
  if (&o == this) return;
  _name = o._name;
  _domain = o._domain;
  _region = o._region;
  _address = o._address;
  _state.copy(o._state);
  _flags = o._flags;
  _id = o._id;
  _total = o._total;
  _lastsync.copy(o._lastsync);
}
