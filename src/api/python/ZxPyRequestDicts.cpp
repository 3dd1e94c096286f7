/*
 * Builds request records out of Python dictionaries and writes path maps and configurations back
 * into them. A reader can take its keys one after another, because a raised value stays pending in
 * the interpreter and turns the later look-ups and walks into no-ops; a check at the end then
 * decides whether the record is handed out or freed. Nested records come from the smaller readers:
 * orders, commands and queries call the filter reader, which calls the field reader. The two parse
 * functions test for telling keys first and then pass the dictionary on to the ordinary readers.
 */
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
using zxpy::Entry;
using zxpy::lookup;

// Items may be str or int, so 12 is stored as "12", and None is stored as an empty text. The error
// check comes before the allocation, and a copy the list refuses is freed here.
void appendTexts(PyObject* seq, ZxStringList& list) {
  zxpy::eachItem(seq, [&](PyObject* item) {
    ZxString text = _py_string(item);
    if (PyErr_Occurred()) return;
    auto* copy = new ZxString(text);
    if (!list.append(copy)) delete copy;
  });
}

// Calls f(key, value) with the UTF-8 texts of each entry of a dictionary from text to text.
template <class F>
void eachTextEntry(PyObject* dict, F&& f) {
  zxpy::eachEntry(dict, [&](PyObject* key, PyObject* value) {
    ZxString k = _py_utf8(key);
    // Named only once the key's own text has been read, so that an error in the value is reported
    // under its key, as in "directmap.<key>: ".
    zxpy::Reading reading(key);
    ZxString v = _py_utf8(value);
    if (!PyErr_Occurred()) f(k, v);
  });
}

// The record read, or null when a value raised.
template <class R>
R* unlessRaised(std::unique_ptr<R> record) {
  // With an error pending the parameter still owns the record and frees it on return.
  return PyErr_Occurred() ? nullptr : record.release();
}

// Any sequence counts, a str too; an absent key or None does not.
bool holdsSequence(PyObject* dict, const char* key) {
  return _py_is_sequence(lookup(dict, key));
}

}  // namespace

ZxField* _zx_py_dict_field(PyObject* o) {
  if (!_py_is_dict(o)) return nullptr;
  auto field = std::make_unique<ZxField>();
  // Has to come before the sign, which overrides whatever sign the value left in the field.
  if (Entry v{o, "value"}) field->value(_py_utf8(v));
  // Three cases: a non-empty sign replaces the current one, an empty one or None leaves it alone,
  // and a missing key clears it.
  if (Entry s{o, "sign"}) {
    ZxString sign = _py_utf8(s);
    if (sign.length() > 0) field->sign(sign);
  } else {
    field->sign(ZxString(""));
  }
  return unlessRaised(std::move(field));
}

ZxFilter* _zx_py_dict_filter(PyObject* o) {
  if (!_py_is_dict(o)) return nullptr;
  auto filter = std::make_unique<ZxFilter>();
  if (Entry v{o, "name"}) filter->name(_py_utf8(v));
  // A missing sign is treated like an empty one here, unlike in a field: the filter keeps the sign
  // it was created with.
  if (Entry v{o, "sign"}) {
    ZxString sign = _py_utf8(v);
    if (sign.length() > 0) filter->sign(sign);
  }
  if (Entry v{o, "neg"}) filter->neg(zxpy::byteValue(v));
  // The temporary Entry lives until the whole walk is done, so an error deep inside is reported
  // with its path, such as "filters.fields.value: ".
  appendRecords(Entry{o, "fields"}, filter->fields(), _zx_py_dict_field);
  return unlessRaised(std::move(filter));
}

ZxPathMap* _zx_py_dict_pathmap(PyObject* o) {
  if (!_py_is_dict(o)) return nullptr;
  auto map = std::make_unique<ZxPathMap>();
  if (Entry direct{o, "directmap"}) {
    // This null comes without a Python error. None counts as present and ends here too, while a
    // missing key gives an empty path map.
    if (!_py_is_dict(direct)) return nullptr;
    eachTextEntry(direct,
                  [&](const ZxString& from, const ZxString& to) { map->addToDirectMap(from, to); });
  }
  return unlessRaised(std::move(map));
}

ZxConfig* _zx_py_dict_config(PyObject* o) {
  if (!_py_is_dict(o)) return nullptr;
  auto config = std::make_unique<ZxConfig>();
  // Option values must be str or None, which becomes the empty text; an int raises TypeError.
  eachTextEntry(o,
                [&](const ZxString& name, const ZxString& value) { config->option(name, value); });
  return unlessRaised(std::move(config));
}

bool __zx_py_dict_order(PyObject* o, ZxOrder* order) {
  if (!_py_is_dict(o) || !order) return false;
  if (Entry v{o, "lock"}) order->lock(_py_utf8(v));
  if (Entry v{o, "action"}) order->action(_py_int(v));
  appendRecords(Entry{o, "filters"}, order->filters(), _zx_py_dict_filter);
  // When a value raised, the keys read before it are already in the order, so a caller that gets
  // false should not use the record.
  return !PyErr_Occurred();
}

ZxOrder* _zx_py_dict_order(PyObject* o) {
  auto order = std::make_unique<ZxOrder>();
  if (!__zx_py_dict_order(o, order.get())) return nullptr;
  return order.release();
}

