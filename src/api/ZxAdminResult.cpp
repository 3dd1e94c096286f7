#include "ZxAdminResult.h"

namespace {
// Shares its tag with the host names; the nested record's type id tells them apart.
constexpr short kUserListTag = 5;
}  // namespace

void ZxAdminResult::encode() {
  ZxResult::encode();
  store(kUserListTag, _userlist);
}

void ZxAdminResult::decode() {
  if (currentTag() == kUserListTag && peekType() == zxtype::ZxStringList)
    restore(kUserListTag, _userlist);
  else
    ZxResult::decode();
}

void ZxAdminResult::encodeXML() {
  ZxResult::encodeXML();
  storeXML("user_list", _userlist);
}

void ZxAdminResult::decodeXML() {
  ZxResult::decodeXML();
  restoreXML("user_list", _userlist);
}
