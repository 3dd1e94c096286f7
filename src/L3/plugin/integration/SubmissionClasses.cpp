/*
 * Makes the submission form's C++ classes usable from Python and lets a view cross between the two
 * languages. addSubmissionClasses hands bindSubmissionClasses to the module helper once; that
 * binds the error first, then the three classes, and registers the view's QVariant conversion
 * right after the class it casts to. The error's Python type sits in one pointer shared by the
 * binding, the exception translator and the clean-up at interpreter end.
 */
#include <mutex>

#include "plugin/integration/ArgumentWrapper.h"
#include "plugin/integration/PythonClasses.h"
#include "plugin/integration/SubmissionJobWrapper.h"
#include "plugin/integration/SubmissionViewError.h"
#include "plugin/integration/SubmissionViewWrapper.h"
#include "util/python/EbzModule.h"
#include "util/python/PythonLock.h"

namespace plugin::integration {

namespace {

// Python's class of the error; the module holds it, this a reference dropped before the end.
PyObject* submissionViewErrorType = nullptr;

void bindSubmissionViewError(py::module_& module) {
  // A second binding reuses the type, so an except clause matches whichever module the class was
  // read from.
  if (!submissionViewErrorType) {
    submissionViewErrorType =
        PyErr_NewException("_ebz.SubmissionViewError", PyExc_RuntimeError, nullptr);
    if (!submissionViewErrorType) throw py::error_already_set();
    util::python::atFinalize([] { Py_CLEAR(submissionViewErrorType); });
  }
  // The borrow adds a reference for the module; the pointer's own one stays until the finalizer
  // drops it.
  module.attr("SubmissionViewError") = py::reinterpret_borrow<py::object>(submissionViewErrorType);
  // An exception of another type leaves the lambda again, and pybind11 offers it to the next
  // translator.
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const SubmissionViewError& error) {
      PyErr_SetString(submissionViewErrorType ? submissionViewErrorType : PyExc_RuntimeError,
                      error.what());
    }
  });
}

// The wrapper of "view" when C++ hands it to Python, and back as the Qt object it is.
void addViewConversion() {
  util::python::addConversion(
      qMetaTypeId<SubmissionViewWrapper*>(),
      [](const QVariant& value) -> py::object {
        auto* wrapper = value.value<SubmissionViewWrapper*>();
        if (!wrapper) return py::none();
        // One that no shared pointer owns stays its owner's.
        const std::shared_ptr<SubmissionViewWrapper> shared = wrapper->weak_from_this().lock();
        return shared ? py::cast(shared) : py::cast(wrapper, py::return_value_policy::reference);
      },
      [](py::handle object, QVariant& out) {
        if (!py::isinstance<SubmissionViewWrapper>(object)) return false;
        // The variant holds a QObject*, not the pointer type registered above, so a receiver must
        // cast it down.
        out = QVariant::fromValue<QObject*>(object.cast<SubmissionViewWrapper*>());
        return true;
      });
}

}  // namespace

void bindSubmissionClasses(py::module_& module) {
  bindSubmissionViewError(module);

  py::class_<Argument, std::shared_ptr<Argument>>(module, "Argument")
      .def(py::init(&ArgumentWrapper::new_Argument), py::arg("name"), py::arg("key"),
           py::arg("config"))
      .def("getValue", &ArgumentWrapper::getValue)
      .def("value", &ArgumentWrapper::value)
      .def("setValue", &ArgumentWrapper::setValue)
      .def("setEnabled", &ArgumentWrapper::setEnabled)
      .def("configure", &ArgumentWrapper::configure)
      .def("delete_Argument", &ArgumentWrapper::delete_Argument);

  py::class_<SubmissionViewWrapper, std::shared_ptr<SubmissionViewWrapper>>(module,
                                                                            "SubmissionView")
      .def(py::init<>())
      .def("field", &SubmissionViewWrapper::field)
      .def("setField", &SubmissionViewWrapper::setField)
      .def("getJob", &SubmissionViewWrapper::getJob)
      .def("setCommandLineTemplate", &SubmissionViewWrapper::setCommandLineTemplate)
      .def("getConfigValue", &SubmissionViewWrapper::getConfigValue);
  addViewConversion();

  py::class_<SubmissionJobWrapper>(module, "SubmissionJob")
      .def(py::init<>())
      .def("getJob", &SubmissionJobWrapper::getJob);
}

void addSubmissionClasses() {
  // If the binding throws, the flag stays unset and the next caller tries again.
  static std::once_flag added;
  std::call_once(added, [] { util::python::addEbzClasses(&bindSubmissionClasses); });
}

}  // namespace plugin::integration
