// Methods of a render wrapper running as one job instance on a worker: its assignment, the
// agenda items it asks for and reports, and the instance's final status.

#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "ZxAssignment.h"
#include "ZxPathMap.h"
#include "ZxPyModule.h"
#include "ZxPyRecordDicts.h"
#include "ZxPyRequestDicts.h"
#include "ZxPyValues.h"
#include "ZxStatus.h"
#include "ZxSubjob.h"
#include "ZxWork.h"
#include "zxassign.h"
#include "zxlocalconfig.h"
#include "zxruntime.h"

namespace {

// Assignments installed from Python stay alive for the life of the process: a reader on another
// thread may still hold the job of the one it replaced.
void keepAssignment(std::unique_ptr<ZxAssignment> assignment) {
  static std::mutex mutex;
  static std::vector<std::unique_ptr<ZxAssignment>> kept;
  std::lock_guard<std::mutex> g(mutex);
  _zx_set_assign(assignment.get());
  kept.push_back(std::move(assignment));
}

void writeLine(FILE* f, const char* text) {
  std::fputs(text, f);
  std::fputc('\n', f);
  std::fflush(f);
}

// The keys a work report carries, in this order; the rest of a work dictionary is ignored.
std::unique_ptr<ZxWork> reportedWork(PyObject* dict) {
  auto work = std::make_unique<ZxWork>();
  if (zxpy::Entry v{dict, "pid"}) work->pid(_py_int(v));
  if (zxpy::Entry v{dict, "id"}) work->id(_py_int(v));
  if (zxpy::Entry v{dict, "subid"}) work->subid(_py_int(v));
  if (zxpy::Entry v{dict, "host"}) work->host(_py_utf8(v));
  if (zxpy::Entry v{dict, "name"}) work->name(_py_utf8(v));
  if (zxpy::Entry v{dict, "status"}) work->status(ZxStatus(_py_utf8(v)));
  if (zxpy::Entry v{dict, "address"}) {
    ZxAddress a;
    zxpy::readAddress(v, a);
    work->address(a);
  }
  if (zxpy::Entry v{dict, "result"}) work->result(_py_utf8(v));
  if (zxpy::Entry v{dict, "resultpackage"}) work->result(zx_py_package_text(v));
  return work;
}

// The keys an instance report carries, in this order.
std::unique_ptr<ZxSubjob> reportedSubjob(PyObject* dict) {
  auto subjob = std::make_unique<ZxSubjob>();
  if (zxpy::Entry v{dict, "id"}) subjob->id(_py_int(v));
  if (zxpy::Entry v{dict, "status"}) subjob->status(ZxStatus(_py_utf8(v)));
  if (zxpy::Entry v{dict, "data"}) subjob->data(_py_utf8(v));
  if (zxpy::Entry v{dict, "package"}) subjob->data(zx_py_package_text(v));
  if (zxpy::Entry v{dict, "result"}) subjob->result(_py_utf8(v));
  if (zxpy::Entry v{dict, "resultpackage"}) subjob->result(zx_py_package_text(v));
  return subjob;
}

}  // namespace

// Keeps the interpreter lock although the worker may be retried for a long time: no other
// Python thread runs meanwhile.
ZX_PY_METHOD(_init_assign, _init_assign) {
  _zx_init_assign();
  return zxpy::none();
}

ZX_PY_METHOD(_assignment, _zx_assignment) {
  auto assignment = std::make_unique<ZxAssignment>();
  for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(args); ++i) {
    char* bytes = nullptr;
    Py_ssize_t n = 0;
    if (PyBytes_AsStringAndSize(PyTuple_GET_ITEM(args, i), &bytes, &n) < 0) {
      // Nothing to decode in this argument; the others still count.
      PyErr_Clear();
      writeLine(stderr, "ERROR: PyBytes_AsStringAndSize() returned -1");
      continue;
    }
    assignment->unpack(bytes, static_cast<int>(n));
  }
  keepAssignment(std::move(assignment));
  return zxpy::none();
}

ZX_PY_METHOD(_setjob, _zx_setjob) {
  if (PyTuple_GET_SIZE(args) > 0) {
    ZxString path = _py_string(PyTuple_GET_ITEM(args, 0));
    if (PyErr_Occurred()) return nullptr;
    _zx_set_job(path);
  }
  return zxpy::integer(0);
}

ZX_PY_METHOD(requestwork, _zx_request_work) {
  ZxWork work;
  zxpy::released([&] { return zxrequestwork(work); });
  return _zx_py_work_dict(&work);
}

ZX_PY_METHOD(reportwork, _zx_report_work) {
  PyObject* arg = zxpy::arg(args, 0);
  if (!arg) return zxpy::none();
  if (!_py_is_dict(arg)) {
    writeLine(stdout, "ERROR: unable to report back work status.");
    return zxpy::none();
  }
  std::unique_ptr<ZxWork> work = reportedWork(arg);
  if (PyErr_Occurred()) return nullptr;
  zxpy::released([&] { return zxreportwork(*work); });
  return zxpy::none();
}

ZX_PY_METHOD(reportjob, _zx_report_job) {
  PyObject* arg = zxpy::arg(args, 0);
  if (!arg) return zxpy::none();
  if (_py_is_str(arg)) {
    ZxString name = _py_utf8(arg);
    if (PyErr_Occurred()) return nullptr;
    zxpy::released([&] { return zxreportjob(ZxStatus(name)); });
  } else if (_py_is_dict(arg)) {
    std::unique_ptr<ZxSubjob> subjob = reportedSubjob(arg);
    if (PyErr_Occurred()) return nullptr;
    zxpy::released([&] { return zxreportjob(*subjob); });
  } else {
    std::fputs("ERROR: unable to report back job status-- ", stdout);
    std::fputs("input not a string representing status or a dict ", stdout);
    writeLine(stdout, "representing a subjob");
  }
  return zxpy::none();
}

ZX_PY_METHOD(workerpathmap, _zx_worker_pathmap) {
  ZxPathMap map;
  zxpy::released([&] {
    map = zxworkerpathmap();
    return 0;
  });
  return _zx_py_pathmap_dict(&map);
}

// The records stay owned by the current assignment.
ZX_PY_METHOD(jobobj, _zx_jobobj) {
  ZxJob* job = zxpy::released([] { return zxjobobj(); });
  return _zx_py_job_dict(job);
}

ZX_PY_METHOD(subjobobj, _zx_subjobobj) {
  ZxSubjob* subjob = zxpy::released([] { return zxsubjobobj(); });
  return _zx_py_subjob_dict(subjob);
}

ZX_PY_METHOD(jobid, _zx_jobid) {
  return zxpy::integer(zxpy::released([] { return zxjobid(); }));
}

ZX_PY_METHOD(subid, _zx_subid) {
  return zxpy::integer(zxpy::released([] { return zxsubid(); }));
}
