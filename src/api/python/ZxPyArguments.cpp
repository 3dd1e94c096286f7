#include "ZxPyArguments.h"

#include "ZxCommand.h"
#include "ZxField.h"
#include "ZxFilter.h"
#include "ZxPyRequestDicts.h"
#include "ZxPyValues.h"
#include "ZxQuery.h"
#include "zxcommand.h"

namespace zxpy {

void readFilters(PyObject* dict, ZxFilterList& filters, bool dictValues) {
  eachEntry(dict, [&](PyObject* key, PyObject* value) {
    ZxString name = _py_string(key);
    ZxFilter* filter;
    if (_py_is_list(value)) {
      filter = new ZxFilter(name);
      eachItem(value, [&](PyObject* item) {
        if (item == Py_None) return;
        auto* field = new ZxField(_py_string(item));
        if (!filter->fields().append(field)) delete field;
      });
    } else if (dictValues && _py_is_dict(value)) {
      filter = _zx_py_dict_filter(value);
    } else {
      filter = new ZxFilter(name, _py_string(value));
    }
    if (filter && !filters.append(filter)) delete filter;
  });
}

std::unique_ptr<ZxQuery> queryArguments(PyObject* args) {
  PyObject* first = arg(args, 0);
  if (ZxQuery* whole = _zx_py_parse_query(first)) {
    clearError();
    return std::unique_ptr<ZxQuery>(whole);
  }
  auto query = std::make_unique<ZxQuery>();
  Py_ssize_t p = 0;
  if (_py_is_list(first)) {
    eachItem(first, [&](PyObject* item) { query->fields().append(new ZxField(_py_string(item))); });
    p = 1;
  }
  PyObject* filters = arg(args, p);
  if (_py_is_dict(filters)) {
    readFilters(filters, query->filters(), true);
    ++p;
    PyObject* options = arg(args, p);
    eachEntry(options, [&](PyObject* key, PyObject* value) {
      if (!_py_is_str(key)) return;
      ZxString option = _py_utf8(key);
      if (option == ZxString("limit"))
        query->limit(_py_int(value));
      else if (option == ZxString("orderby"))
        query->order_by(_py_string(value));
    });
  }
  clearError();
  return query;
}

std::unique_ptr<ZxCommand> commandArguments(PyObject* args, int code) {
  PyObject* first = arg(args, 0);
  std::unique_ptr<ZxCommand> command(_zx_py_parse_command(first));
  clearError();
  if (!command) {
    command = std::make_unique<ZxCommand>();
    Py_ssize_t start = 0;
    if (_py_is_dict(first)) {
      readFilters(first, command->filters(), false);
      start = 1;
    }
    for (Py_ssize_t i = start; i < PyTuple_GET_SIZE(args); ++i) {
      PyObject* arg = PyTuple_GET_ITEM(args, i);
      if (!_py_is_str(arg) && !_py_is_int(arg)) {
        PyErr_SetString(PyExc_RuntimeError, (ZxString("incorrect parameter at pos[") +
                                             ZxString(static_cast<int>(i)) + "]")
                                                .value());
        return nullptr;
      }
      ZxString text = _py_string(arg);
      command->restrictions(0);
      _zx_interprit_workids(text, command->workids());
      _zx_interprit_jobids(text, command->jobids());
    }
    clearError();
  }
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
  command->action(code);
  return command;
}

}  // namespace zxpy
