// Configuration methods: pings and the supervisor's clock, the supervisor, worker and local
// configurations, path conversion, configuration and package texts, central preferences and
// pipeline variables.

#include <cstdlib>
#include <memory>

#include "ZxConfig.h"
#include "ZxDbField.h"
#include "ZxDbRows.h"
#include "ZxNumberText.h"
#include "ZxPathMap.h"
#include "ZxPreference.h"
#include "ZxPyModule.h"
#include "ZxPyRequestDicts.h"
#include "ZxPyValues.h"
#include "ZxStringList.h"
#include "ZxTime.h"
#include "zxlocalconfig.h"
#include "zxquery.h"

namespace {

// A field's value by its data type; null (with the error cleared) when the interpreter cannot
// make it, so that the caller falls back to text.
PyObject* typedValue(const ZxDbField& field) {
  ZxString text = field.data();
  switch (field.datatype()) {
    case ZxDbField::kInteger: {
      PyObject* v = PyLong_FromString(text.value(), nullptr, 0);
      if (!v) PyErr_Clear();
      return v;
    }
    case ZxDbField::kFloat:
      return PyFloat_FromDouble(zx_read_double(text.value()));
    case ZxDbField::kBoolean: {
      char c = text.length() > 0 ? text.value()[0] : '\0';
      return zxpy::boolean(c == 't' || c == 'T');
    }
    default:
      return nullptr;
  }
}

// One row as {field name: value}; a field whose value cannot be made is left out. Null only
// when the dictionary itself cannot be made.
PyObject* rowDict(const ZxDbRow& row) {
  PyObject* dict = PyDict_New();
  if (!dict) return nullptr;
  for (int i = 0; i < row.length(); ++i) {
    const ZxDbField* field = row.get(i);
    if (!field) continue;
    PyObject* value = typedValue(*field);
    if (!value) value = zxpy::str(field->data());
    PyObject* key = value ? zxpy::str(field->name()) : nullptr;
    if (!key || PyDict_SetItem(dict, key, value) < 0) PyErr_Clear();
    Py_XDECREF(key);
    Py_XDECREF(value);
  }
  return dict;
}

// Null when an argument raised.
std::unique_ptr<ZxPreference> preference(PyObject* args, bool withValue) {
  auto pref = std::make_unique<ZxPreference>();
  Py_ssize_t i = 0;
  auto next = [&] {
    zxpy::Reading reading(zxpy::Reading::Argument{i});
    return _py_utf8(zxpy::arg(args, i++));
  };
  pref->type(next());
  pref->entity_path(next());
  if (withValue) pref->entity_value(next());
  pref->tier(next());
  pref->preset(next());
  pref->user(next());
  return PyErr_Occurred() ? nullptr : std::move(pref);
}

}  // namespace

ZX_PY_METHOD(ping, _zx_ping) {
  const char* host = nullptr;
  if (!PyArg_ParseTuple(args, "z", &host)) return nullptr;
  ZxString status;
  ZxString hostText(host ? host : "");
  zxpy::released([&] { return zxping(status, host ? &hostText : nullptr); });
  return zxpy::str(status);
}

ZX_PY_METHOD(workerping, _zx_workerping) {
  const char* worker = nullptr;
  if (!PyArg_ParseTuple(args, "s", &worker)) return nullptr;
  ZxString status, host(worker);
  zxpy::released([&] { return zxworkerping(host, status); });
  return zxpy::str(status);
}

ZX_PY_METHOD(hostping, _zx_hostping) {
  const char* host = nullptr;
  int port = 0;
  if (!PyArg_ParseTuple(args, "si", &host, &port)) return nullptr;
  ZxString status, hostText(host);
  zxpy::released([&] { return zxhostping(hostText, port, status); });
  return zxpy::str(status);
}

ZX_PY_METHOD(currenttime, _zx_currenttime) {
  int value = zxpy::released([] { return zxcurrenttime(); });
  return zxpy::integer(static_cast<long long>(ZxTime(value).unixvalue()));
}

// The configuration dictionaries show whatever the configuration holds after the request,
// whether it succeeded or not.
ZX_PY_METHOD(supervisorconfig, _zx_supervisorconfig) {
  ZxConfig config;
  zxpy::released([&] { return zxsupervisorconfig(config); });
  return _zx_py_config_dict(&config);
}

