#pragma once

#include "ZxHash.h"
#include "ZxJobId.h"
#include "ZxTypes.h"

// Job ids by text key, as synchronisation records carry them.
class ZxJobIdHash : public ZxHash<ZxJobId> {
 public:
  int type() const override { return zxtype::ZxJobIdHash; }
  ZxString typeXML() const override { return "job_id_hash"; }
};
