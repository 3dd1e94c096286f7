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

}  // namespace plugin::integration