ZX_PY_METHOD(workerconfig, _zx_workerconfig) {
  const char* worker = nullptr;
  if (!PyArg_ParseTuple(args, "s", &worker)) return nullptr;
  ZxString host(worker);
  ZxConfig config;
  zxpy::released([&] { return zxworkerconfig(host, config); });
  return _zx_py_config_dict(&config);
}

ZX_PY_METHOD(localconfig, _zx_localconfig) {
  ZxConfig config;
  zxpy::released([&] { return zxlocalconfig(config); });
  return _zx_py_config_dict(&config);
}

// A second argument that gives no path map converts with the worker's own, as without one.
ZX_PY_METHOD(convertpath, _zx_convertpath) {
  if (PyTuple_GET_SIZE(args) == 0) {
    PyErr_SetString(PyExc_RuntimeError, "insufficient number of args");
    return nullptr;
  }
  ZxString path = _py_string(zxpy::arg(args, 0));
  std::unique_ptr<ZxPathMap> map;
  if (PyTuple_GET_SIZE(args) == 2) map.reset(_zx_py_dict_pathmap(zxpy::arg(args, 1)));
  if (PyErr_Occurred()) return nullptr;
  return zxpy::str(map ? zxconvertpath(path, *map) : zxconvertpath(path));
}

ZX_PY_METHOD(configDictToStr, _zx_config_dict_to_str) {
  std::unique_ptr<ZxConfig> config;
  if (PyTuple_GET_SIZE(args) >= 2) config.reset(_zx_py_dict_config(zxpy::arg(args, 0)));
  if (PyErr_Occurred()) return nullptr;
  if (!config) return zxpy::str(ZxString());
  ZxString templateText = _py_string(zxpy::arg(args, 1));
  if (PyErr_Occurred()) return nullptr;
  return zxpy::str(config->usetemplate(templateText));
}

ZX_PY_METHOD(configStrToDict, _zx_config_str_to_dict) {
  const char* text = nullptr;
  if (!PyArg_ParseTuple(args, "s", &text)) return nullptr;
  ZxConfig config;
  config.parse(ZxString(text));
  return _zx_py_config_dict(&config);
}

ZX_PY_METHOD(packageStrToDict, _zx_packageStrToDict) {
  const char* text = nullptr;
  if (!PyArg_ParseTuple(args, "s", &text)) return nullptr;
  return zx_py_package_value(ZxString(text));
}

// Central preferences are read by the application, not through the module.
ZX_PY_METHOD(getpreferences, _zx_get_preferences) {
  return zxpy::none();
}

// The mandate is set only by True itself.
ZX_PY_METHOD(setpreference, _zx_set_preference) {
  if (PyTuple_GET_SIZE(args) != 7) return zxpy::none();
  std::unique_ptr<ZxPreference> pref = preference(args, true);
  if (!pref) return nullptr;
  pref->mandate(zxpy::arg(args, 6) == Py_True ? 1 : 0);
  return zxpy::boolean(zx_set_preference(*pref));
}

ZX_PY_METHOD(deletepreference, _zx_delete_preference) {
  if (PyTuple_GET_SIZE(args) != 5) return zxpy::none();
  std::unique_ptr<ZxPreference> pref = preference(args, false);
  if (!pref) return nullptr;
  return zxpy::boolean(zx_delete_preference(*pref));
}

ZX_PY_METHOD(getpipelinevariables, _zx_get_pipeline_variables) {
  PyObject* list = nullptr;
  if (!PyArg_ParseTuple(args, "|O", &list)) return nullptr;
  ZxStringList names;
  if (list && list != Py_None) {
    if (!PyList_Check(list)) {
      PyErr_SetString(PyExc_TypeError,
                      "argument to zx.getpipelinevariables() must be a list of names");
      return nullptr;
    }
    zxpy::readNames(list, names);
    if (PyErr_Occurred()) return nullptr;
  }
  ZxDbRows rows;
  if (!zxpy::released([&] { return zx_get_pipeline_variables(names, rows); })) {
    PyErr_SetString(PyExc_OSError, "unable to retrieve pipeline variables");
    return nullptr;
  }
  return zxpy::listOf(rows, [](const ZxDbRow* row) { return rowDict(*row); });
}
