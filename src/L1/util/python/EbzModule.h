#pragma once

#include <functional>

// With the conversions of Qt values, which every binder needs in view.
#include "util/python/Conversion.h"

namespace util::python {

// Adds classes to the package that Python code imports as PythonQt.ebz (the built-in module
// _ebz): at once when the interpreter runs, otherwise when it starts, after the record classes,
// which are bound from the start.
void addEbzClasses(const std::function<void(py::module_&)>& binder);

// A built-in module filled by fill, for the interpreter's table of built-in modules; an error
// while filling it fails its import.
PyObject* makeBuiltinModule(const char* name, const char* doc, py::module_::module_def& definition,
                            const std::function<void(py::module_&)>& fill);

// The built-in module's initialisation, handed to the interpreter before it starts.
PyObject* initEbzModule();

// The read-only record classes (jobs, workers and their parts) after Path, in that order.
void bindRecordClasses(py::module_& module);

}  // namespace util::python
