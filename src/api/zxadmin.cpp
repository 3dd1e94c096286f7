#include "zxadmin.h"

#include "ZxRsaPublicKey.h"

ZxString zxencryptpassword(const ZxString& text) {
  ZxRsaPublicKey key;
  // No key set: nothing to encrypt with, and the password is never sent in the clear instead.
  if (!key.usepasswordkey()) return ZxString();
  return key.encrypt(text);
}
