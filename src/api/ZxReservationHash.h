#pragma once

#include "ZxHash.h"
#include "ZxReservation.h"

// A job's reservations keyed by full name, for reading single values.
class ZxReservationHash : public ZxHash<ZxReservation> {
 public:
  int type() const override { return zxtype::ZxReservationHash; }
  ZxString typeXML() const override { return "reservation_hash"; }

  ZxString convert() const;
  void revert(const ZxString& text);
};
