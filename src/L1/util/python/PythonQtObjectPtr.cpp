/*
 * Holds one counted reference to a Python object and runs scripts, variable access and calls
 * against it. The operations that work on the object take the interpreter lock, give up quietly
 * when it is not held or the pointer is null, and convert values between QVariant and Python at
 * the boundary. Copying and releasing take the lock without starting an interpreter, since a
 * pointer may outlive it. evalScript and call clear the thread's error flag before they begin, so
 * an earlier failure is not mistaken for theirs.
 */
#include "util/python/PythonQtObjectPtr.h"

#include "util/python/Conversion.h"
#include "util/python/PythonLock.h"

using util::python::fromPython;
using util::python::PythonLock;
using util::python::toPython;

namespace {

// The globals a script runs in: a module's namespace, or a dictionary itself.
py::dict namespaceOf(PyObject* object) {
  // PyModule_GetDict lends its reference; the borrow adds one that the returned dict owns.
  if (PyModule_Check(object)) return py::reinterpret_borrow<py::dict>(PyModule_GetDict(object));
  if (PyDict_Check(object)) return py::reinterpret_borrow<py::dict>(object);
  PyErr_SetString(PyExc_TypeError, "a script runs in a module or a dictionary");
  throw py::error_already_set();
}

// A name looked up in a namespace, then its attributes along the dots.
py::object lookUp(PyObject* object, const QString& dottedName) {
  // Splitting gives at least one part even for an empty name, so first() is valid. For
  // "os.path.join", "os" comes from the namespace and the loop below follows path, then join.
  const QStringList parts = dottedName.split(QLatin1Char('.'));
  py::object found;
  const py::str first = toPython(parts.first());
  if (PyModule_Check(object) || PyDict_Check(object)) {
    py::dict names = namespaceOf(object);
    if (names.contains(first)) {
      found = names[first];
    } else {
      // Names missing from the namespace fall back to the builtins, as in running code, so "len"
      // can be called without being defined there.
      py::module_ builtins = py::module_::import("builtins");
      if (!py::hasattr(builtins, first)) {
        PyErr_Format(PyExc_NameError, "name '%U' is not defined", first.ptr());
        throw py::error_already_set();
      }
      found = builtins.attr(first);
    }
  } else {
    found = py::reinterpret_borrow<py::object>(object).attr(first);
  }
  for (qsizetype i = 1; i < parts.size(); ++i) found = found.attr(toPython(parts[i]));
  return found;
}

QVariant callObject(const py::object& callable, const QVariantList& args,
                    const QVariantMap& kwargs) {
  py::tuple positional(args.size());
  for (qsizetype i = 0; i < args.size(); ++i)
    positional[static_cast<size_t>(i)] = toPython(args[i]);
  py::dict keywords;
  for (auto entry = kwargs.cbegin(); entry != kwargs.cend(); ++entry)
    keywords[toPython(entry.key())] = toPython(entry.value());
  return fromPython(callable(*positional, **keywords));
}

}  // namespace

PythonQtObjectPtr::PythonQtObjectPtr(PyObject* object) : _object(object) {
  // Accepts null, which gives a null pointer.
  Py_XINCREF(_object);
}

// _object starts as null, so the assignment has no old reference to drop.
PythonQtObjectPtr::PythonQtObjectPtr(const PythonQtObjectPtr& other) {
  *this = other;
}

// The reference changes hands without a change of count, so no lock is needed.
PythonQtObjectPtr::PythonQtObjectPtr(PythonQtObjectPtr&& other) noexcept : _object(other._object) {
  other._object = nullptr;
}

PythonQtObjectPtr& PythonQtObjectPtr::operator=(const PythonQtObjectPtr& other) {
  // Covers self-assignment and two null pointers as well; the count is already right.
  if (_object == other._object) return *this;
  PythonLock lock(false);
  if (!lock.held()) {
    _object = nullptr;  // the interpreter has ended with every object
    return *this;
  }
  // The new reference is taken before the old one is dropped, because ending the old object may
  // drop further references to the new one.
  Py_XINCREF(other._object);
  Py_XDECREF(_object);
  _object = other._object;
  return *this;
}

