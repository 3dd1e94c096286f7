/*
 * Records one agenda item's identity, placement, status, times and retry settings. Getters and
 * setters share a name and differ by argument; the setters store what they are given without
 * checking ranges. Encoding, decoding and their XML forms all run through the one table from
 * fields(). State questions such as running() are answered by the ZxStatus member. The list and
 * hash types at the end hold such items under type codes of their own.
 */
#pragma once

#include "ZxAddress.h"
#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxHash.h"
#include "ZxList.h"
#include "ZxMacAddress.h"
#include "ZxPack.h"
#include "ZxStatus.h"
#include "ZxTime.h"
#include "ZxTypes.h"

// One item of a job's agenda (a frame or a frame range) with its progress: which instance ran
// it, where, with what status, times and retries.
class ZxWork : public ZxPack {
 public:
  ZxWork() = default;
  ZxWork(const ZxWork&) = default;
  ZxWork& operator=(const ZxWork&) = default;

  int type() const override { return zxtype::ZxWork; }
  ZxString typeXML() const override { return "work"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  // Replaces every field with the source's, including status and times; nothing of the old item is
  // merged.
  void copy(const ZxWork& o) { *this = o; }

  const ZxString& name() const { return _name; }
  void name(const ZxString& v) { _name = v; }
  void name(const char* bytes, int n) { _name.copy(bytes, n); }
  // Gives write access to the stored status, so a caller can change it in place. The reference is
  // valid only as long as the item exists.
  ZxStatus& status() { return _status; }
  const ZxStatus& status() const { return _status; }
  void status(const ZxStatus& s) { _status = s; }
  int subid() const { return _subid; }
  void subid(int v) { _subid = v; }
  const ZxString& host() const { return _host; }
  void host(const ZxString& v) { _host = v; }
  void host(const char* bytes, int n) { _host.copy(bytes, n); }
  const ZxString& data() const { return _data; }
  void data(const ZxString& v) { _data = v; }
  void data(const char* bytes, int n) { _data.copy(bytes, n); }
  const ZxString& result() const { return _result; }
  void result(const ZxString& v) { _result = v; }
  void result(const char* bytes, int n) { _result.copy(bytes, n); }
  const ZxString& dependency() const { return _dependency; }
  void dependency(const ZxString& v) { _dependency = v; }
  void dependency(const char* bytes, int n) { _dependency.copy(bytes, n); }
  // Returned by value, unlike status() and the times: changing the result leaves the item as it
  // was, so a new address has to go through the setter.
  ZxAddress address() const { return _address; }
  void address(const ZxAddress& a) { _address = a; }
  ZxMacAddress macaddress() const { return _macaddress; }
  void macaddress(const ZxMacAddress& m) { _macaddress = m; }
  int pid() const { return _pid; }
  void pid(int v) { _pid = v; }
  int id() const { return _id; }
  void id(int v) { _id = v; }
  int retry() const { return _retry; }
  void retry(int v) { _retry = v; }
  int retrydelay() const { return _retrydelay; }
  void retrydelay(int v) { _retrydelay = v; }
  int seq() const { return _seq; }
  void seq(int v) { _seq = v; }
  int count() const { return _count; }
  void count(int v) { _count = v; }
  int percent() const { return _percent; }
  void percent(int v) { _percent = v; }
  // The non-const form lets callers update the stored time directly, without a copy and a setter
  // call.
  ZxTime& lastupdate() { return _lastupdate; }
  const ZxTime& lastupdate() const { return _lastupdate; }
  void lastupdate(const ZxTime& t) { _lastupdate = t; }
  ZxTime& timestart() { return _timestart; }
  const ZxTime& timestart() const { return _timestart; }
  void timestart(const ZxTime& t) { _timestart = t; }
  ZxTime& timecomplete() { return _timecomplete; }
  const ZxTime& timecomplete() const { return _timecomplete; }
  void timecomplete(const ZxTime& t) { _timecomplete = t; }
  int timecumulative() const { return _timecumulative; }
  void timecumulative(int v) { _timecumulative = v; }

  // This and the following queries forward to _status. Nothing is cached here, so they follow at
  // once when the status is changed through the reference from status().
  bool active() const { return _status.active(); }
  bool assigned() const { return _status.assigned(); }
  bool killed() const { return _status.killed(); }
  bool running() const { return _status.running(); }
  bool failed() const { return _status.failed(); }
  bool suspended() const { return _status.suspended(); }
  bool complete() const { return _status.complete(); }
  bool warning() const { return _status.warning(); }
  bool done() const { return _status.done(); }
  bool pending() const { return _status.pending(); }
  bool blocked() const { return _status.blocked(); }
  bool waiting() const { return _status.waiting(); }
  bool none() const { return _status.none(); }

  // "7:0010": the job, ":", the name; the colon even for an empty name.
  ZxString workid() const;
  // Partition of the owning job among n (at least 1).
  int sid(int n) const { return n > 0 ? _pid % n : 0; }

 private:
  // Static, since the table describes the class and not one item.
  static const ZxFields<ZxWork>& fields();

  ZxString _name;
  ZxStatus _status;
  int _subid = -1;
  ZxString _host;
  ZxString _data;
  ZxString _result;
  ZxString _dependency;
  ZxAddress _address;
  ZxMacAddress _macaddress;
  // Feeds workid() and sid(). While it is still -1, sid(4) gives -1 % 4 = -1, so the job must be
  // set before the partition is used as an index.
  int _pid = -1;
  int _id = -1;
  int _retry = 0;
  int _retrydelay = 0;
  int _seq = 0;
  int _count = 0;
  int _percent = 0;
  ZxTime _lastupdate;
  ZxTime _timestart;
  ZxTime _timecomplete;
  int _timecumulative = 0;
};
ZX_CONTENT(ZxWork);

class ZxWorkList : public ZxList<ZxWork> {
 public:
  int type() const override { return zxtype::ZxWorkList; }
  ZxString typeXML() const override { return "work_list"; }
};
ZX_CONTENT(ZxWorkList);

class ZxWorkHash : public ZxHash<ZxWork> {
 public:
  int type() const override { return zxtype::ZxWorkHash; }
  ZxString typeXML() const override { return "work_hash"; }
};