ZxAdminOrder* _zx_py_dict_admin_order(PyObject* o) {
  auto order = std::make_unique<ZxAdminOrder>();
  // The keys shared with plain orders are filled through the base class first; a failure there
  // ends the reading before the administration keys.
  if (!__zx_py_dict_order(o, order.get())) return nullptr;
  // These texts also accept an int, so a username of 1001 becomes "1001"; "lock" accepts only str
  // or None.
  if (Entry v{o, "username"}) order->username(_py_string(v));
  if (Entry v{o, "userdomain"}) order->userdomain(_py_string(v));
  if (Entry v{o, "password"}) {
    ZxString password = _py_string(v);
    password.secure(1);
    order->password(password);
  }
  if (Entry v{o, "group"}) order->group(_py_string(v));
  if (Entry v{o, "method"}) order->method(_py_string(v));
  appendTexts(Entry{o, "userlist"}, order->userlist());
  appendTexts(Entry{o, "workers"}, order->workers());
  // Kept as a named object so that it outlives the walk: an error in an option then reads
  // "config.<section>.<option>: ".
  Entry sections{o, "config"};
  zxpy::eachEntry(sections, [&](PyObject* section, PyObject* options) {
    ZxString name = _py_utf8(section);
    zxpy::Reading reading(section);
    // Options that are not a dictionary give null without an error, and the section is skipped; a
    // raised value gives null as well but ends the walk.
    std::unique_ptr<ZxConfig> config(_zx_py_dict_config(options));
    // Ownership passes to the order only if it accepts the section; otherwise the unique_ptr frees
    // the configuration.
    if (config && order->config().set(config.get(), name)) config.release();
  });
  return unlessRaised(std::move(order));
}

ZxQuery* _zx_py_dict_query(PyObject* o) {
  if (!_py_is_dict(o)) return nullptr;
  // Missing keys leave the lists empty, so {} gives an empty query here, while _zx_py_parse_query
  // turns it down.
  auto query = std::make_unique<ZxQuery>();
  appendRecords(Entry{o, "fields"}, query->fields(), _zx_py_dict_field);
  appendRecords(Entry{o, "filters"}, query->filters(), _zx_py_dict_filter);
  return unlessRaised(std::move(query));
}

bool __zx_py_dict_command(PyObject* o, ZxCommand* command) {
  if (!_py_is_dict(o) || !command) return false;
  // Flags must fit one byte: True is read as 1, and 256 raises OverflowError.
  if (Entry v{o, "restrictions"}) command->restrictions(zxpy::byteValue(v));
  if (Entry v{o, "background"}) command->background(zxpy::byteValue(v));
  if (Entry v{o, "limit"}) command->limit(_py_int(v));
  if (Entry v{o, "action"}) command->action(_py_int(v));
  appendRecords(Entry{o, "filters"}, command->filters(), _zx_py_dict_filter);
  zxpy::eachItem(Entry{o, "jobids"}, [&](PyObject* item) {
    // The int 12 and the str "12" give the same id text; a number outside 32 bits raises before an
    // id is created.
    ZxString text = _py_id_text(item);
    if (PyErr_Occurred()) return;
    auto* id = new ZxJobId(text);
    if (!command->jobids().append(id)) delete id;
  });
  zxpy::eachItem(Entry{o, "workids"}, [&](PyObject* item) {
    ZxString text = _py_id_text(item);
    if (PyErr_Occurred()) return;
    auto* id = new ZxWorkId(text);
    if (!command->workids().append(id)) delete id;
  });
  appendTexts(Entry{o, "groups"}, command->groups());
  return !PyErr_Occurred();
}

ZxCommand* _zx_py_dict_command(PyObject* o) {
  auto command = std::make_unique<ZxCommand>();
  if (!__zx_py_dict_command(o, command.get())) return nullptr;
  return command.release();
}

ZxQuery* _zx_py_parse_query(PyObject* o) {
  if (!_py_is_dict(o)) return nullptr;
  // Refusal is a plain null with no error set, which lets a caller tell "not a query" from a query
  // with a bad value.
  if (!holdsSequence(o, "fields") && !holdsSequence(o, "filters")) return nullptr;
  return _zx_py_dict_query(o);
}

ZxCommand* _zx_py_parse_command(PyObject* o) {
  if (!_py_is_dict(o)) return nullptr;
  // For these keys presence is enough, whatever the value: {"limit": None} is accepted and its
  // limit read as 0. The list keys below must hold a sequence.
  bool flag = lookup(o, "restrictions") || lookup(o, "background") || lookup(o, "limit") ||
              lookup(o, "action");
  bool list = holdsSequence(o, "filters") || holdsSequence(o, "jobids") ||
              holdsSequence(o, "workids") || holdsSequence(o, "groups");
  if (!flag && !list) return nullptr;
  return _zx_py_dict_command(o);
}

PyObject* _zx_py_pathmap_dict(const ZxPathMap* pathmap) {
  PyObject* dict = PyDict_New();
  // Returns either the empty dictionary or, if it could not be created, null with the error set.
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
    // put() drops the new key and value even when one of them is null, so only the two
    // dictionaries are left to release on failure.
    if (!zxpy::put(entries, zxpy::str(*key), zxpy::str(to ? *to : ZxString()))) {
      Py_DECREF(entries);
      Py_DECREF(dict);
      return nullptr;
    }
  }
  // The reference to entries is given up here whether or not the insertion works, so it must not
  // be released again below.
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
    // Labels come from the configuration itself, and put() consumes both new strs, leaving only
    // dict to release on failure.
    if (!zxpy::put(dict, zxpy::str(*name), zxpy::str(config->option(*name)))) {
      Py_DECREF(dict);
      return nullptr;
    }
  }
  return dict;
}
