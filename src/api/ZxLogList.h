#pragma once

#include "ZxContent.h"
#include "ZxList.h"
#include "ZxLog.h"
#include "ZxTypes.h"

class ZxCommand;

// Logs loaded straight from a log tree reachable from this host.
class ZxLogList : public ZxList<ZxLog> {
 public:
  int type() const override { return zxtype::ZxLogList; }
  ZxString typeXML() const override { return "log_list"; }

  void load(const ZxString& base, const ZxCommand& command, int cls);
  // One log per named agenda item of the command (its sections, limited in lines), then one per
  // job id (its instance's log, limited in bytes). The filters "pos" and "len" give where to
  // start and how much to read. With maxlen above 0 one unit more than maxlen is read, and a log
  // found longer than maxlen is followed by a line holding message.
  void load(const ZxString& base, const ZxCommand& command, const ZxString& message, int maxlen,
            int cls);
  // Every instance log of the class in the job's directory, in listing order.
  void load(const ZxString& base, int job, int cls);

  // The instance number of a log file name of the job ("12345_3.out" gives 3 with "out" in
  // ext); -1 when the name is not one of the job's instance files.
  static int instance(const ZxString& name, int job, ZxString& ext);
};
ZX_CONTENT(ZxLogList);
