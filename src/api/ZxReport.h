/*
 * Bundles a job instance, its statistics and both logs into one pack that is copied and encoded as
 * a whole. The binary and XML methods all walk the single table from fields(), so a member without
 * a row there is not encoded. Copying goes through copy(), which has its own member list and must
 * be kept in step with that table.
 */
#pragma once

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxJobStats.h"
#include "ZxLog.h"
#include "ZxPack.h"
#include "ZxSubjob.h"
#include "ZxTypes.h"

// The final report of a job instance: the instance, its statistics and its two logs.
class ZxReport : public ZxPack {
 public:
  ZxReport() = default;
  // The base is built fresh rather than copied; only the four members come from the source.
  ZxReport(const ZxReport& o) : ZxPack() { copy(o); }
  ZxReport& operator=(const ZxReport& o) {
    copy(o);
    return *this;
  }

  int type() const override { return zxtype::ZxReport; }
  ZxString typeXML() const override { return "report"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxReport& o) {
    if (&o == this) return;
    _subjob.copy(o._subjob);
    _jobstats.copy(o._jobstats);
    _outlog.copy(o._outlog);
    _errlog.copy(o._errlog);
  }

  ZxSubjob& subjob() { return _subjob; }
  const ZxSubjob& subjob() const { return _subjob; }
  void subjob(const ZxSubjob& v) { _subjob.copy(v); }
  ZxJobStats& jobstats() { return _jobstats; }
  const ZxJobStats& jobstats() const { return _jobstats; }
  void jobstats(const ZxJobStats& v) { _jobstats.copy(v); }
  ZxLog& outlog() { return _outlog; }
  const ZxLog& outlog() const { return _outlog; }
  ZxLog& errlog() { return _errlog; }
  const ZxLog& errlog() const { return _errlog; }

 private:
  static const ZxFields<ZxReport>& fields() {
    using F = ZxFields<ZxReport>;
    // The numbers do not follow the order of the rows: the instance comes first but carries 2, the
    // statistics carry 1.
    static const F t{
        F::row<&ZxReport::_subjob>(2, "subjob"), F::row<&ZxReport::_jobstats>(1, "job_stats"),
        F::row<&ZxReport::_outlog>(3, "out_log"), F::row<&ZxReport::_errlog>(4, "err_log")};
    return t;
  }

  ZxSubjob _subjob;
  ZxJobStats _jobstats;
  ZxLog _outlog;
  ZxLog _errlog;
};
ZX_CONTENT(ZxReport);
