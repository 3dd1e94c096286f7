#pragma once

// The modify dictionary: which jobs to change (the command dictionary's keys), which of their
// fields and the new values. Explicit form: "job" (a job dictionary) and "fields" (a list of
// field dictionaries naming the fields). Key form: the new values as top-level keys named like
// the job dictionary's, one field name listed per key given, in a fixed order.

#include "ZxPyModule.h"

class ZxModifyCommand;

// A new modification owned by the caller, or null for no dictionary, a key-form dictionary
// that names none of the modifiable keys, or a value that raised.
ZxModifyCommand* _zx_py_dict_modifycommand(PyObject* o);
