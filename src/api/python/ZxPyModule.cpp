#include "ZxPyModule.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ZxConnection.h"
#include "ZxDefaults.h"

namespace {

// Python name and docstring of every method, in table order. A row whose method no family
// registered is left out of the module.
struct Row {
  const char* name;
  const char* doc;
};

const Row kRows[] = {
    {"_init_assign", ""},
    {"jobinfo", ""},
    {"hostinfo", ""},
    {"workerlock", ""},
    {"joborder", ""},
    {"hostorder", ""},
    {"bannedworkers", ""},
    {"jobtagvalues", ""},
    {"hist", ""},
    {"stats", ""},
    {"stderr", ""},
    {"stdout", ""},
    {"killwork", ""},
    {"retirework", ""},
    {"blockwork", ""},
    {"unblockwork", ""},
    {"retrywork", ""},
    {"requeuework", ""},
    {"modify", ""},
    {"kill", ""},
    {"top", ""},
    {"bottom", ""},
    {"migrate", ""},
    {"remove", ""},
    {"interrupt", ""},
    {"block", ""},
    {"unblock", ""},
    {"preempt", ""},
    {"retry", ""},
    {"requeue", ""},
    {"reset", ""},
    {"suspend", ""},
    {"resume", ""},
    {"retire", ""},
    {"shove", ""},
    {"command", ""},
    {"submit", ""},
    {"archivejob", ""},
    {"recoverjob", ""},
    {"rangesplit", ""},
    {"rangechunk", ""},
    {"waitfor", ""},
    {"trigger", ""},
    {"CONST", ""},
    {"updatepassword", "Update the user's system password with Kiln"},
    {"checkpassword", "Check if user has a valid password registered with Kiln"},
    {"_assignment", ""},
    {"_setjob", ""},
    {"requestwork", ""},
    {"reportwork", ""},
    {"reportjob", ""},
    {"workerpathmap", "Returns this worker's pathmap"},
    {"jobobj", ""},
    {"subjobobj", ""},
    {"jobid", ""},
    {"subid", ""},
    {"version", ""},
    {"jobtypeavailable", ""},
    {"jobconfig", ""},
    {"convertpath", "Convert the input path to the local path"},
    {"updateresource", "Update used/total counts for a dynamic global license resource"},
    {"getresources", "Get dict of all global and license resources"},
    {"setsupervisor", "Set the Kiln supervisor hostname or ipaddress"},
    {"getsupervisor", "Get the Kiln supervisor hostname or ipaddress"},
    {"settimeout", "Set the client timeout value (milliseconds)"},
    {"gettimeout", "Get the client timeout value (milliseconds)"},
    {"setlogpath", "Set the Kiln client logpath"},
    {"getlogpath", "Get the Kiln client logpath"},
    {"error", "Current error"},
    {"ping", "Ping the Kiln supervisor"},
    {"workerping", "Ping a specific worker"},
    {"hostping", "Ping a specific host on a sepecified port"},
    {"currenttime", "Current time (timestamp) of the supervisor"},
    {"supervisorconfig", "Gets the config for the Supervisor"},
    {"workerconfig", "Gets the config for the specified Worker"},
    {"localconfig", "Gets the config for the local machine"},
    {"encryptpassword", "Take a string and return an encrypted password string"},
    {"isadmin", "Return True if user is a Kiln admin"},
    {"configDictToStr", "Determines the conf string based on the passed in dict and str template"},
    {"configStrToDict", "Determines the conf dict based on the passed in string"},
    {"packageStrToDict",
     "Internal function. Take the raw MySQL job package string and convert it to a python dict"},
    {"getusers", "Get the user permissions"},
    {"setusers", "Set an individual user permissions"},
    {"admincommandstr", "Send the zxadmin command string to the supervisor"},
    {"admincommand", "Send the zxadmin command to the supervisor"},
    {"updateworkerresources", "Update used/total counts of worker resources"},
    {"updateworkerproperties", "Update value of worker properties"},
    {"deleteworkerresources", "Delete specified worker resources"},
    {"deleteworkerproperties", "Delete specified worker properties"},
    {"getpreferences", "get central preferences specified by path"},
    {"setpreference", "set a single central preference, specified by path"},
    {"deletepreference", "delete a single central preference"},
    {"getpipelinevariables", "get the KilnUI pipeline (system wide) variables"},
};

struct NameLess {
  bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// Filled by the static initialisers of the method families, before any entry point runs.
std::map<const char*, zxpy::Method, NameLess>& registry() {
  static std::map<const char*, zxpy::Method, NameLess> methods;
  return methods;
}

// The module definition, filled once per process by the first initialisation.
std::string moduleName;
std::vector<PyMethodDef> methodTable;
PyModuleDef moduleDef = {
    PyModuleDef_HEAD_INIT, nullptr, nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

void fillDefinition(const char* name) {
  moduleName = name ? name : "_zx";
  for (const Row& row : kRows) {
    zxpy::Method m = zxpy::registeredMethod(row.name);
    if (m) methodTable.push_back({row.name, m, METH_VARARGS, row.doc});
  }
  methodTable.push_back({nullptr, nullptr, 0, nullptr});
  moduleDef.m_name = moduleName.c_str();
  moduleDef.m_methods = methodTable.data();
}

bool addText(PyObject* module, const char* name, int id) {
  ZxString text = zx_default_string(id);
  return PyModule_AddStringConstant(module, name, text.value()) == 0;
}

}  // namespace

namespace zxpy {

bool registerMethod(const char* name, Method function) {
  registry()[name] = function;
  return true;
}

Method registeredMethod(const char* name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}

namespace {

// The objects a Sharing scope hands out again, one per slot: a text's slot is picked by its
// hash, an int's by its low bits; a different value in the slot is replaced. Slots forget rather
// than grow, so a column of distinct values (names, ids) costs a look-up and nothing more.
struct Shared {
  static constexpr size_t kTexts = 1024;
  static constexpr size_t kNumbers = 256;
  PyObject* texts[kTexts] = {};
  struct Number {
    long long value;
    PyObject* object;
  } numbers[kNumbers] = {};
};
thread_local Shared* shared = nullptr;

// Longer texts are seldom repeated whole and would cost more to compare than to make.
constexpr Py_ssize_t kSharedLength = 48;

// A hash of the bytes, eight at a time, and whether all are ASCII (a str of them then holds
// those very bytes, one per character).
uint64_t shortHash(const char* bytes, size_t n, bool& ascii) {
  constexpr uint64_t kMix = 0xff51afd7ed558ccdull;
  uint64_t h = n * 0x9e3779b97f4a7c15ull, seen = 0;
  for (size_t i = 0; i < n; i += 8) {
    uint64_t w = 0;
    std::memcpy(&w, bytes + i, n - i < 8 ? n - i : 8);
    seen |= w;
    h = (h ^ w) * kMix;
  }
  ascii = (seen & 0x8080808080808080ull) == 0;
  return h ^ (h >> 29);
}

PyObject* asciiStr(const char* bytes, Py_ssize_t length) {
  PyObject* o = PyUnicode_New(length, 127);
  if (o) std::memcpy(PyUnicode_DATA(o), bytes, static_cast<size_t>(length));
  return o;
}

}  // namespace

Sharing::Sharing() : _outer(shared == nullptr) {
  if (_outer) shared = new Shared;
}

Sharing::~Sharing() {
  if (!_outer) return;
  for (PyObject* o : shared->texts) Py_XDECREF(o);
  for (const Shared::Number& n : shared->numbers) Py_XDECREF(n.object);
  delete shared;
  shared = nullptr;
}

PyObject* str(const char* bytes, Py_ssize_t length) {
  if (shared && length > 0 && length <= kSharedLength) {
    bool ascii = false;
    const uint64_t h = shortHash(bytes, static_cast<size_t>(length), ascii);
    if (ascii) {
      PyObject*& slot = shared->texts[h & (Shared::kTexts - 1)];
      if (!slot || PyUnicode_GET_LENGTH(slot) != length ||
          std::memcmp(PyUnicode_DATA(slot), bytes, static_cast<size_t>(length)) != 0) {
        PyObject* o = asciiStr(bytes, length);
        if (!o) return nullptr;
        Py_XSETREF(slot, o);
      }
      Py_INCREF(slot);
      return slot;
    }
  }
  return PyUnicode_DecodeUTF8(bytes, length, "replace");
}

PyObject* str(const ZxString& text) {
  return str(text.value(), text.length());
}

PyObject* integer(long long value) {
  // Small ints are the interpreter's own already.
  if (shared && (value < -5 || value > 256)) {
    Shared::Number& slot =
        shared->numbers[static_cast<uint64_t>(value ^ (value >> 8)) & (Shared::kNumbers - 1)];
    if (!slot.object || slot.value != value) {
      PyObject* o = PyLong_FromLongLong(value);
      if (!o) return nullptr;
      Py_XSETREF(slot.object, o);
      slot.value = value;
    }
    Py_INCREF(slot.object);
    return slot.object;
  }
  return PyLong_FromLongLong(value);
}

}  // namespace zxpy

PyMODINIT_FUNC init_zxModule(const char* name) {
  static std::once_flag filled;
  std::call_once(filled, fillDefinition, name);
  // A script sees on standard error that a farm peer kept it waiting.
  ZxConnection::reportTimeouts(true);
  // C API version 1013, that of every interpreter the module is built for.
  PyObject* module = PyModule_Create2(&moduleDef, 1013);
  if (!module) return nullptr;
  // A constant that cannot be added leaves an error set: the module is then not handed out.
  bool ok = PyModule_AddIntConstant(module, "ZX_API_BINARY", 1) == 0 &&
            PyModule_AddIntConstant(module, "ZX_API_XML", 2) == 0 &&
            PyModule_AddIntConstant(module, "ZX_TIME_EPOCH_OFFSET", 946702800) == 0 &&
            PyModule_AddIntConstant(module, "ZX_REVERSE", 1) == 0 &&
            addText(module, "ZX_CLIENT_DEFAULT_CONF", 301) &&
            addText(module, "ZX_SUPERVISOR_CONFIG_DEFAULT_WORKER_CONFIGFILE", 19) &&
            addText(module, "ZX_SUPERVISOR_CONFIG_DEFAULT_LOGPATH", 8) &&
            addText(module, "ZX_WORKER_CONFIG_DEFAULT_LOGFILE", 114) &&
            addText(module, "ZX_SUPERVISOR_CONFIG_DEFAULT_LOGFILE", 13);
  if (!ok) {
    Py_DECREF(module);
    return nullptr;
  }
  return module;
}

// One entry point per module name the file may be installed under.
#define ZX_PY_ENTRY(suffix)              \
  PyMODINIT_FUNC PyInit__zx##suffix() {  \
    return init_zxModule("_zx" #suffix); \
  }

PyMODINIT_FUNC PyInit__zx() {
  return init_zxModule("_zx");
}
ZX_PY_ENTRY(22)
ZX_PY_ENTRY(23)
ZX_PY_ENTRY(24)
ZX_PY_ENTRY(25)
ZX_PY_ENTRY(26)
ZX_PY_ENTRY(27)
ZX_PY_ENTRY(36)
ZX_PY_ENTRY(37)
ZX_PY_ENTRY(38)
ZX_PY_ENTRY(39)
ZX_PY_ENTRY(310)
ZX_PY_ENTRY(311)
ZX_PY_ENTRY(312)
ZX_PY_ENTRY(313)
ZX_PY_ENTRY(314)
