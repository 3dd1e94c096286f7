// The command and submission methods: job and work commands over two shared bodies, whole
// commands, modifications, submission, job archives, frame ranges and events.

#include <memory>

#include "ZxCommand.h"
#include "ZxHostname.h"
#include "ZxJob.h"
#include "ZxJobId.h"
#include "ZxModifyCommand.h"
#include "ZxPyArguments.h"
#include "ZxPyModifyDict.h"
#include "ZxPyRecordDicts.h"
#include "ZxPyRequestDicts.h"
#include "ZxPyValues.h"
#include "ZxRange.h"
#include "ZxResult.h"
#include "ZxStringList.h"
#include "ZxWorkId.h"
#include "zxcommand.h"
#include "zxsubmit.h"

namespace {

// The command of the arguments sent under the code; the reply's result, or null with
// RuntimeError set for arguments that give no command.
std::unique_ptr<ZxResult> sendCommand(int code, PyObject* args) {
  std::unique_ptr<ZxCommand> command = zxpy::commandArguments(args, code);
  if (!command) return nullptr;
  auto result = std::make_unique<ZxResult>();
  zxpy::released([&] {
    // The return value is not tested, so a request that fails gives whatever ids the result holds,
    // possibly none, and sets no error of its own.
    zxcommand(*command, *result);
    // The command is freed while the lock is still released, so destroying a long id list does not
    // hold up other Python threads.
    command.reset();
  });
  return result;
}

// The text forms of the arguments from `first` on, joined with ",".
ZxString joined(PyObject* args, Py_ssize_t first) {
  ZxString text;
  // The loop does not stop at a value that raises; callers test PyErr_Occurred before they use the
  // text. With first 1, the arguments (2, "1-5", 8) give "1-5,8".
  for (Py_ssize_t i = first; i < PyTuple_GET_SIZE(args); ++i) {
    zxpy::Reading reading(zxpy::Reading::Argument{i});
    if (i > first) text += ",";
    text += _py_string(PyTuple_GET_ITEM(args, i));
  }
  return text;
}

}  // namespace

// Job commands return the job ids of the reply, work commands its work ids.
PyObject* _zx_py_command(int code, PyObject* args) {
  std::unique_ptr<ZxResult> result = sendCommand(code, args);
  return result ? zxpy::valueTexts(result->jobids()) : nullptr;
}

PyObject* _zx_py_work_command(int code, PyObject* args) {
  std::unique_ptr<ZxResult> result = sendCommand(code, args);
  return result ? zxpy::valueTexts(result->workids()) : nullptr;
}

// The code also decides which ids the arguments must give, so codes 600-699 belong under this
// macro and codes 200-299 under the job macro. killwork becomes _zx_killwork, sends 605 and fails
// without a work id; kill sends 207 and fails without a job id.
#define ZX_PY_WORK_COMMAND(name, code)      \
  ZX_PY_METHOD(name, _zx_##name) {          \
    return _zx_py_work_command(code, args); \
  }
#define ZX_PY_JOB_COMMAND(name, code)  \
  ZX_PY_METHOD(name, _zx_##name) {     \
    return _zx_py_command(code, args); \
  }

ZX_PY_WORK_COMMAND(killwork, 605)
ZX_PY_WORK_COMMAND(retirework, 615)
ZX_PY_WORK_COMMAND(blockwork, 608)
ZX_PY_WORK_COMMAND(unblockwork, 610)
ZX_PY_WORK_COMMAND(retrywork, 604)
ZX_PY_WORK_COMMAND(requeuework, 613)
ZX_PY_JOB_COMMAND(kill, 207)
ZX_PY_JOB_COMMAND(top, 290)
ZX_PY_JOB_COMMAND(bottom, 291)
ZX_PY_JOB_COMMAND(migrate, 224)
ZX_PY_JOB_COMMAND(remove, 201)
ZX_PY_JOB_COMMAND(interrupt, 208)
ZX_PY_JOB_COMMAND(block, 210)
ZX_PY_JOB_COMMAND(unblock, 215)
ZX_PY_JOB_COMMAND(preempt, 209)
ZX_PY_JOB_COMMAND(retry, 220)
ZX_PY_JOB_COMMAND(requeue, 219)
ZX_PY_JOB_COMMAND(reset, 231)
ZX_PY_JOB_COMMAND(suspend, 216)
ZX_PY_JOB_COMMAND(resume, 217)
ZX_PY_JOB_COMMAND(retire, 227)
ZX_PY_JOB_COMMAND(shove, 225)

#undef ZX_PY_WORK_COMMAND
#undef ZX_PY_JOB_COMMAND

ZX_PY_METHOD(command, _zx_command) {
  PyObject* first = zxpy::arg(args, 0);
  ZxCommand command;
  bool read = __zx_py_dict_command(first, &command);
  if (PyErr_Occurred()) return nullptr;
  if (!read) return zxpy::none();
  ZxResult result;
  if (!zxcommand(command, result)) return zxpy::none();
  return _zx_py_result_dict(result);
}

