#pragma once

#include "ZxContent.h"
#include "ZxHash.h"
#include "ZxResource.h"

// The resources of a worker or of the farm keyed by full name; tests and books the
// reservation texts of jobs against them.
class ZxResourceHash : public ZxHash<ZxResource> {
 public:
  int type() const override { return zxtype::ZxResourceHash; }
  ZxString typeXML() const override { return "resource_hash"; }

  // True when every reservation of the text fits now / could ever fit; a reservation of a
  // resource the hash lacks fails. A text without reservations passes.
  bool check(const ZxString& reservations) const;
  bool works(const ZxString& reservations) const;
  // Book / return every reservation whose resource the hash holds.
  void accept(const ZxString& reservations);
  void release(const ZxString& reservations);
  void reset();

  ZxString convert() const;
  ZxString simpleconvert() const;
  void revert(const ZxString& text);
};
ZX_CONTENT(ZxResourceHash);
