/*
 * Collects functions that bind C++ classes into the built-in Python module _ebz, and runs them
 * when the module is created, or at once where it already exists. A binder joins the shared list
 * first in either case, so a later import finds it; initEbzModule walks that list under
 * binderLock. makeBuiltinModule does the creation and turns exceptions into the null result that
 * an import takes as failure.
 */
#include "util/python/EbzModule.h"

#include <mutex>
#include <vector>

#include "util/python/Conversion.h"

#include "util/python/PythonLock.h"
#include "util/python/PythonQt.h"

namespace util::python {

namespace {

std::mutex binderLock;

std::vector<std::function<void(py::module_&)>>& binders() {
  static std::vector<std::function<void(py::module_&)>> list;
  return list;
}

}  // namespace

void addEbzClasses(const std::function<void(py::module_&)>& binder) {
  {
    std::lock_guard<std::mutex> locker(binderLock);
    binders().push_back(binder);
    if (!PythonQt::isRunning()) return;  // the module binds it when the interpreter starts
  }
  // binderLock is free again by now: the import below runs initEbzModule, which locks the same
  // non-recursive mutex and would deadlock.
  PythonLock lock;
  if (!lock.held()) return;
  try {
    // Not imported yet: importing binds every class, this one too.
    py::object imported =
        py::reinterpret_steal<py::object>(PyImport_GetModule(py::str("_ebz").ptr()));
    if (!imported) {
      py::module_::import("_ebz");
      return;
    }
    py::module_ module = py::reinterpret_borrow<py::module_>(imported);
    binder(module);
  } catch (...) {
    printError();
  }
}

PyObject* makeBuiltinModule(const char* name, const char* doc, py::module_::module_def& definition,
                            const std::function<void(py::module_&)>& fill) {
  try {
    py::module_ module = py::module_::create_extension_module(name, doc, &definition);
    fill(module);
    return module.release().ptr();
  } catch (py::error_already_set& error) {
    error.restore();
  } catch (const std::exception& error) {
    PyErr_SetString(PyExc_ImportError, error.what());
  }
  return nullptr;
}

PyObject* initEbzModule() {
  // Static because the module keeps pointing at its definition for as long as it lives.
  static py::module_::module_def definition;
  return makeBuiltinModule("_ebz", "The application's classes, imported as PythonQt.ebz",
                           definition, [](py::module_& module) {
                             bindRecordClasses(module);
                             std::lock_guard<std::mutex> locker(binderLock);
                             for (const auto& binder : binders()) binder(module);
                           });
}

}  // namespace util::python
