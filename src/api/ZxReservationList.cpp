#include "ZxReservationList.h"

#include "ZxExpression.h"
#include "ZxStringList.h"

ZxString ZxReservationList::convert() const {
  ZxString out;
  for (int i = 0; i < length(); ++i) {
    if (i > 0) out += ',';
    out += get(i)->fullname();
  }
  return out;
}

void ZxReservationList::revert(const ZxString& text) {
  clear();
  ZxStringList items;
  ZxExpression::split(text, items);
  for (int i = 0; i < items.length(); ++i) {
    ZxReservation* r = new ZxReservation(*items.get(i));
    if (!append(r)) delete r;
  }
}
