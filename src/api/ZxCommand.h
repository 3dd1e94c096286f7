/*
 * Carries a command's targets and options between caller and peer. Callers fill the lists through
 * the non-const accessors, and the four encode and decode methods all hand the object to one
 * shared field table, so both forms cover the same members.
 */
#pragma once

#include "ZxCallbackIdList.h"
#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxFilter.h"
#include "ZxJobId.h"
#include "ZxStringList.h"
#include "ZxTypes.h"
#include "ZxWorkId.h"

// The argument of a job, agenda-item or callback command: its targets, a few options and, in
// action, the request tag it is sent under.
class ZxCommand : public ZxPack {
 public:
  ZxCommand() = default;
  explicit ZxCommand(int action) : _action(action) {}
  // The base is default-constructed, so only the command's own members come from the source, not
  // its pack state. Assignment likewise leaves the base as it is.
  ZxCommand(const ZxCommand& o) : ZxPack() { copy(o); }
  ZxCommand& operator=(const ZxCommand& o) {
    copy(o);
    return *this;
  }
  void copy(const ZxCommand& o);

  int type() const override { return zxtype::ZxCommand; }
  ZxString typeXML() const override { return "command"; }
  // The command passes itself twice because it is both the pack and the record being packed.
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  ZxFilterList& filters() { return _filters; }
  const ZxFilterList& filters() const { return _filters; }
  ZxJobIdList& jobids() { return _jobids; }
  const ZxJobIdList& jobids() const { return _jobids; }
  ZxWorkIdList& workids() { return _workids; }
  const ZxWorkIdList& workids() const { return _workids; }
  ZxCallbackIdList& callbackids() { return _callbackids; }
  const ZxCallbackIdList& callbackids() const { return _callbackids; }
  ZxStringList& groups() { return _groups; }
  const ZxStringList& groups() const { return _groups; }

  unsigned char restrictions() const { return _restrictions; }
  void restrictions(unsigned char v) { _restrictions = v; }
  unsigned char background() const { return _background; }
  void background(unsigned char v) { _background = v; }
  int limit() const { return _limit; }
  void limit(int v) { _limit = v; }
  int action() const { return _action; }
  void action(int v) { _action = v; }

 private:
  static const ZxFields<ZxCommand>& fields();

  ZxFilterList _filters;
  ZxJobIdList _jobids;
  ZxWorkIdList _workids;
  ZxCallbackIdList _callbackids;
  ZxStringList _groups;
  // A fresh command starts with restrictions and background at 1, not 0; code that wants them off
  // must set them.
  unsigned char _restrictions = 1;
  unsigned char _background = 1;
  int _limit = 0;
  int _action = 0;
};
ZX_CONTENT(ZxCommand);
