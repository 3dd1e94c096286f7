#pragma once

#include "ZxContent.h"
#include "ZxList.h"
#include "ZxReservation.h"

// A job's reservations in the order its text gives them.
class ZxReservationList : public ZxList<ZxReservation> {
 public:
  int type() const override { return zxtype::ZxReservationList; }
  ZxString typeXML() const override { return "reservation_list"; }

  ZxString convert() const;
  void revert(const ZxString& text);
};
ZX_CONTENT(ZxReservationList);
