#include "ZxPyRequestDicts.h"

#include <memory>

#include "ZxAdminOrder.h"
#include "ZxCommand.h"
#include "ZxConfig.h"
#include "ZxField.h"
#include "ZxFilter.h"
#include "ZxJobId.h"
#include "ZxOrder.h"
#include "ZxPathMap.h"
#include "ZxPyValues.h"
#include "ZxQuery.h"
#include "ZxStringList.h"
#include "ZxWorkId.h"

namespace {

using zxpy::appendRecords;
using zxpy::lookup;

void appendTexts(PyObject* seq, ZxStringList& list) {
  zxpy::eachItem(seq, [&](PyObject* item) {
    auto* text = new ZxString(_py_string(item));
    if (!list.append(text)) delete text;
  });
}

bool holdsSequence(PyObject* dict, const char* key) {
  return _py_is_sequence(lookup(dict, key));
}

}  // namespace

ZxField* _zx_py_dict_field(PyObject* o) {
  if (!_py_is_dict(o)) return nullptr;
  auto* field = new ZxField;
  if (PyObject* v = lookup(o, "value")) field->value(_py_utf8(v));
  if (PyObject* s = lookup(o, "sign")) {
    ZxString sign = _py_utf8(s);
    if (sign.length() > 0) field->sign(sign);
  } else {
    field->sign(ZxString(""));
  }
  return field;
}

ZxFilter* _zx_py_dict_filter(PyObject* o) {
  if (!_py_is_dict(o)) return nullptr;
  auto* filter = new ZxFilter;
  if (PyObject* v = lookup(o, "name")) filter->name(_py_utf8(v));
  if (PyObject* v = lookup(o, "sign")) {
    ZxString sign = _py_utf8(v);
    if (sign.length() > 0) filter->sign(sign);
  }
  if (PyObject* v = lookup(o, "neg")) filter->neg(static_cast<unsigned char>(_py_int(v)));
  appendRecords(lookup(o, "fields"), filter->fields(), _zx_py_dict_field);
  return filter;
}

ZxPathMap* _zx_py_dict_pathmap(PyObject* o) {
  if (!_py_is_dict(o)) return nullptr;
  auto map = std::make_unique<ZxPathMap>();
  if (PyObject* direct = lookup(o, "directmap")) {
    if (!_py_is_dict(direct)) return nullptr;
    zxpy::eachEntry(direct, [&](PyObject* from, PyObject* to) {
      map->addToDirectMap(_py_utf8(from), _py_utf8(to));
    });
  }
  return map.release();
}

ZxConfig* _zx_py_dict_config(PyObject* o) {
  if (!_py_is_dict(o)) return nullptr;
  auto* config = new ZxConfig;
  zxpy::eachEntry(
      o, [&](PyObject* name, PyObject* value) { config->option(_py_utf8(name), _py_utf8(value)); });
  return config;
}

bool __zx_py_dict_order(PyObject* o, ZxOrder* order) {
  if (!_py_is_dict(o) || !order) return false;
  if (PyObject* v = lookup(o, "lock")) order->lock(_py_utf8(v));
  if (PyObject* v = lookup(o, "action")) order->action(_py_int(v));
  appendRecords(lookup(o, "filters"), order->filters(), _zx_py_dict_filter);
  return true;
}

ZxOrder* _zx_py_dict_order(PyObject* o) {
  auto order = std::make_unique<ZxOrder>();
  if (!__zx_py_dict_order(o, order.get())) return nullptr;
  return order.release();
}

ZxAdminOrder* _zx_py_dict_admin_order(PyObject* o) {
  auto order = std::make_unique<ZxAdminOrder>();
  if (!__zx_py_dict_order(o, order.get())) return nullptr;
  if (PyObject* v = lookup(o, "username")) order->username(_py_string(v));
  if (PyObject* v = lookup(o, "userdomain")) order->userdomain(_py_string(v));
  if (PyObject* v = lookup(o, "password")) {
    ZxString password = _py_string(v);
    password.secure(1);
    order->password(password);
  }
  if (PyObject* v = lookup(o, "group")) order->group(_py_string(v));
  if (PyObject* v = lookup(o, "method")) order->method(_py_string(v));
  appendTexts(lookup(o, "userlist"), order->userlist());
  appendTexts(lookup(o, "workers"), order->workers());
  zxpy::eachEntry(lookup(o, "config"), [&](PyObject* section, PyObject* options) {
    ZxConfig* config = _zx_py_dict_config(options);
    if (config && !order->config().set(config, _py_utf8(section))) delete config;
  });
  return order.release();
}

