/*
 * Defines the Python classes KilnUI and Package on the given module. Several KilnUI methods
 * release Python's lock for the length of the C++ call, while the selection getters keep it
 * because they build Python lists on the spot. Package's getters share one function that answers
 * None.
 */
#include "plugin/integration/PythonClasses.h"

#include <cstdio>
#include <iostream>

#include "exception/EbzAssert.h"
#include "plugin/integration/KilnUI.h"
#include "plugin/integration/Package.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "util/python/EbzModule.h"

namespace plugin::integration {

namespace {

// The window may run a modal dialog or ask the preference database: other threads' Python
// runs meanwhile.
using WithoutLock = py::call_guard<py::gil_scoped_release>;

// The C and C++ buffers are flushed without the lock, as a slow output would otherwise hold up
// other Python threads. The inner scope ends first because importing sys and calling its flush
// need the lock again.
void flushOutput() {
  {
    py::gil_scoped_release unlocked;
    std::fflush(stdout);
    std::cout.flush();
  }
  py::object stdOut = py::module_::import("sys").attr("stdout");
  // sys.stdout can be None, for example in a Windows process without a console.
  if (!stdOut.is_none()) stdOut.attr("flush")();
}

// The renderer look-ups know no renderer: nothing for any file.
py::object noPackageValue(const Package* package, const QString& filename) {
  static_cast<void>(filename);
  EBZ_ASSERT(package != nullptr, QStringLiteral("Trying to get value from an invalid package"));
  return py::none();
}

}  // namespace

// The guard covers only the C++ call itself: pybind11 converts arguments and results with the lock
// held. theme is bound without the guard, so it runs under the lock like the selections.
void bindPythonClasses(py::module_& module) {
  py::class_<KilnUI>(module, "KilnUI")
      .def(py::init<>())
      .def("flushOutput", [](const KilnUI&) { flushOutput(); })
      .def("selectedJobs",
           [](const KilnUI& ui) { return util::python::toPythonList(ui.selectedJobs()); })
      .def("selectedFrames",
           [](const KilnUI& ui) { return util::python::toPythonList(ui.selectedFrames()); })
      .def("selectedInstances",
           [](const KilnUI& ui) { return util::python::toPythonList(ui.selectedInstances()); })
      .def("selectedRunningInstances",
           [](const KilnUI& ui) {
             return util::python::toPythonList(ui.selectedRunningInstances());
           })
      .def("selectedWorkers",
           [](const KilnUI& ui) { return util::python::toPythonList(ui.selectedWorkers()); })
      .def("openSubmit", &KilnUI::openSubmit, WithoutLock())
      .def("log", &KilnUI::log, WithoutLock())
      .def("mapOutputPath", &KilnUI::mapOutputPath, WithoutLock())
      .def("config", &KilnUI::config, WithoutLock())
      .def("theme", &KilnUI::theme)
      .def("pipelineVariable", &KilnUI::pipelineVariable, WithoutLock());

  py::class_<Package>(module, "Package")
      .def(py::init<>())
      .def("getCinema4DTakeNames", &noPackageValue)
      .def("getMaxwellRenderOptions", &noPackageValue)
      .def("getMaxwellCameraNames", &noPackageValue);
}

}  // namespace plugin::integration