PythonQtObjectPtr& PythonQtObjectPtr::operator=(PythonQtObjectPtr&& other) noexcept {
  // Moving onto itself would otherwise release the object and leave the pointer null.
  if (this != &other) {
    release();
    _object = other._object;
    other._object = nullptr;
  }
  return *this;
}

PythonQtObjectPtr::~PythonQtObjectPtr() {
  release();
}

void PythonQtObjectPtr::release() {
  if (!_object) return;
  PythonLock lock(false);
  // Once the interpreter has ended there is no count left to lower, and the pointer is just
  // cleared.
  if (lock.held()) Py_DECREF(_object);
  _object = nullptr;
}

QVariant PythonQtObjectPtr::evalScript(const QString& script, int start,
                                       const QString& fileName) const {
  PythonLock lock;
  if (!lock.held() || !_object) return {};
  util::python::setHadError(false);
  try {
    py::dict globals = namespaceOf(_object);
    const QByteArray name = fileName.isEmpty() ? QByteArrayLiteral("<string>") : fileName.toUtf8();
    py::object code = py::reinterpret_steal<py::object>(
        Py_CompileString(script.toUtf8().constData(), name.constData(), start));
    // A syntax error leaves a null code object with the Python error set; throwing sends it to the
    // same printing as an error at run time.
    if (!code) throw py::error_already_set();
    // The same dictionary serves as globals and locals, so top-level assignments stay in the
    // namespace for later scripts and functions defined there can see them.
    py::object result = py::reinterpret_steal<py::object>(
        PyEval_EvalCode(code.ptr(), globals.ptr(), globals.ptr()));
    if (!result) throw py::error_already_set();
    return start == evalInput ? fromPython(result) : QVariant();
  } catch (...) {
    util::python::printError();
  }
  return {};
}

void PythonQtObjectPtr::addVariable(const QString& name, const QVariant& value) const {
  PythonLock lock;
  if (!lock.held() || !_object) return;
  try {
    // For a module, setting an attribute writes its namespace, so scripts see the value as a
    // global.
    py::reinterpret_borrow<py::object>(_object).attr(toPython(name)) = toPython(value);
  } catch (...) {
    util::python::printError();
  }
}

QVariant PythonQtObjectPtr::getVariable(const QString& name) const {
  PythonLock lock;
  if (!lock.held() || !_object) return {};
  py::object object = py::reinterpret_borrow<py::object>(_object);
  const py::str key = toPython(name);
  // Asked first because attr() on a missing name would throw, and the error would be printed.
  if (!py::hasattr(object, key)) return {};
  try {
    return fromPython(object.attr(key));
  } catch (...) {
    util::python::printError();
  }
  return {};
}

void PythonQtObjectPtr::removeVariable(const QString& name) const {
  PythonLock lock;
  if (!lock.held() || !_object) return;
  // Removing a name that does not exist is no error here; the exception is cleared so that it does
  // not stay pending for the next Python call.
  if (PyObject_DelAttr(_object, toPython(name).ptr()) != 0) PyErr_Clear();
}

QVariant PythonQtObjectPtr::call(const QString& callable, const QVariantList& args,
                                 const QVariantMap& kwargs) const {
  PythonLock lock;
  if (!lock.held() || !_object) return {};
  util::python::setHadError(false);
  try {
    // The lookup is inside the try block too, so an unknown name is reported like a failed call.
    return callObject(lookUp(_object, callable), args, kwargs);
  } catch (...) {
    util::python::printError();
  }
  return {};
}

QVariant PythonQtObjectPtr::call(const QVariantList& args, const QVariantMap& kwargs) const {
  PythonLock lock;
  if (!lock.held() || !_object) return {};
  util::python::setHadError(false);
  try {
    return callObject(py::reinterpret_borrow<py::object>(_object), args, kwargs);
  } catch (...) {
    util::python::printError();
  }
  return {};
}
