#include "ZxAdminOrder.h"

const ZxFields<ZxAdminOrder>& ZxAdminOrder::fields() {
  using F = ZxFields<ZxAdminOrder>;
  // Tags 2 and 3 repeat the order's with the other type code: (2, string) is the lock and
  // (2, integer) the value; (3, integer) is the action and (3, string) the user name.
  static const F t{F::row<&ZxAdminOrder::_value>(2, "value"),
                   F::row<&ZxAdminOrder::_username>(3, "user_name"),
                   F::row<&ZxAdminOrder::_userdomain>(4, "user_domain"),
                   F::row<&ZxAdminOrder::_userlist>(5, "user_list"),
                   F::row<&ZxAdminOrder::_method>(6, "method"),
                   F::row<&ZxAdminOrder::_group>(7, "group"),
                   F::row<&ZxAdminOrder::_config>(8, "config"),
                   F::row<&ZxAdminOrder::_password>(9, "password"),
                   F::row<&ZxAdminOrder::_workers>(10, "workers")};
  return t;
}

void ZxAdminOrder::password(const ZxString& v) {
  _password = v;
  _password.secure(1);
}

void ZxAdminOrder::encode() {
  ZxOrder::encode();
  fields().encode(*this, *this);
}

void ZxAdminOrder::decode() {
  ZxOrder::decode();
  if (!claimed()) fields().decode(*this, *this);
}

void ZxAdminOrder::encodeXML() {
  ZxOrder::encodeXML();
  fields().encodeXML(*this, *this);
}

void ZxAdminOrder::decodeXML() {
  ZxOrder::decodeXML();
  fields().decodeXML(*this, *this);
}
