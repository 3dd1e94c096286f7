#pragma once

#include "ZxCallbackIdList.h"
#include "ZxContent.h"
#include "ZxError.h"
#include "ZxFault.h"
#include "ZxFields.h"
#include "ZxHostname.h"
#include "ZxJobId.h"
#include "ZxTypes.h"
#include "ZxWorkId.h"

// The reply to a command, a modification or an order: the ids of what the supervisor acted on,
// one fault per failure and the error of the request as a whole.
class ZxResult : public ZxPack {
 public:
  ZxResult() = default;
  ZxResult(const ZxResult& o) : ZxPack() { copy(o); }
  ZxResult& operator=(const ZxResult& o) {
    copy(o);
    return *this;
  }
  void copy(const ZxResult& o);
  // Moves the other's five lists here (this result's items are deleted first) and copies its
  // error; the other keeps its error and empty lists.
  void steal(ZxResult& o);

  int type() const override { return zxtype::ZxResult; }
  ZxString typeXML() const override { return "result"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  ZxHostnameList& hostnames() { return _hostnames; }
  const ZxHostnameList& hostnames() const { return _hostnames; }
  ZxFaultList& faults() { return _faults; }
  const ZxFaultList& faults() const { return _faults; }
  ZxJobIdList& jobids() { return _jobids; }
  const ZxJobIdList& jobids() const { return _jobids; }
  ZxWorkIdList& workids() { return _workids; }
  const ZxWorkIdList& workids() const { return _workids; }
  ZxCallbackIdList& callbackids() { return _callbackids; }
  const ZxCallbackIdList& callbackids() const { return _callbackids; }
  ZxError& error() { return _error; }
  const ZxError& error() const { return _error; }

 private:
  static const ZxFields<ZxResult>& fields();

  ZxHostnameList _hostnames;
  ZxFaultList _faults;
  ZxJobIdList _jobids;
  ZxWorkIdList _workids;
  ZxCallbackIdList _callbackids;
  ZxError _error;
};
ZX_CONTENT(ZxResult);
