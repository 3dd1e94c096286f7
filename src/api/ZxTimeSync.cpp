// Clock synchronisation: the farm time offset measured against the supervisor. Kept apart from
// the rest of farm time because it needs the whole conversation layer.

#include "ZxClient.h"
#include "ZxDebug.h"
#include "ZxTime.h"

namespace {

bool measure(const ZxString* host, int& t0, int& t1, ZxMessage& reply) {
  ZxTime t;
  t.setToLocalClock();
  t0 = t.value();
  ZxMessage request(ZxClient::kTimeRequest);
  ZxClient client;
  bool ok = host ? client.converseSupervisor(*host, request, reply)
                 : client.converseSupervisor(request, reply);
  if (!ok) {
    // Two writes under the log's lock, without the time-stamp mark of other lines.
    ZxDebug& log = zx_debug_obj();
    log.lock();
    log << "ERROR: couldn't obtain time from supervisor.";
    log << "\n";
    log.unlock();
    return false;
  }
  t.setToLocalClock();
  t1 = t.value();
  return true;
}

}  // namespace

// The offset, or false when the supervisor gave no time.
static bool offset(const ZxString* host, int& diff) {
  ZxMessage reply;
  int t0 = 0, t1 = 0;
  if (!measure(host, t0, t1, reply)) return false;
  const ZxPack* c = reply.content();
  if (!c || c->type() != zxtype::ZxTime || c->type() != reply.contenttype()) return false;
  const int s = static_cast<const ZxTime*>(c)->value();
  // Half the round trip, truncated toward zero, stands for the reply's time in flight.
  diff = s - t0 - (t1 - t0) / 2;
  return true;
}

void ZxTime::syncToServer(const ZxString& host) {
  syncWith(&host);
}

void ZxTime::syncToServer() {
  syncWith(nullptr);
}

void ZxTime::syncWith(const ZxString* host) {
  _diff = 0;
  _init = true;
  if (_reference) return;
  int diff = 0;
  if (offset(host, diff)) {
    _diff = diff;
    saveOffset(diff);
  }
}
