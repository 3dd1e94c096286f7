/*
 * Imports PythonQt under the Python lock, returning quietly when the lock is not held.
 */
#include "util/python/PythonQt_QtAll.h"

#include "util/python/Conversion.h"
#include "util/python/PythonLock.h"

void PythonQt_QtAll::init() {
  util::python::PythonLock lock;
  if (!lock.held()) return;
  try {
    py::module_::import("PythonQt");
  } catch (...) {
    util::python::printError();
  }
}
