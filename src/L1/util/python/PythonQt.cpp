#include "util/python/PythonQt.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "exception/EbzAssert.h"
#include "util/python/Conversion.h"
#include "util/python/EbzModule.h"
#include "util/python/PythonLock.h"

namespace {

enum State { notStarted, running, ending, ended };

std::atomic<int> state{notStarted};
std::mutex startLock;
std::thread::id startThread;
PyThreadState* mainThreadState = nullptr;
PythonQt* instance = nullptr;
std::atomic<int> moduleCount{0};

// Entry points share it; the interpreter's end takes it alone.
std::shared_mutex& gate() {
  static std::shared_mutex lock;
  return lock;
}
thread_local int entryDepth = 0;

std::vector<std::function<void()>>& finalizers() {
  static std::vector<std::function<void()>> list;
  return list;
}

// sys.stdout and sys.stderr: what Python writes goes to the instance's signals.
struct OutputStream {
  int stream;
};

PyObject* initKilnModule() {
  static py::module_::module_def definition;
  return util::python::makeBuiltinModule("_kiln", nullptr, definition, [](py::module_& module) {
    py::class_<OutputStream>(module, "Stream")
        .def(py::init<int>())
        .def("write",
             [](const OutputStream& out, const py::str& text) {
               if (instance) instance->write(out.stream, util::python::toQString(text));
               return py::len(text);
             })
        .def("flush", [](const OutputStream&) {})
        .def("isatty", [](const OutputStream&) { return false; })
        .def("writable", [](const OutputStream&) { return true; })
        .def_property_readonly("encoding", [](const OutputStream&) { return "utf-8"; })
        .def_property_readonly("errors", [](const OutputStream&) { return "strict"; });
    module.def("farm_package_folder", [] {
      return util::python::toPython(
          config::ConfigManager::config(config::constants::configKilnPythonApiPath)
              ->value()
              .toString());
    });
  });
}

// A path entry standing for the farm's package folder, which a hook of its own resolves.
const char* const farmPackageEntry = R"(
import sys
from _kiln import farm_package_folder as folder
ENTRY = "<farm package folder>"
def _farm_package_hook(entry):
    if entry != ENTRY:
        raise ImportError
    real = folder()
    for hook in sys.path_hooks:
        if hook is not _farm_package_hook:
            try:
                return hook(real)
            except ImportError:
                pass
    raise ImportError
sys.path_hooks.insert(0, _farm_package_hook)
sys.path.append(ENTRY)
)";

// Debian's site folders (PyQt6 lives there), the package PythonQt, and the output streams.
void prepareInterpreter() {
  py::module_ sys = py::module_::import("sys");
  py::list path = sys.attr("path");
  py::module_ os = py::module_::import("os");
  py::module_ site = py::module_::import("site");
  for (py::handle folder : site.attr("getsitepackages")())
    if (!path.contains(folder) && os.attr("path").attr("isdir")(folder).cast<bool>())
      site.attr("addsitedir")(folder);
  const QString resources =
      config::InternalConfigManager::config(config::constants::configInternalKilnResourcesPath);
  path.append(util::python::toPython(resources + QStringLiteral("/python")));
  // The farm's package folder, as an installed farm puts it on the interpreter's own path, so
  // that its companion zxUtils imports before a context adds the folder itself. Read at the first
  // import that reaches it, never here: reading the settings file may be what starts Python.
  py::dict names;
  names["__builtins__"] = py::module_::import("builtins");
  py::exec(farmPackageEntry, names);
  py::module_ kiln = py::module_::import("_kiln");
  sys.attr("stdout") = kiln.attr("Stream")(1);
  sys.attr("stderr") = kiln.attr("Stream")(2);
}

}  // namespace

