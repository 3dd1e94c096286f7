#pragma once

namespace pybind11 {
class module_;
}

namespace plugin::integration {

// Python's classes of the plug-in layer, bound under PythonQt.ebz after the records: the
// main-window facade KilnUI and, last, Package.
void bindPythonClasses(pybind11::module_& module);

// Binds them and points the facades at the plug-in registry's main window. Once, at start-up.
void addPythonClasses();

// The submission form's classes (SubmissionView, SubmissionJob, Argument) and the error that
// carries a form's refusal out of Python (SubmissionViewError).
void bindSubmissionClasses(pybind11::module_& module);
// Binds them once per process, whoever asks first: start-up or a plug-in that hands out "view".
void addSubmissionClasses();

}  // namespace plugin::integration
