#pragma once

#include "ZxCommand.h"
#include "ZxField.h"
#include "ZxJob.h"

// A job modification: the command part selects the jobs, job carries the new values and
// fields names the job fields that change.
class ZxModifyCommand : public ZxCommand {
 public:
  ZxModifyCommand() = default;
  ZxModifyCommand& operator=(const ZxModifyCommand& o) {
    copy(o);
    return *this;
  }
  void copy(const ZxModifyCommand& o);

  int type() const override { return zxtype::ZxModifyCommand; }
  ZxString typeXML() const override { return "modify_command"; }
  void encode() override;
  void decode() override;
  void encodeXML() override;
  void decodeXML() override;

  ZxFieldList& fields() { return _fields; }
  const ZxFieldList& fields() const { return _fields; }
  const ZxJob& job() const { return _job; }
  void job(const ZxJob& j) { _job = j; }

 private:
  static const ZxFields<ZxModifyCommand>& table();

  ZxFieldList _fields;
  ZxJob _job;
};
ZX_CONTENT(ZxModifyCommand);
