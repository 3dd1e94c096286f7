/*
 * Holds the record of one subjob: its identity, the worker it is on, its status, its data and
 * result texts and its times. Most accessors are overloaded, so that a name without an argument
 * reads and the same name with one writes. Encoding, decoding and copying treat the members as a
 * whole, through fields() and copy(). The state tests and jobSlots() keep nothing of their own but
 * work from _status and _allocations at each call.
 */
#pragma once

#include "ZxAddress.h"
#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxList.h"
#include "ZxMacAddress.h"
#include "ZxPack.h"
#include "ZxStatus.h"
#include "ZxTime.h"
#include "ZxTypes.h"

// One instance of a job running on a worker (a subjob).
class ZxSubjob : public ZxPack {
 public:
  ZxSubjob() = default;
  // The ZxPack part starts out fresh; only the members that copy() lists are taken from o.
  ZxSubjob(const ZxSubjob& o) : ZxPack() { copy(o); }
  ZxSubjob& operator=(const ZxSubjob& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxSubjob; }
  ZxString typeXML() const override { return "subjob"; }
  // The object is passed twice because it is both the pack and the holder of the members.
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxSubjob& o);

  int id() const { return _id; }
  void id(int v) { _id = v; }
  int pid() const { return _pid; }
  void pid(int v) { _pid = v; }
  // Returned by value, so changing the result leaves the instance alone; the non-const
  // macaddress(), status() and time accessors hand out references that change it in place.
  ZxAddress address() const { return _address; }
  void address(const ZxAddress& a) { _address = a; }
  ZxMacAddress& macaddress() { return _macaddress; }
  const ZxMacAddress& macaddress() const { return _macaddress; }
  void macaddress(const ZxMacAddress& a) { _macaddress = a; }
  ZxTime& lastupdate() { return _lastupdate; }
  const ZxTime& lastupdate() const { return _lastupdate; }
  void lastupdate(const ZxTime& t) { _lastupdate = t; }
  const ZxString& host() const { return _host; }
  void host(const ZxString& v) { _host = v; }
  // Takes a counted run of bytes, so the source needs no terminating zero.
  void host(const char* bytes, int n) { _host.copy(bytes, n); }
  ZxStatus& status() { return _status; }
  const ZxStatus& status() const { return _status; }
  void status(const ZxStatus& s) { _status = s; }
  const ZxString& data() const { return _data; }
  void data(const ZxString& v) { _data = v; }
  void data(const char* bytes, int n) { _data.copy(bytes, n); }
  const ZxString& result() const { return _result; }
  void result(const ZxString& v) { _result = v; }
  void result(const char* bytes, int n) { _result.copy(bytes, n); }
  int retry() const { return _retry; }
  void retry(int v) { _retry = v; }
  int count() const { return _count; }
  void count(int v) { _count = v; }
  int seq() const { return _seq; }
  void seq(int v) { _seq = v; }
  ZxTime& timestart() { return _timestart; }
  const ZxTime& timestart() const { return _timestart; }
  void timestart(const ZxTime& t) { _timestart = t; }
  ZxTime& timecomplete() { return _timecomplete; }
  const ZxTime& timecomplete() const { return _timecomplete; }
  void timecomplete(const ZxTime& t) { _timecomplete = t; }
  int timecumulative() const { return _timecumulative; }
  void timecumulative(int v) { _timecumulative = v; }
  const ZxString& allocations() const { return _allocations; }
  void allocations(const ZxString& v) { _allocations = v; }
  void allocations(const char* bytes, int n) { _allocations.copy(bytes, n); }

  // This and the tests below only forward to _status, so a change made through status() shows in
  // them at once.
  bool active() const { return _status.active(); }
  bool done() const { return _status.done(); }
  bool assigned() const { return _status.assigned(); }
  bool none() const { return _status.none(); }
  bool pending() const { return _status.pending(); }
  bool suspended() const { return _status.suspended(); }
  bool badlogin() const { return _status.badlogin(); }
  bool waiting() const { return _status.waiting(); }
  bool running() const { return _status.running(); }
  bool complete() const { return _status.complete(); }
  bool warning() const { return _status.warning(); }
  bool blocked() const { return _status.blocked(); }
  bool failed() const { return _status.failed(); }
  bool killed() const { return _status.killed(); }

  // A pid of 7 with n = 4 gives 3. n must not be 0, and while the pid is still -1 the result is -1
  // for any n above 1, because the remainder keeps the sign of the dividend.
  int sid(int n) const { return _pid % n; }
  // Processor slots the instance holds on its worker: the count of its host.processors
  // allocation, 0 without one.
  int jobSlots() const;

 private:
  static const ZxFields<ZxSubjob>& fields();

  int _id = 0;
  int _pid = -1;  // set by whoever makes the instance
  ZxAddress _address;
  ZxMacAddress _macaddress;
  ZxTime _lastupdate;
  ZxString _host;
  ZxStatus _status;
  ZxString _data;
  ZxString _result;
  int _retry = 0;
  int _count = 0;
  int _seq = 0;
  ZxTime _timestart;
  ZxTime _timecomplete;
  int _timecumulative = 0;
  ZxString _allocations;
};
ZX_CONTENT(ZxSubjob);

class ZxSubjobList : public ZxList<ZxSubjob> {
 public:
  int type() const override { return zxtype::ZxSubjobList; }
  ZxString typeXML() const override { return "subjob_list"; }
};
