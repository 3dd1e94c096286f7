#pragma once

// pybind11 and Python.h for files of the embedded interpreter. Qt's keyword macro "slots" would
// rename a member of Python's own structures, so it is put aside around them.
#pragma push_macro("slots")
#undef slots
#include <pybind11/embed.h>
#include <pybind11/pybind11.h>
#pragma pop_macro("slots")

namespace py = pybind11;
