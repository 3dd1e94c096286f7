// The history, statistics and log methods.

#include <memory>

#include "ZxCommand.h"
#include "ZxFilter.h"
#include "ZxHistory.h"
#include "ZxJobId.h"
#include "ZxLog.h"
#include "ZxLogList.h"
#include "ZxPyArguments.h"
#include "ZxPyRecordDicts.h"
#include "ZxPyValues.h"
#include "ZxTime.h"
#include "zxquery.h"

namespace {

PyObject* historyDict(const ZxHistory& h) {
  PyObject* dict = PyDict_New();
  if (!dict) return nullptr;
  const ZxTime& stamp = h.stamp();
  // The chain stops at the first entry that cannot be added, and the half-filled dictionary is
  // then dropped, so callers get a whole record or null.
  bool ok = zxpy::put(dict, "jobid", zxpy::integer(h.jobid())) &&
            zxpy::put(dict, "subid", zxpy::integer(h.subid())) &&
            zxpy::put(dict, "workid", zxpy::str(h.workid())) &&
            zxpy::put(dict, "comment", zxpy::str(h.comment())) &&
            zxpy::put(dict, "stamp", zxpy::str(stamp.ascii())) &&
            zxpy::put(dict, "timestamp", zxpy::integer(static_cast<long long>(stamp.unixvalue())));
  if (!ok) {
    Py_DECREF(dict);
    return nullptr;
  }
  return dict;
}

// The command arguments sent with action 0, the lock released; the request's own result is
// not tested: what arrived is returned.
template <class List>
bool commandRequest(PyObject* args, int (*request)(ZxCommand&, List&), List& out) {
  // Action 0 lies outside both code ranges, so neither kind of id is demanded in particular,
  // though the arguments still have to give at least one.
  std::unique_ptr<ZxCommand> command = zxpy::commandArguments(args, 0);
  if (!command) return false;
  zxpy::released([&] {
    request(*command, out);
    command.reset();
  });
  return true;
}

// stdout and stderr: a list of job id texts, a position and a length; the lock is kept.
PyObject* _zx_py_get_log(PyObject* args, int (*request)(ZxCommand&, ZxLogList&)) {
  PyObject* ids = nullptr;
  int pos = 0, len = 0;
  if (!PyArg_ParseTuple(args, "Oii", &ids, &pos, &len)) return nullptr;
  if (!PyList_Check(ids)) {
    PyErr_SetString(PyExc_TypeError, "a list of job id texts is needed");
    return nullptr;
  }
  ZxCommand command;
  const ZxString posText(pos), lenText(len);
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(ids); ++i) {
    PyObject* item = PyList_GET_ITEM(ids, i);
    if (!_py_is_str(item)) {
      PyErr_SetString(PyExc_TypeError, "job ids are texts");
      return nullptr;
    }
    ZxString text = _py_id_text(item);
    if (PyErr_Occurred()) return nullptr;
    auto* id = new ZxJobId(text);
    // A negative subid becomes 0, so that each id sent names a definite one.
    if (id->subid() < 0) id->subid(0);
    // The list owns the id only if append returns true; a refused one is freed here.
    if (!command.jobids().append(id)) delete id;
    // Each list item adds its own pair of filters: two ids with position 100 and length 50 give
    // pos 100, len 50, pos 100, len 50.
    command.filters().append(new ZxFilter("pos", posText));
    command.filters().append(new ZxFilter("len", lenText));
  }
  if (PyErr_Occurred()) return nullptr;
  zxpy::RecordsGiveBack giveBack;
  ZxLogList logs;
  // The request's result is not tested: after a failure the logs that arrived are returned, if
  // there are any.
  request(command, logs);
  return zxpy::listOf(logs, _zx_py_log_dict);
}

}  // namespace

ZX_PY_METHOD(hist, _zx_hist) {
  // Declared before the record list so that it is destroyed after it, once the list's records are
  // gone. The same order holds in stats and in the log reader above.
  zxpy::RecordsGiveBack giveBack;
  ZxHistoryList histories;
  if (!commandRequest(args, zxhist, histories)) return nullptr;
  return zxpy::listOf(histories, [](const ZxHistory* h) { return historyDict(*h); });
}

ZX_PY_METHOD(stats, _zx_stats) {
  zxpy::RecordsGiveBack giveBack;
  ZxLogList logs;
  if (!commandRequest(args, zxstats, logs)) return nullptr;
  return zxpy::listOf(logs, _zx_py_log_dict);
}

ZX_PY_METHOD(stdout, _zx_stdout) {
  return _zx_py_get_log(args, zxstdout);
}

ZX_PY_METHOD(stderr, _zx_stderr) {
  return _zx_py_get_log(args, zxstderr);
}
