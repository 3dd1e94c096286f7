/*
 * Pairs a job instance with the reservation it asks for, and defines the list type for such
 * requests. Encoding and decoding in both forms run through one field table, while copies go
 * through copy(). The two differ by one member, so a decoded request keeps whatever satisfied
 * value the object held before.
 */
#pragma once

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxList.h"
#include "ZxReservation.h"
#include "ZxSubjob.h"
#include "ZxTypes.h"

// A job instance's request for a reservation. Whether it is satisfied is the holder's own
// state: copied, never encoded.
class ZxRequest : public ZxPack {
 public:
  ZxRequest() = default;
  // The base starts out default-built; copy() then fills in the members, the same path that
  // assignment takes.
  ZxRequest(const ZxRequest& o) : ZxPack() { copy(o); }
  ZxRequest& operator=(const ZxRequest& o) {
    copy(o);
    return *this;
  }
  void copy(const ZxRequest& o);

  int type() const override { return zxtype::ZxRequest; }
  ZxString typeXML() const override { return "request"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  ZxSubjob& subjob() { return _subjob; }
  const ZxSubjob& subjob() const { return _subjob; }
  void subjob(const ZxSubjob& v) { _subjob.copy(v); }
  ZxReservation& reservation() { return _reservation; }
  const ZxReservation& reservation() const { return _reservation; }
  void reservation(const ZxReservation& v) { _reservation.copy(v); }
  unsigned char satisfied() const { return _satisfied; }
  void satisfied(unsigned char v) { _satisfied = v; }

 private:
  static const ZxFields<ZxRequest>& fields();

  ZxSubjob _subjob;
  ZxReservation _reservation;
  // Starts at 0 and changes only through the setter or copy().
  unsigned char _satisfied = 0;
};
ZX_CONTENT(ZxRequest);

class ZxRequestList : public ZxList<ZxRequest> {
 public:
  int type() const override { return zxtype::ZxRequestList; }
  ZxString typeXML() const override { return "request_list"; }
};
ZX_CONTENT(ZxRequestList);
