/*
 * Gives the generic list a type number and XML name for hardware addresses.
 */
#pragma once

#include "ZxList.h"
#include "ZxMacAddress.h"

class ZxMacAddressList : public ZxList<ZxMacAddress> {
 public:
  int type() const override { return zxtype::ZxMacAddressList; }
  ZxString typeXML() const override { return "macaddress_list"; }
};
