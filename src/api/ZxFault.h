/*
 * Holds an error together with the id and host lists it concerns, and packs them through a single
 * field table. Encoding writes the members in table order, while decoding takes one current field
 * at a time.
 */
#pragma once

#include "ZxContent.h"
#include "ZxError.h"
#include "ZxFields.h"
#include "ZxHostname.h"
#include "ZxJobId.h"
#include "ZxTypes.h"
#include "ZxWorkId.h"

// One failure inside a reply, with the jobs, agenda items and hosts it concerns.
class ZxFault : public ZxPack {
 public:
  ZxFault() = default;
  // The base starts fresh, because copy() carries over just the four members and nothing the base
  // of o holds.
  ZxFault(const ZxFault& o) : ZxPack() { copy(o); }
  ZxFault& operator=(const ZxFault& o) {
    copy(o);
    return *this;
  }
  void copy(const ZxFault& o);

  int type() const override { return zxtype::ZxFault; }
  ZxString typeXML() const override { return "fault"; }
  void encode() override { fields().encode(*this, *this); }
  // A field whose tag and type code match no row changes no member; the table's false result is
  // dropped here.
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  ZxError& error() { return _error; }
  const ZxError& error() const { return _error; }
  ZxJobIdList& jobids() { return _jobids; }
  const ZxJobIdList& jobids() const { return _jobids; }
  ZxWorkIdList& workids() { return _workids; }
  const ZxWorkIdList& workids() const { return _workids; }
  ZxHostnameList& hostnames() { return _hostnames; }
  const ZxHostnameList& hostnames() const { return _hostnames; }

 private:
  static const ZxFields<ZxFault>& fields();

  // Declaration order is free to differ from the order of travel, which the table sets.
  ZxJobIdList _jobids;
  ZxWorkIdList _workids;
  ZxHostnameList _hostnames;
  ZxError _error;
};

// Travels inside results only.
class ZxFaultList : public ZxList<ZxFault> {
 public:
  int type() const override { return zxtype::ZxFaultList; }
  ZxString typeXML() const override { return "fault_list"; }
};
