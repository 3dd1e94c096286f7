/*
 * Turns the list into text by full name and back again.
 */
#include "ZxReservationList.h"

#include "ZxNamedText.h"

ZxString ZxReservationList::convert() const {
  return zxnamed::join(*this, &ZxReservation::fullname);
}

void ZxReservationList::revert(const ZxString& text) {
  zxnamed::revert(*this, text);
}
