/*
 * Turns the positional arguments of Python calls into ZxQuery and ZxCommand objects. Both builders
 * first try the leading argument as a complete query or command and only then read the arguments
 * one by one, sharing readFilters() for filter dictionaries. Trouble is reported through Python's
 * pending error, so the builders check PyErr_Occurred() and return null with that error set.
 */
#include "ZxPyArguments.h"

#include "ZxCommand.h"
#include "ZxField.h"
#include "ZxFilter.h"
#include "ZxPyRequestDicts.h"
#include "ZxPyValues.h"
#include "ZxQuery.h"
#include "zxcommand.h"

namespace zxpy {

// Each entry gives at most one filter: a list supplies one field per item that is not None, a
// dictionary is parsed as a filter when dictValues is true, and anything else is taken as text. No
// status is returned, so callers must check PyErr_Occurred().
void readFilters(PyObject* dict, ZxFilterList& filters, bool dictValues) {
  eachEntry(dict, [&](PyObject* key, PyObject* value) {
    ZxString name = _py_string(key);
    Reading reading(key);
    std::unique_ptr<ZxFilter> filter;
    if (_py_is_list(value)) {
      filter = std::make_unique<ZxFilter>(name);
      eachItem(value, [&](PyObject* item) {
        if (item == Py_None) return;
        ZxString text = _py_string(item);
        if (!PyErr_Occurred()) filter->fields().append(new ZxField(text));
      });
    } else if (dictValues && _py_is_dict(value)) {
      filter.reset(_zx_py_dict_filter(value));
    } else {
      ZxString text = _py_string(value);
      filter = std::make_unique<ZxFilter>(name, text);
    }
    // append() takes a raw pointer, so the unique_ptr lets go only after it returned true. On a
    // pending error or a refusal the filter is freed here.
    if (filter && !PyErr_Occurred() && filters.append(filter.get())) filter.release();
  });
}

namespace {

// TypeError for an argument in a place that takes none of its kind.
std::unique_ptr<ZxQuery> misplaced(const char* method, Py_ssize_t i, PyObject* arg,
                                   const char* wanted) {
  // i counts from zero and the message from one, so i = 1 reports argument 2.
  PyErr_Format(PyExc_TypeError, "%s() argument %zd must be %s, not %s", method, i + 1, wanted,
               Py_TYPE(arg)->tp_name);
  return nullptr;
}

}  // namespace

std::unique_ptr<ZxQuery> queryArguments(PyObject* args, const char* method) {
  PyObject* first = arg(args, 0);
  if (ZxQuery* whole = _zx_py_parse_query(first)) return std::unique_ptr<ZxQuery>(whole);
  if (PyErr_Occurred()) return nullptr;
  auto query = std::make_unique<ZxQuery>();
  // The place of the filters: 1 after a field list, otherwise 0, with the options right behind.
  Py_ssize_t p = 0;
  if (_py_is_list(first)) {
    Reading reading("fields");
    eachItem(first, [&](PyObject* item) {
      ZxString name = _py_string(item);
      if (!PyErr_Occurred()) query->fields().append(new ZxField(name));
    });
    p = 1;
  } else if (first && !_py_is_dict(first)) {
    return misplaced(method, 0, first, "a list of field names or a filters dictionary");
  }
  PyObject* filters = arg(args, p);
  if (filters && !_py_is_dict(filters))
    return misplaced(method, p, filters, "a filters dictionary");
  if (filters) {
    readFilters(filters, query->filters(), true);
    ++p;
    PyObject* options = arg(args, p);
    if (options && !_py_is_dict(options))
      return misplaced(method, p, options, "an options dictionary");
    eachEntry(options, [&](PyObject* key, PyObject* value) {
      // Keys that are not strings are skipped, and option names other than the two below have no
      // effect.
      if (!_py_is_str(key)) return;
      ZxString option = _py_utf8(key);
      Reading reading(key);
      if (option == ZxString("limit"))
        query->limit(_py_int(value));
      else if (option == ZxString("orderby"))
        query->order_by(_py_string(value));
    });
  }
  if (PyErr_Occurred()) return nullptr;
  return query;
}

std::unique_ptr<ZxCommand> commandArguments(PyObject* args, int code) {
  PyObject* first = arg(args, 0);
  std::unique_ptr<ZxCommand> command(_zx_py_parse_command(first));
  if (PyErr_Occurred()) return nullptr;
  if (!command) {
    command = std::make_unique<ZxCommand>();
    Py_ssize_t start = 0;
    if (_py_is_dict(first)) {
      readFilters(first, command->filters(), false);
      start = 1;
    }
    for (Py_ssize_t i = start; i < PyTuple_GET_SIZE(args); ++i) {
      PyObject* arg = PyTuple_GET_ITEM(args, i);
      Reading reading(Reading::Argument{i});
      if (!_py_is_str(arg) && !_py_is_int(arg)) {
        PyErr_SetString(PyExc_RuntimeError, (ZxString("incorrect parameter at pos[") +
                                             ZxString(static_cast<int>(i)) + "]")
                                                .value());
        return nullptr;
      }
      ZxString text = _py_id_text(arg);
      if (PyErr_Occurred()) return nullptr;
      command->restrictions(0);
      // The same text goes to both parsers, one given the work ids and the other the job ids; the
      // checks after the loop decide which list the command needs.
      _zx_interprit_workids(text, command->workids());
      _zx_interprit_jobids(text, command->jobids());
    }
    if (PyErr_Occurred()) return nullptr;
  }
  // Runs for ready-made commands too. Filters do not count as ids, and one empty list is accepted
  // when the command's kind does not need it.
  const bool noWorks = command->workids().length() == 0;
  const bool noJobs = command->jobids().length() == 0;
  const char* fault = nullptr;
  if (noWorks && noJobs)
    fault = "workids() and jobids() are both empty";
  else if (noWorks && _zx_is_work_command(code))
    fault = "workids() empty for work-mode command";
  else if (noJobs && _zx_is_job_command(code))
    fault = "jobids() empty for job-mode command";
  if (fault) {
    PyErr_SetString(PyExc_RuntimeError, fault);
    return nullptr;
  }
  // Set last, replacing the action that a ready-made command brought along.
  command->action(code);
  return command;
}

}  // namespace zxpy
