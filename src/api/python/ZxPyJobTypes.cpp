// Job-type methods: the job types available on a search path and the options of a job type's
// configuration. They read files only and keep the interpreter lock.

#include "ZxPyModule.h"
#include "ZxPyValues.h"
#include "ZxStringList.h"
#include "zxsubmit.h"

ZX_PY_METHOD(jobtypeavailable, _zx_jobtypeavailable) {
  ZxString path;
  if (PyTuple_GET_SIZE(args) > 0) path = _py_string(PyTuple_GET_ITEM(args, 0));
  if (PyErr_Occurred()) return nullptr;
  ZxStringList types;
  zxjobtypeavailable(path, types);
  return zxpy::texts(types);
}

// A third argument other than 0 asks for the value resolved as a path in the type's folder.
ZX_PY_METHOD(jobconfig, _zx_jobconfig) {
  Py_ssize_t n = PyTuple_GET_SIZE(args);
  if (n < 2) {
    PyErr_SetString(PyExc_RuntimeError, "insufficient number of args");
    return nullptr;
  }
  ZxString type = _py_string(PyTuple_GET_ITEM(args, 0));
  ZxString key = _py_string(PyTuple_GET_ITEM(args, 1));
  const unsigned char resolve = n > 2 ? zxpy::byteValue(PyTuple_GET_ITEM(args, 2)) : 0;
  if (PyErr_Occurred()) return nullptr;
  return zxpy::str(zxjobconfig(type, key, resolve));
}