ZX_PY_METHOD(modify, _zx_modify) {
  const Py_ssize_t n = PyTuple_GET_SIZE(args);
  if (n == 0) return zxpy::none();
  std::unique_ptr<ZxModifyCommand> modification(
      _zx_py_dict_modifycommand(PyTuple_GET_ITEM(args, 0)));
  // A null modification has two meanings: with an error set it raises; without one, as for a
  // dictionary that names nothing to change, the method returns None.
  if (PyErr_Occurred()) return nullptr;
  if (!modification) return zxpy::none();
  // Every id is read before anything is sent, so one bad argument after several good ones returns
  // without changing a job. These ids add to those the dictionary gave.
  for (Py_ssize_t i = 1; i < n; ++i) {
    PyObject* arg = PyTuple_GET_ITEM(args, i);
    zxpy::Reading reading(zxpy::Reading::Argument{i});
    std::unique_ptr<ZxJobId> id;
    if (_py_is_str(arg))
      id = std::make_unique<ZxJobId>(_py_id_text(arg));
    else if (_py_is_int(arg))
      id = std::make_unique<ZxJobId>(_py_int(arg));
    else
      return zxpy::str(ZxString("invalid reference"));  // a result callers test for
    if (PyErr_Occurred()) return nullptr;
    // The list owns the id only once append returns true; after a refusal the unique_ptr still
    // frees it.
    if (modification->jobids().append(id.get())) id.release();
    // An id given as an argument sets the restrictions to 0, whatever the command held before;
    // with the dictionary alone they stay as read.
    modification->restrictions(0);
  }
  ZxJobIdList modified;
  zxpy::released([&] {
    zxmodify(*modification, modified);
    modification.reset();
  });
  return zxpy::valueTexts(modified);
}

ZX_PY_METHOD(submit, _zx_submit) {
  PyObject* dicts = nullptr;
  PyObject* flag = nullptr;
  // The O! format accepts True or False alone, so 1 or None in second place raises TypeError. That
  // is why comparing the pointer with Py_True is enough below.
  if (!PyArg_ParseTuple(args, "OO!", &dicts, &PyBool_Type, &flag)) return nullptr;
  if (!_py_is_list(dicts)) {
    PyErr_SetString(PyExc_TypeError, "submit takes a list of job dictionaries");
    return nullptr;
  }
  ZxJobList jobs;
  zxpy::appendRecords(dicts, jobs, _zx_py_dict_job);
  if (PyErr_Occurred()) return nullptr;
  const unsigned char which = flag == Py_True ? 1 : 0;
  ZxJobList submitted;
  bool ok = zxpy::released([&] { return zxsubmit(jobs, submitted, which); });
  // A failed submission returns False, not an exception or an empty list.
  if (!ok) return zxpy::boolean(false);
  return zxpy::listOf(submitted, _zx_py_job_dict);
}

ZX_PY_METHOD(archivejob, _zx_archivejob) {
  // Fewer than the three arguments is a failure like an unusable job.
  if (PyTuple_GET_SIZE(args) < 3) return zxpy::integer(0);
  ZxString path = _py_string(PyTuple_GET_ITEM(args, 0));
  std::unique_ptr<ZxJob> job(_zx_py_dict_job(PyTuple_GET_ITEM(args, 1)));
  // One test covers both the path and the job. It comes before the null test so that a value that
  // raised is reported as its exception and not as 0.
  if (PyErr_Occurred()) return nullptr;
  if (!job) return zxpy::integer(0);
  PyObject* f = PyTuple_GET_ITEM(args, 2);
  if (!_py_is_int(f) && !_py_is_str(f)) return zxpy::integer(0);
  const int format = _py_int(f);
  if (PyErr_Occurred()) return nullptr;
  if (format != kZxArchiveBinary && format != kZxArchiveXml) return zxpy::integer(0);
  int written = zxpy::released([&] { return zxarchivejob(path, *job, format); });
  return zxpy::integer(written);
}

ZX_PY_METHOD(recoverjob, _zx_recoverjob) {
  if (PyTuple_GET_SIZE(args) == 0) return zxpy::integer(0);
  ZxString path = _py_string(PyTuple_GET_ITEM(args, 0));
  if (PyErr_Occurred()) return nullptr;
  ZxJob job;
  int read = zxpy::released([&] { return zxrecoverjob(path, job, kZxArchiveDetect); });
  if (!read) return zxpy::integer(0);
  return _zx_py_job_dict(&job);
}

ZX_PY_METHOD(rangesplit, _zx_rangesplit) {
  if (PyTuple_GET_SIZE(args) == 0) return zxpy::none();
  ZxString ranges = joined(args, 0);
  if (PyErr_Occurred()) return nullptr;
  ZxStringList texts;
  ZxRange::patternsplit(0, ranges, texts);
  return zxpy::texts(texts);
}

ZX_PY_METHOD(rangechunk, _zx_rangechunk) {
  if (PyTuple_GET_SIZE(args) < 2) return PyList_New(0);
  const int size = _py_int(PyTuple_GET_ITEM(args, 0));
  ZxString ranges = joined(args, 1);
  if (PyErr_Occurred()) return nullptr;
  ZxStringList texts;
  // A size below 1 cannot make a chunk, so parsing and chunking are skipped and the list stays
  // empty, as it is with fewer than two arguments.
  if (size >= 1) {
    ZxRange range;
    range.parse(ranges);
    range.chunk(size, texts);
  }
  return zxpy::texts(texts);
}

ZX_PY_METHOD(waitfor, _zx_waitfor) {
  const char* triggers = nullptr;
  int seconds = 0;
  if (!PyArg_ParseTuple(args, "si", &triggers, &seconds)) {
    // The failed two-argument parse leaves an exception set, which has to be cleared before the
    // one-argument form is tried. waitfor("a") thus goes on with 0 seconds, while a second
    // argument that is no int raises the error of the second parse.
    PyErr_Clear();
    seconds = 0;
    if (!PyArg_ParseTuple(args, "s", &triggers)) return nullptr;
  }
  ZxString names(triggers);
  return zxpy::integer(zxwaitfor(names, seconds) ? 1 : 0);
}

ZX_PY_METHOD(trigger, _zx_trigger) {
  const char* triggers = nullptr;
  if (!PyArg_ParseTuple(args, "s", &triggers)) return nullptr;
  return zxpy::integer(zxtrigger(ZxString(triggers)) ? 1 : 0);
}
