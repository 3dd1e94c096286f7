#pragma once

#include <QStringView>

#include "util/python/Pybind.h"

namespace util::python {

// The Python object that ast.literal_eval gives for the text, read in C++ for texts too big for
// the interpreter's parser to read quickly (it takes seconds for a dictionary of 100k entries).
// A null object whenever the text holds anything whose reading is left to the interpreter: a
// control character, an unpaired surrogate, a \u or \U escape, a bytes text, a text prefix other
// than u or r, deep nesting, or anything that is no literal. Nothing is evaluated. Interpreter
// lock held.
py::object literalObject(QStringView text);

}  // namespace util::python