namespace util::python {

PythonLock::PythonLock(bool start) {
  if (start && state == notStarted) PythonQt::init();
  if (entryDepth++ == 0) {
    gate().lock_shared();
    _outer = true;
  }
  if (state == running) {
    _gilState = PyGILState_Ensure();
    _held = true;
  }
}

PythonLock::~PythonLock() {
  if (_held) PyGILState_Release(static_cast<PyGILState_STATE>(_gilState));
  --entryDepth;
  if (_outer) gate().unlock_shared();
}

void atFinalize(std::function<void()> release) {
  finalizers().push_back(std::move(release));
}

}  // namespace util::python

void PythonQt::init() {
  std::lock_guard<std::mutex> locker(startLock);
  if (state != notStarted) return;
  PyImport_AppendInittab("_ebz", &util::python::initEbzModule);
  PyImport_AppendInittab("_kiln", &initKilnModule);
  // Isolated: PYTHONHOME, PYTHONPATH and the user's site folder are ignored. The program name
  // is Debian's interpreter, so the standard library is found from /usr whatever else is
  // first on PATH.
  PyConfig config;
  PyConfig_InitIsolatedConfig(&config);
  config.install_signal_handlers = 0;
  config.write_bytecode = 0;
  config.parse_argv = 0;
  PyStatus status = PyConfig_SetBytesString(&config, &config.program_name, KILN_PYTHON_EXECUTABLE);
  EBZ_ASSERT(!PyStatus_Exception(status),
             QStringLiteral("Python configuration failed: %1").arg(status.err_msg));
  try {
    py::initialize_interpreter(&config, 0, nullptr, false);
  } catch (const std::exception& error) {
    EBZ_ASSERT(false, QStringLiteral("Python did not start: %1").arg(error.what()));
  }
  try {
    prepareInterpreter();
  } catch (...) {
    util::python::printError();
  }
  instance = new PythonQt;
  if (QCoreApplication* application = QCoreApplication::instance())
    instance->moveToThread(application->thread());
  qAddPostRoutine(&PythonQt::cleanup);
  startThread = std::this_thread::get_id();
  mainThreadState = PyEval_SaveThread();
  state = running;
}

PythonQt* PythonQt::self() {
  init();
  return instance;
}

bool PythonQt::isRunning() {
  return state == running;
}

void PythonQt::cleanup() {
  // Not from inside Python, and only on the thread that started it; otherwise the interpreter
  // stays until the process ends.
  if (entryDepth > 0) return;
  std::unique_lock<std::shared_mutex> locker(gate());
  if (state != running || std::this_thread::get_id() != startThread) return;
  state = ending;
  ++entryDepth;  // destructors that Python's end runs find no interpreter and leave it alone
  PyEval_RestoreThread(mainThreadState);
  for (const std::function<void()>& release : finalizers()) release();
  finalizers().clear();
  py::finalize_interpreter();
  --entryDepth;
  state = ended;
}

PythonQtObjectPtr PythonQt::getMainModule() {
  util::python::PythonLock lock;
  if (!lock.held()) return {};
  return PythonQtObjectPtr(PyImport_AddModule("__main__"));
}

PythonQtObjectPtr PythonQt::createUniqueModule() {
  util::python::PythonLock lock;
  if (!lock.held()) return {};
  const QByteArray name = QByteArrayLiteral("__kiln_context_") + QByteArray::number(++moduleCount);
  py::module_ module = py::reinterpret_steal<py::module_>(PyModule_New(name.constData()));
  module.attr("__builtins__") = py::module_::import("builtins");
  return PythonQtObjectPtr(module.ptr());
}

bool PythonQt::hadError() const {
  return util::python::hadError();
}

void PythonQt::write(int stream, const QString& text) {
  const bool error = stream == 2;
  if (isSignalConnected(
          QMetaMethod::fromSignal(error ? &PythonQt::pythonStdErr : &PythonQt::pythonStdOut))) {
    if (error)
      emit pythonStdErr(text);
    else
      emit pythonStdOut(text);
    return;
  }
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), error ? stderr : stdout);
}
