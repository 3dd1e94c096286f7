#pragma once

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxHost.h"
#include "ZxJob.h"
#include "ZxList.h"
#include "ZxSubjob.h"
#include "ZxTypes.h"

// How a duty's instance runs; nothing in the client sets or reads it.
enum ZxInstanceType { kZxInstanceNormal = 0 };

// One running job instance as the duty-information request reports it.
class ZxDuty : public ZxPack {
 public:
  ZxDuty() = default;
  ZxDuty(const ZxDuty& o) : ZxPack() { copy(o); }
  ZxDuty& operator=(const ZxDuty& o) {
    copy(o);
    return *this;
  }
  // The job, instance, host and preempt flag; the instance type stays.
  void copy(const ZxDuty& o);

  int type() const override { return zxtype::ZxDuty; }
  ZxString typeXML() const override { return "duty"; }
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
  ZxHost& host() { return _host; }
  const ZxHost& host() const { return _host; }
  void host(const ZxHost& v) { _host = v; }
  unsigned char preempt() const { return _preempt; }
  void preempt(unsigned char v) { _preempt = v; }
  ZxInstanceType instance_type() const { return _instance_type; }
  void instance_type(ZxInstanceType v) { _instance_type = v; }

 private:
  static const ZxFields<ZxDuty>& fields();

  ZxJob _job;
  ZxSubjob _subjob;
  ZxHost _host;
  unsigned char _preempt = 0;                         // memory only
  ZxInstanceType _instance_type = kZxInstanceNormal;  // memory only
};

class ZxDutyList : public ZxList<ZxDuty> {
 public:
  int type() const override { return zxtype::ZxDutyList; }
  ZxString typeXML() const override { return "duty_list"; }
};
ZX_CONTENT(ZxDutyList);