ZxQuery* _zx_py_dict_query(PyObject* o) {
  if (!_py_is_dict(o)) return nullptr;
  auto* query = new ZxQuery;
  appendRecords(lookup(o, "fields"), query->fields(), _zx_py_dict_field);
  appendRecords(lookup(o, "filters"), query->filters(), _zx_py_dict_filter);
  return query;
}

bool __zx_py_dict_command(PyObject* o, ZxCommand* command) {
  if (!_py_is_dict(o) || !command) return false;
  if (PyObject* v = lookup(o, "restrictions"))
    command->restrictions(static_cast<unsigned char>(_py_int(v)));
  if (PyObject* v = lookup(o, "background"))
    command->background(static_cast<unsigned char>(_py_int(v)));
  if (PyObject* v = lookup(o, "limit")) command->limit(_py_int(v));
  if (PyObject* v = lookup(o, "action")) command->action(_py_int(v));
  appendRecords(lookup(o, "filters"), command->filters(), _zx_py_dict_filter);
  zxpy::eachItem(lookup(o, "jobids"), [&](PyObject* item) {
    auto* id = new ZxJobId(_py_string(item));
    if (!command->jobids().append(id)) delete id;
  });
  zxpy::eachItem(lookup(o, "workids"), [&](PyObject* item) {
    auto* id = new ZxWorkId(_py_string(item));
    if (!command->workids().append(id)) delete id;
  });
  appendTexts(lookup(o, "groups"), command->groups());
  return true;
}

ZxCommand* _zx_py_dict_command(PyObject* o) {
  auto command = std::make_unique<ZxCommand>();
  if (!__zx_py_dict_command(o, command.get())) return nullptr;
  return command.release();
}

ZxQuery* _zx_py_parse_query(PyObject* o) {
  if (!_py_is_dict(o)) return nullptr;
  if (!holdsSequence(o, "fields") && !holdsSequence(o, "filters")) return nullptr;
  return _zx_py_dict_query(o);
}

ZxCommand* _zx_py_parse_command(PyObject* o) {
  if (!_py_is_dict(o)) return nullptr;
  bool flag = lookup(o, "restrictions") || lookup(o, "background") || lookup(o, "limit") ||
              lookup(o, "action");
  bool list = holdsSequence(o, "filters") || holdsSequence(o, "jobids") ||
              holdsSequence(o, "workids") || holdsSequence(o, "groups");
  if (!flag && !list) return nullptr;
  return _zx_py_dict_command(o);
}

PyObject* _zx_py_pathmap_dict(const ZxPathMap* pathmap) {
  PyObject* dict = PyDict_New();
  if (!dict || !pathmap) return dict;
  const ZxStringHash& direct = pathmap->directmap();
  ZxStringList keys;
  direct.copykeys(keys);
  if (keys.length() == 0) return dict;
  PyObject* entries = PyDict_New();
  if (!entries) {
    Py_DECREF(dict);
    return nullptr;
  }
  for (int i = 0; i < keys.length(); ++i) {
    const ZxString* key = keys.get(i);
    const ZxString* to = direct.get(*key);
    if (!zxpy::put(entries, zxpy::str(*key), zxpy::str(to ? *to : ZxString()))) {
      Py_DECREF(entries);
      Py_DECREF(dict);
      return nullptr;
    }
  }
  if (!zxpy::put(dict, "directmap", entries)) {
    Py_DECREF(dict);
    return nullptr;
  }
  return dict;
}

PyObject* _zx_py_config_dict(const ZxConfig* config) {
  PyObject* dict = PyDict_New();
  if (!dict || !config) return dict;
  ZxStringList names;
  config->labels(names);
  for (int i = 0; i < names.length(); ++i) {
    const ZxString* name = names.get(i);
    if (!zxpy::put(dict, zxpy::str(*name), zxpy::str(config->option(*name)))) {
      Py_DECREF(dict);
      return nullptr;
    }
  }
  return dict;
}
