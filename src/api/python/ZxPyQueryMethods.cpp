// The query methods: jobs and hosts by query arguments, banned workers and tag values.

#include <memory>

#include "ZxApiRequest.h"
#include "ZxCompress.h"
#include "ZxHost.h"
#include "ZxHostList.h"
#include "ZxJob.h"
#include "ZxPyArguments.h"
#include "ZxPyRecordDicts.h"
#include "ZxPyValues.h"
#include "ZxQuery.h"
#include "ZxStringList.h"
#include "zxquery.h"

namespace {

// The query request with the lock released; the reply's records are converted afterwards. -1
// when the arguments raised and nothing was sent.
template <class List>
int queryRequest(PyObject* args, const char* method, int (*request)(ZxQuery&, List&), List& out) {
  std::unique_ptr<ZxQuery> query = zxpy::queryArguments(args, method);
  if (!query) return -1;
  return zxpy::released([&] {
    int ok = request(*query, out) ? 1 : 0;
    query.reset();
    return ok;
  });
}

}  // namespace

ZX_PY_METHOD(jobinfo, _zx_jobinfo) {
  zxpy::RecordsGiveBack giveBack;
  ZxJobList jobs;
  const int ok = queryRequest(args, "jobinfo", zxjobinfo, jobs);
  if (ok < 0) return nullptr;
  if (!ok) {
    // The failure of this very request: the process-wide last error is only set by error
    // replies, and another thread may have set it meanwhile.
    ZxString text = ZxApiRequest::lastFailure().value();
    PyErr_SetString(PyExc_RuntimeError, text.value());
    return nullptr;
  }
  return zxpy::listOf(jobs, _zx_py_job_dict);
}

ZX_PY_METHOD(hostinfo, _zx_hostinfo) {
  zxpy::RecordsGiveBack giveBack;
  ZxHostList hosts;
  if (queryRequest(args, "hostinfo", zxhostinfo, hosts) < 0) return nullptr;
  return zxpy::listOf(hosts, _zx_py_host_dict);
}

ZX_PY_METHOD(joborder, _zx_joborder) {
  zxpy::RecordsGiveBack giveBack;
  ZxJobList jobs;
  if (queryRequest(args, "joborder", zxjoborder, jobs) < 0) return nullptr;
  return zxpy::listOf(jobs, _zx_py_job_dict);
}

ZX_PY_METHOD(hostorder, _zx_hostorder) {
  zxpy::RecordsGiveBack giveBack;
  ZxHostList hosts;
  if (queryRequest(args, "hostorder", zxhostorder, hosts) < 0) return nullptr;
  return zxpy::listOf(hosts, _zx_py_host_dict);
}

ZX_PY_METHOD(bannedworkers, _zx_bannedworkers) {
  zxpy::RecordsGiveBack giveBack;
  ZxHostList hosts;
  if (!zxbannedworkers(hosts)) {
    PyErr_SetString(PyExc_IOError, "Unable to retrieve banned worker list");
    return nullptr;
  }
  return zxpy::listOf(hosts, _zx_py_host_dict);
}

ZX_PY_METHOD(jobtagvalues, _zx_jobtagvalues) {
  ZxString tag = _py_string(zxpy::arg(args, 0));
  if (PyErr_Occurred()) return nullptr;
  ZxStringList values;
  if (!zxjobtagvalues(tag, values)) {
    PyErr_SetString(PyExc_IOError, "Unable to retrieve list of tag values");
    return nullptr;
  }
  return zxpy::texts(values);
}

// For the benchmark of jobinfo: the jobs of one reply are held, then converted to dictionaries
// as jobinfo converts them, so that the conversion is timed apart from the conversation. The
// reply's frame body is held too, so that the client's part of a reply (inflating, decoding,
// taking the list over, converting) is timed without the peer's part and the socket.
namespace zxseam {

namespace {
ZxJobList& heldJobs() {
  static ZxJobList jobs;
  return jobs;
}
struct HeldFrame {
  std::unique_ptr<char[]> body;
  int packed = 0;
  int plain = 0;
};
HeldFrame& heldFrame() {
  static HeldFrame frame;
  return frame;
}
}  // namespace

int holdJobs() {
  ZxQuery query;
  heldJobs().clear();
  zxjobinfo(query, heldJobs());
  ZxMessage reply(1);
  reply.content(&heldJobs());
  reply.pack();
  reply.content(nullptr);
  HeldFrame& f = heldFrame();
  f.plain = reply.packSize();
  f.body.reset(ZxCompress::compact(f.packed, reply.packContents(), f.plain));
  return heldJobs().length();
}

void dropHeldJobs() {
  heldJobs().clear();
}

long long idleRecordBytes() {
  return static_cast<long long>(ZxBlocks::idleBytes());
}

PyObject* convertHeldJobs() {
  return zxpy::listOf(heldJobs(), _zx_py_job_dict);
}

PyObject* decodeHeldReply() {
  const HeldFrame& f = heldFrame();
  zxpy::RecordsGiveBack giveBack;  // as jobinfo does
  ZxJobList jobs;
  zxpy::released([&] {
    std::unique_ptr<char[]> plain(ZxCompress::uncompact(f.plain, f.body.get(), f.packed));
    ZxMessage reply;
    if (plain) reply.unpack(plain.get(), f.plain);
    if (auto* list = dynamic_cast<ZxJobList*>(reply.content()))
      ZxApiRequest::moveItems(*list, jobs);
    return 0;
  });
  return zxpy::listOf(jobs, _zx_py_job_dict);
}

}  // namespace zxseam
