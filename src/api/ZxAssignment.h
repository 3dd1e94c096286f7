/*
 * Defines the record of one job execution and a list type for such records. Callers fill the
 * record through setters or through references to its nested objects, and the encode and decode
 * methods hand it to one shared field table. Some members stay outside that table and outside
 * copy(), so they neither travel with the record nor follow it into a duplicate.
 */
#pragma once

#include "ZxAddress.h"
#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxJob.h"
#include "ZxJobStats.h"
#include "ZxList.h"
#include "ZxPathMap.h"
#include "ZxSubjob.h"
#include "ZxTime.h"
#include "ZxTypes.h"
#include "ZxVariable.h"
#include "ZxWork.h"

// What a running job instance knows of its own execution. Fields marked memory only are
// neither encoded nor copied.
class ZxAssignment : public ZxPack {
 public:
  ZxAssignment() = default;
  // Members that copy() skips start from their defaults here, and the base is default-constructed
  // rather than copied from o.
  ZxAssignment(const ZxAssignment& o) : ZxPack() { copy(o); }
  // Unlike the copy constructor, assignment keeps what the target already had in the skipped
  // members. If a has procid 7 and started 1, b = a gives b procid 7 and leaves its started alone,
  // while a new ZxAssignment b(a) has procid 7 and started 0.
  ZxAssignment& operator=(const ZxAssignment& o) {
    copy(o);
    return *this;
  }
  // The job, instance, ids, statistics, log positions, develop flag, server address, path
  // map, automounted paths and order; the other fields stay.
  void copy(const ZxAssignment& o);

  int type() const override { return zxtype::ZxAssignment; }
  ZxString typeXML() const override { return "assignment"; }
  // These four overrides use the same table, so one row there brings a member into both forms and
  // both directions.
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  ZxJob& job() { return _job; }
  const ZxJob& job() const { return _job; }
  void job(const ZxJob& v) { _job = v; }
  ZxSubjob& subjob() { return _subjob; }
  const ZxSubjob& subjob() const { return _subjob; }
  void subjob(const ZxSubjob& v) { _subjob.copy(v); }
  ZxJobStats& jobstats() { return _jobstats; }
  const ZxJobStats& jobstats() const { return _jobstats; }
  void jobstats(const ZxJobStats& v) { _jobstats.copy(v); }
  // This accessor and the four below have no const overload, so a const record cannot reach these
  // members through them.
  ZxPathMap& pathmap() { return _pathmap; }
  ZxWorkHash& work() { return _work; }
  ZxVariableHash& variable() { return _variable; }
  // There is no setter: the caller changes the time through the reference.
  ZxTime& lastpost() { return _lastpost; }
  ZxTime& timestart() { return _timestart; }
  // Returns a copy, so changing the result does not change the record; use the setter for that.
  ZxAddress serveraddress() const { return _serveraddress; }
  void serveraddress(const ZxAddress& v) { _serveraddress = v; }

  int procid() const { return _procid; }
  void procid(int v) { _procid = v; }
  int threadid() const { return _threadid; }
  void threadid(int v) { _threadid = v; }
  int order() const { return _order; }
  void order(int v) { _order = v; }
  int outpos() const { return _outpos; }
  void outpos(int v) { _outpos = v; }
  int errpos() const { return _errpos; }
  void errpos(int v) { _errpos = v; }
  int outstartpos() const { return _outstartpos; }
  void outstartpos(int v) { _outstartpos = v; }
  int errstartpos() const { return _errstartpos; }
  void errstartpos(int v) { _errstartpos = v; }
  const ZxString& sid() const { return _sid; }
  void sid(const ZxString& v) { _sid = v; }
  unsigned char verified() const { return _verified; }
  void verified(unsigned char v) { _verified = v; }
  unsigned char develop() const { return _develop; }
  void develop(unsigned char v) { _develop = v; }
  unsigned char started() const { return _started; }
  void started(unsigned char v) { _started = v; }
  unsigned char missing() const { return _missing; }
  void missing(unsigned char v) { _missing = v; }
  const ZxString& host() const { return _host; }
  void host(const ZxString& v) { _host = v; }
  int port() const { return _port; }
  void port(int v) { _port = v; }
  ZxString automounted() const { return _automounted; }
  void automounted(const ZxString& v) { _automounted = v; }

 private:
  static const ZxFields<ZxAssignment>& fields();

  unsigned char _verified = 0;  // memory only
  ZxJob _job;
  ZxSubjob _subjob;
  ZxJobStats _jobstats;
  int _procid = 0;
  int _threadid = 0;
  // Starts at 1, unlike the other flags, so a new or copy-constructed record reads as missing
  // until missing(0) is called.
  unsigned char _missing = 1;  // memory only
  unsigned char _started = 0;  // memory only
  int _order = 0;
  int _outpos = 0;
  int _errpos = 0;
  int _outstartpos = 0;
  int _errstartpos = 0;
  ZxString _host;  // memory only
  int _port = 0;   // memory only
  ZxWorkHash _work;
  ZxVariableHash _variable;
  ZxTime _lastpost;  // memory only
  ZxTime _timestart;
  // The one flag here that is both encoded and copied.
  unsigned char _develop = 0;
  ZxAddress _serveraddress;
  ZxString _sid;  // memory only
  ZxPathMap _pathmap;
  ZxString _automounted;
};
ZX_CONTENT(ZxAssignment);

class ZxAssignmentList : public ZxList<ZxAssignment> {
 public:
  int type() const override { return zxtype::ZxAssignmentList; }
  ZxString typeXML() const override { return "assignment_list"; }
};
ZX_CONTENT(ZxAssignmentList);
