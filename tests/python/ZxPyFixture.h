#pragma once

// An interpreter embedded in the test binary, with the module _zx built in, and small helpers
// to make Python values from expressions and to read them back.

#include <gtest/gtest.h>

#include <string>

#include "ZxPyModule.h"

PyMODINIT_FUNC PyInit__zx();

namespace zxpytest {

// Owns one reference.
class Ref {
 public:
  Ref() = default;
  explicit Ref(PyObject* o) : _o(o) {}
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  Ref(Ref&& other) noexcept : _o(other._o) { other._o = nullptr; }
  ~Ref() { Py_XDECREF(_o); }
  PyObject* get() const { return _o; }
  explicit operator bool() const { return _o != nullptr; }

 private:
  PyObject* _o = nullptr;
};

class Interpreter : public ::testing::Environment {
 public:
  void SetUp() override {
    PyImport_AppendInittab("_zx", PyInit__zx);
    Py_InitializeEx(0);
    globals() = PyDict_New();
    PyDict_SetItemString(globals(), "__builtins__", PyEval_GetBuiltins());
  }
  static PyObject*& globals() {
    static PyObject* g = nullptr;
    return g;
  }
};

inline ::testing::Environment* const interpreter =
    ::testing::AddGlobalTestEnvironment(new Interpreter);

// Runs statements in the tests' shared namespace.
inline void run(const std::string& code) {
  PyObject* r =
      PyRun_String(code.c_str(), Py_file_input, Interpreter::globals(), Interpreter::globals());
  if (!r) PyErr_Print();
  ASSERT_NE(r, nullptr) << code;
  Py_DECREF(r);
}

// A new reference to the value of a Python expression.
inline Ref eval(const std::string& expr) {
  PyObject* r =
      PyRun_String(expr.c_str(), Py_eval_input, Interpreter::globals(), Interpreter::globals());
  if (!r) {
    PyErr_Print();
    ADD_FAILURE() << "cannot evaluate " << expr;
  }
  return Ref(r);
}

// repr() of a value, for comparisons against expected Python text.
inline std::string repr(PyObject* o) {
  if (!o) return "<null>";
  PyObject* r = PyObject_Repr(o);
  if (!r) {
    PyErr_Clear();
    return "<no repr>";
  }
  std::string s = PyUnicode_AsUTF8(r);
  Py_DECREF(r);
  return s;
}

// True when the value equals the value of the expression.
inline bool equals(PyObject* o, const std::string& expr) {
  Ref expected = eval(expr);
  if (!o || !expected) return false;
  int eq = PyObject_RichCompareBool(o, expected.get(), Py_EQ);
  if (eq < 0) PyErr_Clear();
  return eq == 1;
}

// "TypeName: message" of the exception pending, which is cleared; empty when none is.
inline std::string takeError() {
  if (!PyErr_Occurred()) return "";
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  std::string text = reinterpret_cast<PyTypeObject*>(type)->tp_name;
  PyObject* s = value ? PyObject_Str(value) : nullptr;
  if (s && PyUnicode_AsUTF8(s)) text += std::string(": ") + PyUnicode_AsUTF8(s);
  PyErr_Clear();
  Py_XDECREF(s);
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  return text;
}

// Each test starts and ends with no interpreter error pending.
class PyTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PyErr_Occurred(), nullptr); }
  void TearDown() override {
    EXPECT_EQ(PyErr_Occurred(), nullptr) << "an interpreter error was left pending";
    PyErr_Clear();
  }
};

}  // namespace zxpytest
