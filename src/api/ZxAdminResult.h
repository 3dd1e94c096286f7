#pragma once

#include "ZxResult.h"
#include "ZxStringList.h"

// The reply to the general administration command: a result and a list of user names.
class ZxAdminResult : public ZxResult {
 public:
  ZxAdminResult() = default;

  int type() const override { return zxtype::ZxAdminResult; }
  ZxString typeXML() const override { return "admin_result"; }
  void encode() override;
  void decode() override;
  void encodeXML() override;
  void decodeXML() override;

  ZxStringList& userlist() { return _userlist; }
  const ZxStringList& userlist() const { return _userlist; }

 private:
  ZxStringList _userlist;
};
ZX_CONTENT(ZxAdminResult);
