#pragma once

// Farm records as plain Python dictionaries, keyed by the records' accessor names, with times
// as Unix seconds, statuses by name and addresses as dotted text. Readers return a new record
// owned by the caller, or null when the value is absent or not a dictionary, or when a value
// raised (ZxPyValues.h); writers return a new dictionary (null only when the interpreter is out
// of memory).

#include "ZxPyModule.h"

class ZxAddress;
class ZxCallback;
class ZxHost;
class ZxJob;
class ZxLog;
class ZxResult;
class ZxStatusTally;
class ZxSubjob;
class ZxTime;
class ZxWork;

ZxJob* _zx_py_dict_job(PyObject* o);
ZxWork* _zx_py_dict_work(PyObject* o);
ZxSubjob* _zx_py_dict_subjob(PyObject* o);
ZxCallback* _zx_py_dict_callback(PyObject* o);

// Sets one key of a job dictionary into the job as _zx_py_dict_job reads it; false for a key
// it does not read.
bool _zx_py_read_job_key(ZxJob& job, const char* key, PyObject* value);

// An empty dictionary for no record.
PyObject* _zx_py_job_dict(const ZxJob* job);
PyObject* _zx_py_work_dict(const ZxWork* work);
PyObject* _zx_py_subjob_dict(const ZxSubjob* subjob);
PyObject* _zx_py_callback_dict(const ZxCallback* callback);
PyObject* _zx_py_tally_dict(const ZxStatusTally& tally);
PyObject* _zx_py_host_dict(const ZxHost* host);
// {"jobid", "subid", "fullsize" (64-bit), "data"}.
PyObject* _zx_py_log_dict(const ZxLog* log);
// {"jobids", "workids", "hostnames"}, each a list of str present only when the reply's list
// has entries; null only when the interpreter is out of memory.
PyObject* _zx_py_result_dict(const ZxResult& result);

// Value kinds shared with the smaller readers of the runtime methods.
namespace zxpy {
// Unix seconds (64-bit) into farm time, and back.
void readTime(PyObject* v, ZxTime& time);
PyObject* timeValue(const ZxTime& time);
// Dotted text, or the 32-bit number with the first octet in the top byte.
void readAddress(PyObject* v, ZxAddress& address);
// "*" for no limit (-1), else the integer form.
int readMaxCpus(PyObject* v);
PyObject* addressValue(const ZxAddress& address);
}  // namespace zxpy
