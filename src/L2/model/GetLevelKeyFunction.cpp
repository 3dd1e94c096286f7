#include "model/GetLevelKeyFunction.h"

#include <QHash>

#include "config/Constants.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "util/PythonContext.h"
#include "util/python/Conversion.h"
#include "util/python/Pybind.h"
#include "util/python/PythonLock.h"

namespace model {
namespace {

// The main context every snippet runs in, and each snippet that compiles, compiled once.
// Dropped when the interpreter ends.
struct Snippets {
  PythonQtObjectPtr context;
  QHash<QString, PythonQtObjectPtr> compiled;
};

// With the interpreter lock held.
Snippets& snippets() {
  static Snippets* state = [] {
    auto* made = new Snippets{util::getMainKilnPythonContext(), {}};
    util::python::atFinalize([made] {
      made->compiled.clear();
      made->context = PythonQtObjectPtr();
    });
    return made;
  }();
  return *state;
}

// A snippet that does not compile is not kept: each of its runs raises the compiler's error.
PyObject* compiled(Snippets& state, const QString& snippet) {
  const auto known = state.compiled.constFind(snippet);
  if (known != state.compiled.cend()) return known->object();
  py::object code = py::reinterpret_steal<py::object>(
      Py_CompileString(snippet.toUtf8().constData(), "<level>", Py_file_input));
  if (!code) throw py::error_already_set();
  return state.compiled.insert(snippet, PythonQtObjectPtr(code.ptr()))->object();
}

}  // namespace

const LevelKeyFunction& noOp() {
  static const LevelKeyFunction function = [](const std::shared_ptr<type::KilnItem>&) {
    return QVariant(0);
  };
  return function;
}

GetLevelKeyFunction::GetLevelKeyFunction() : _function(noOp()) {}

GetLevelKeyFunction::GetLevelKeyFunction(const LevelKeyFunction& function) : _function(function) {}

GetLevelKeyFunction::GetLevelKeyFunction(const QString& python)
    : _function(noOp()), _python(python) {}

const QString& GetLevelKeyFunction::python() const {
  return _python;
}

QVariant GetLevelKeyFunction::run(const std::shared_ptr<type::KilnItem>& item) const {
  return _python.isEmpty() ? _function(item) : runPython(item);
}

// The record goes in as "job" or "worker"; "level_name" is cleared first, so a snippet that
// does not set it gives no key rather than the previous item's.
QVariant GetLevelKeyFunction::runPython(const std::shared_ptr<type::KilnItem>& item) const {
  util::python::PythonLock lock;
  if (!lock.held()) return {};
  Snippets& state = snippets();
  if (state.context.isNull()) return {};
  PyObject* globals = PyModule_GetDict(state.context.object());
  util::python::setHadError(false);
  try {
    const auto element = item ? item->element() : nullptr;
    if (const type::KilnJob* job = element ? element->asJob() : nullptr) {
      static const QByteArray name = config::constants::modelListJob.toUtf8();
      py::object value = py::cast(*job);
      PyDict_SetItemString(globals, name.constData(), value.ptr());
    } else if (const type::KilnWorker* worker = element ? element->asWorker() : nullptr) {
      static const QByteArray name = config::constants::modelListWorker.toUtf8();
      py::object value = py::cast(*worker);
      PyDict_SetItemString(globals, name.constData(), value.ptr());
    }
    if (PyDict_DelItemString(globals, "level_name") != 0) PyErr_Clear();
    py::object done = py::reinterpret_steal<py::object>(
        PyEval_EvalCode(compiled(state, _python), globals, globals));
    if (!done) throw py::error_already_set();
  } catch (...) {
    util::python::printError();
  }
  PyObject* key = PyDict_GetItemString(globals, "level_name");
  return key ? util::python::fromPython(key) : QVariant();
}

}  // namespace model
