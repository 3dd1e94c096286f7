/*
 * Joins the full names of the reservations into text and reads them back.
 */
#include "ZxReservationHash.h"

#include "ZxNamedText.h"

ZxString ZxReservationHash::convert() const {
  return zxnamed::join(*this, &ZxReservation::fullname);
}

void ZxReservationHash::revert(const ZxString& text) {
  zxnamed::revert(*this, text);
}
