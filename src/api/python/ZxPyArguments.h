#pragma once

// The two ways the query and command methods read their positional arguments.
//
// Query arguments: a whole query dictionary, or an optional list of field names, then an
// optional filters dictionary, then an optional options dictionary ("limit", "orderby"). An
// options dictionary is only read after a filters dictionary, so a dictionary in second place
// is always the filters. Arguments after the options dictionary are not read.
//
// Command arguments: a whole command dictionary, or an optional filters dictionary followed by
// job and work id texts (str or int), each read by both id readers.

#include <memory>

#include "ZxPyModule.h"

class ZxCommand;
class ZxFilterList;
class ZxQuery;

namespace zxpy {

// One filter per entry of a filter dictionary, named by the key's text form: a tuple or list
// gives one value per item (None skipped), a dictionary (only with dictValues) a whole filter as
// its reader reads it, any other value one value of its text form.
void readFilters(PyObject* dict, ZxFilterList& filters, bool dictValues);

// Null with TypeError set for an argument in a place that takes none of its kind (a query of
// the whole farm is only ever asked for without arguments), or with the error of a value that
// raised (ZxPyValues.h).
std::unique_ptr<ZxQuery> queryArguments(PyObject* args, const char* method);

// The command with its action set to `code`, or null with RuntimeError set: an id argument of
// another kind than str or int, no ids at all, or none of the kind the code's command needs
// (work codes 600-699, job codes 200-299); or null with the error of a value that raised.
std::unique_ptr<ZxCommand> commandArguments(PyObject* args, int code);

}  // namespace zxpy
