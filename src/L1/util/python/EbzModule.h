#pragma once

#include <functional>

#include "util/python/Pybind.h"

namespace util::python {

// Adds classes to the package that Python code imports as PythonQt.ebz (the built-in module
// _ebz): at once when the interpreter runs, otherwise when it starts. The records of jobs and
// workers are bound from the start.
void addEbzClasses(const std::function<void(py::module_&)>& binder);

// The built-in module's initialisation, handed to the interpreter before it starts.
PyObject* initEbzModule();

// The read-only classes KilnJob and KilnWorker.
void bindRecordClasses(py::module_& module);

}  // namespace util::python
