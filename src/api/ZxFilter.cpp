/*
 * Builds filters from a name, a sign and a first value, copies them, and ties their four fields to
 * the tags and XML names used for encoding and decoding.
 */
#include "ZxFilter.h"

const ZxFields<ZxFilter>& ZxFilter::table() {
  using F = ZxFields<ZxFilter>;
  // No tag 2.
  static const F t{F::row<&ZxFilter::_name>(1, "name"), F::row<&ZxFilter::_neg>(3, "neg"),
                   F::row<&ZxFilter::_fields>(4, "fields"), F::row<&ZxFilter::_sign>(5, "sign")};
  return t;
}

ZxFilter::ZxFilter(const ZxString& name, const ZxString& value) : _name(name) {
  _fields.append(new ZxField(value));
}

ZxFilter::ZxFilter(const ZxString& name, const ZxString& sign, const ZxString& value)
    : _name(name), _sign(sign) {
  _fields.append(new ZxField(value));
}

void ZxFilter::copy(const ZxFilter& o) {
  // Assigning a filter to itself stops here, before _fields is copied onto itself.
  if (&o == this) return;
  _name = o._name;
  _neg = o._neg;
  _fields.copy(o._fields);
  _sign = o._sign;
}
