#pragma once

// The frame every method of the module _zx lives in. A method family is one source file whose
// methods are defined with ZX_PY_METHOD; each lands in its row of the method table (the row
// fixes the Python name's place and docstring), so adding a family edits no other file.
//
//   ZX_PY_METHOD(version, _zx_version) {
//     ZxString text = zxpy::released([] { return zxversion(); });
//     return zxpy::str(text);
//   }
//
// Conventions: positional arguments only; every Python object is read before the interpreter
// lock is released (zxpy::released) and every result built after it is taken back; a method
// returns a new reference, or null with an exception set, never a result while an error is
// pending; an argument that a reader refused (ZxPyValues.h) returns null before anything is
// sent; records built for the call are freed on every path (own them with std::unique_ptr).

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <utility>

#include "ZxString.h"

namespace zxpy {

using Method = PyObject* (*)(PyObject* self, PyObject* args);

// Registers a method's implementing function under its Python name; the method table looks it
// up when the module is first created. Returns true so that it can initialise a static.
bool registerMethod(const char* name, Method function);
// The function registered under the name, or null.
Method registeredMethod(const char* name);

// Runs f with the interpreter lock released and returns what it returns. f must not touch
// any Python object.
template <class F>
auto released(F&& f) {
  struct Unlock {
    PyThreadState* state = PyEval_SaveThread();
    ~Unlock() { PyEval_RestoreThread(state); }
  } unlock;
  return std::forward<F>(f)();
}

// New references to None, True and False.
inline PyObject* none() {
  Py_RETURN_NONE;
}
inline PyObject* boolean(bool value) {
  if (value) Py_RETURN_TRUE;
  Py_RETURN_FALSE;
}

// A str of the text's bytes, decoded as UTF-8; bytes that are not UTF-8 become U+FFFD.
PyObject* str(const ZxString& text);
PyObject* str(const char* bytes, Py_ssize_t length);
// A Python int.
PyObject* integer(long long value);

// While one lives on this thread, str() and integer() hand out one object for equal short ASCII
// texts and for equal ints met again, instead of a new one each time: the columns of a list of
// records repeat a few values (users, states, clusters, unset times), and making each once is
// most of what converting a large reply saves. Both kinds are immutable, so sharing them is not
// seen. A scope inside another uses the outer one's store, which lets go of its objects when the
// outer scope ends. Only with the interpreter lock held.
class Sharing {
 public:
  Sharing();
  ~Sharing();
  Sharing(const Sharing&) = delete;
  Sharing& operator=(const Sharing&) = delete;

 private:
  bool _outer;
};

// The positional argument at index i (borrowed), or null past the end.
inline PyObject* arg(PyObject* args, Py_ssize_t i) {
  return i < PyTuple_GET_SIZE(args) ? PyTuple_GET_ITEM(args, i) : nullptr;
}

}  // namespace zxpy

#define ZX_PY_METHOD(pyname, function)                       \
  PyObject* function(PyObject* self, PyObject* args);        \
  [[maybe_unused]] static const bool function##_registered = \
      zxpy::registerMethod(#pyname, function);               \
  PyObject* function([[maybe_unused]] PyObject* self, [[maybe_unused]] PyObject* args)
