/*
 * Applies a text of reservations to the resources of one host or farm, looked up by class and
 * name. The text is parsed into a temporary list, and each entry is then passed to the matching
 * resource. Tests and bookings are separate passes: accept() does not call check(), so a caller
 * that needs the test must make it first.
 */
#include "ZxResourceHash.h"

#include "ZxNamedText.h"
#include "ZxReservationList.h"

namespace {
template <class Test>
bool all(const ZxResourceHash& hash, const ZxString& text, Test test) {
  ZxReservationList list;
  list.revert(text);
  for (int i = 0; i < list.length(); ++i) {
    const ZxReservation& v = *list.get(i);
    const ZxResource* r = hash.get(v.resname());
    // One missing resource or one failed test refuses the whole text; a text that yields no
    // reservations passes.
    if (!r || !test(*r, v)) return false;
  }
  return true;
}

template <class Book>
void each(ZxResourceHash& hash, const ZxString& text, Book book) {
  ZxReservationList list;
  list.revert(text);
  for (int i = 0; i < list.length(); ++i) {
    const ZxReservation& v = *list.get(i);
    // Unlike in the tests, an entry without a matching resource is skipped and the rest are still
    // booked.
    if (ZxResource* r = hash.get(v.resname())) book(*r, v);
  }
}
}  // namespace

bool ZxResourceHash::check(const ZxString& text) const {
  return all(*this, text, [](const ZxResource& r, const ZxReservation& v) { return r.check(v); });
}

bool ZxResourceHash::works(const ZxString& text) const {
  return all(*this, text, [](const ZxResource& r, const ZxReservation& v) { return r.works(v); });
}

void ZxResourceHash::accept(const ZxString& text) {
  each(*this, text, [](ZxResource& r, const ZxReservation& v) { r.accept(v); });
}

void ZxResourceHash::release(const ZxString& text) {
  each(*this, text, [](ZxResource& r, const ZxReservation& v) { r.release(v); });
}

void ZxResourceHash::reset() {
  ZxBaseList<ZxResource> items;
  values(items);
  for (int i = 0; i < items.length(); ++i)
    if (ZxResource* r = items.get(i)) r->clear();
  // The list only borrows resources that belong to the hash, so it must let go of them before it
  // is destroyed.
  items.release();
}

ZxString ZxResourceHash::convert() const {
  return zxnamed::join(*this, &ZxResource::fullname);
}

ZxString ZxResourceHash::simpleconvert() const {
  return zxnamed::join(*this, &ZxResource::simplename);
}

void ZxResourceHash::revert(const ZxString& text) {
  zxnamed::revert(*this, text);
}
