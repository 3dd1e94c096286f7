#pragma once

// Request payloads from Python dictionaries (fields, filters, path maps, configurations, worker
// and administration orders, queries, commands) and the two outward forms of path maps and
// configurations. Each reader returns a new record owned by the caller, or null when the value
// is absent or not a dictionary, or when a value raised (ZxPyValues.h); keys not named are
// ignored. The two filling functions return false in the same cases.

#include "ZxPyModule.h"

class ZxAdminOrder;
class ZxCommand;
class ZxConfig;
class ZxField;
class ZxFilter;
class ZxOrder;
class ZxPathMap;
class ZxQuery;

// {"value": text, "sign": text}. An absent "sign" clears the sign that "value" gave.
ZxField* _zx_py_dict_field(PyObject* o);
// {"name", "sign" (replaces "=" when not empty), "neg" (low 8 bits), "fields": [field dicts]}.
ZxFilter* _zx_py_dict_filter(PyObject* o);
// {"directmap": {from: to}}; null also when "directmap" is not a dictionary.
ZxPathMap* _zx_py_dict_pathmap(PyObject* o);
// {option: value}, in the dictionary's order.
ZxConfig* _zx_py_dict_config(PyObject* o);
// {"lock", "action", "filters"} into a caller's order; false (nothing set) for no dictionary.
bool __zx_py_dict_order(PyObject* o, ZxOrder* order);
ZxOrder* _zx_py_dict_order(PyObject* o);
// The worker-order keys, then "username", "userdomain", "password", "group", "method",
// "userlist", "workers" and "config" ({section: {option: value}}).
ZxAdminOrder* _zx_py_dict_admin_order(PyObject* o);
// {"fields": [field dicts], "filters": [filter dicts]}.
ZxQuery* _zx_py_dict_query(PyObject* o);
// {"restrictions", "background", "limit", "action", "filters", "jobids", "workids", "groups"}
// into a caller's command; false (nothing set) for no dictionary.
bool __zx_py_dict_command(PyObject* o, ZxCommand* command);
ZxCommand* _zx_py_dict_command(PyObject* o);

// A whole query dictionary: "fields" or "filters" holding a sequence. Otherwise null.
ZxQuery* _zx_py_parse_query(PyObject* o);
// A whole command dictionary: any of "restrictions", "background", "limit", "action", or a
// sequence under "filters", "jobids", "workids" or "groups". Otherwise null.
ZxCommand* _zx_py_parse_command(PyObject* o);

// {"directmap": {from: to}} in the direct map's key order; {} for no or an empty path map.
PyObject* _zx_py_pathmap_dict(const ZxPathMap* pathmap);
// {option: value} in option order; {} for no configuration.
PyObject* _zx_py_config_dict(const ZxConfig* config);
