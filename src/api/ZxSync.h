/*
 * Carries several lists about jobs, workers and access in one record, together with a time and
 * four integers. Callers fill the lists through the references that the accessors return, and the
 * encode and decode methods then treat the record as a whole through one table. The setters do not
 * tie the parts together: the maximum job id, for instance, is not derived from the jobs.
 */
#pragma once

#include "ZxAccess.h"
#include "ZxConfigList.h"
#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxGroupAccess.h"
#include "ZxHostList.h"
#include "ZxJob.h"
#include "ZxJobIdHash.h"
#include "ZxPassword.h"
#include "ZxTime.h"
#include "ZxTypes.h"

// A slice of the farm's state for synchronisation: jobs, workers and their configurations,
// access records and password entries.
class ZxSync : public ZxPack {
 public:
  ZxSync() = default;
  // Starts with a fresh ZxPack part; copy() brings over the members.
  ZxSync(const ZxSync& o) : ZxPack() { copy(o); }
  ZxSync& operator=(const ZxSync& o) {
    copy(o);
    return *this;
  }
  void copy(const ZxSync& o);

  int type() const override { return zxtype::ZxSync; }
  ZxString typeXML() const override { return "sync"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  // The list accessors give the member itself, not a copy, and have no const form, so of its data
  // a const ZxSync lets callers read only the four integers.
  ZxJobList& jobs() { return _jobs; }
  ZxJobIdHash& jobids() { return _jobids; }
  ZxHostList& hosts() { return _hosts; }
  ZxConfigList& hostconfigs() { return _hostconfigs; }
  ZxAccessList& access() { return _access; }
  ZxPasswordList& passwords() { return _passwords; }
  ZxGroupAccessList& groupaccess() { return _groupaccess; }
  ZxTime& lastupdate() { return _lastupdate; }
  void lastupdate(const ZxTime& v) { _lastupdate.copy(v); }
  int serverid() const { return _serverid; }
  void serverid(int v) { _serverid = v; }
  int maxjobid() const { return _maxjobid; }
  void maxjobid(int v) { _maxjobid = v; }
  int content() const { return _content; }
  void content(int v) { _content = v; }
  int mode() const { return _mode; }
  void mode(int v) { _mode = v; }

 private:
  static const ZxFields<ZxSync>& fields();

  ZxJobList _jobs;
  ZxJobIdHash _jobids;
  ZxHostList _hosts;
  ZxConfigList _hostconfigs;
  ZxAccessList _access;
  ZxPasswordList _passwords;
  ZxGroupAccessList _groupaccess;
  ZxTime _lastupdate;
  int _serverid = 0;
  int _maxjobid = 0;
  int _content = 0;
  int _mode = 0;
};
ZX_CONTENT(ZxSync);
