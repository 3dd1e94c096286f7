// The query methods: jobs and hosts by query arguments, banned workers and tag values.

#include <memory>

#include "ZxApiRequest.h"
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
  ZxHostList hosts;
  if (queryRequest(args, "hostinfo", zxhostinfo, hosts) < 0) return nullptr;
  return zxpy::listOf(hosts, _zx_py_host_dict);
}

ZX_PY_METHOD(joborder, _zx_joborder) {
  ZxJobList jobs;
  if (queryRequest(args, "joborder", zxjoborder, jobs) < 0) return nullptr;
  return zxpy::listOf(jobs, _zx_py_job_dict);
}

ZX_PY_METHOD(hostorder, _zx_hostorder) {
  ZxHostList hosts;
  if (queryRequest(args, "hostorder", zxhostorder, hosts) < 0) return nullptr;
  return zxpy::listOf(hosts, _zx_py_host_dict);
}

ZX_PY_METHOD(bannedworkers, _zx_bannedworkers) {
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
// as jobinfo converts them, so that the conversion is timed apart from the conversation.
namespace zxseam {

namespace {
ZxJobList& heldJobs() {
  static ZxJobList jobs;
  return jobs;
}
}  // namespace

int holdJobs() {
  ZxQuery query;
  heldJobs().clear();
  zxjobinfo(query, heldJobs());
  return heldJobs().length();
}

PyObject* convertHeldJobs() {
  return zxpy::listOf(heldJobs(), _zx_py_job_dict);
}

}  // namespace zxseam
