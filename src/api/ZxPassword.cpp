/*
 * Lists the fields a password entry is encoded from and decoded into, and copies one entry's
 * values onto another.
 */
#include "ZxPassword.h"

const ZxFields<ZxPassword>& ZxPassword::fields() {
  using F = ZxFields<ZxPassword>;
  static const F t{F::row<&ZxPassword::_user>(1, "user"),
                   F::row<&ZxPassword::_domain>(2, "domain"),
                   F::row<&ZxPassword::_password>(3, "password"),
                   F::row<&ZxPassword::_verified>(4, "verified"),
                   F::row<&ZxPassword::_valid>(5, "valid"),
                   F::row<&ZxPassword::_lastupdate>(6, "lastupdate")};
  return t;
}

void ZxPassword::password(const ZxString& v) {
  _password = v;
  // Follows the assignment so that it acts on the new text, as the constructor's call does on the
  // empty one.
  _password.secure(1);
}

void ZxPassword::copy(const ZxPassword& o) {
  if (&o == this) return;
  _user = o._user;
  _domain = o._domain;
  // Goes through the setter so that the copied text gets secure(1) too.
  password(o._password);
  _verified = o._verified;
  _valid = o._valid;
  _lastupdate.copy(o._lastupdate);
}
