/*
 * Carries a selection into Python for the derived contexts: they read its entries, through idPair
 * where an entry is a pair of numbers, and hand the result to bind, which calls one function of
 * kiln_menu_contexts.
 */
#include "plugin/impl/IMenuPluginContext.h"

#include <QStringList>

#include "config/Constants.h"
#include "logging/LogManager.h"
#include "util/PythonContext.h"
#include "util/python/Conversion.h"
#include "util/python/PythonLock.h"

namespace plugin::impl {

IMenuPluginContext::~IMenuPluginContext() = default;

void IMenuPluginContext::bind(const char* function, const QString& attributeName,
                              const QVariantList& values) {
  const PythonQtObjectPtr context = util::getMainKilnPythonContext();
  // Taken outside the try block, so that the error is still printed with the lock held.
  util::python::PythonLock lock;
  if (!lock.held() || context.isNull()) return;
  try {
    py::list arguments;
    // The live namespace goes in, not a copy: names the function sets there are seen by later
    // scripts.
    arguments.append(py::reinterpret_borrow<py::module_>(context.object()).attr("__dict__"));
    arguments.append(util::python::toPython(attributeName));
    for (const QVariant& value : values) arguments.append(util::python::toPython(value));
    py::module_::import("kiln_menu_contexts").attr(function)(*py::tuple(arguments));
    util::python::setHadError(false);
  } catch (const py::error_already_set&) {
    util::python::printError();
  }
}

// "12:3" gives 12 and 3; "12:x" and "12:3:4" are refused. On false the outputs may be partly
// overwritten.
bool IMenuPluginContext::idPair(const QString& element, int& jobId, int& itemId) {
  const QStringList parts = element.split(QLatin1Char(':'));
  bool jobRead = false, itemRead = false;
  if (parts.size() == 2) {
    jobId = parts[0].toInt(&jobRead);
    itemId = parts[1].toInt(&itemRead);
  }
  if (jobRead && itemRead) return true;
  KILN_LOG(
      config::constants::logLevelWarning,
      QStringLiteral("Selection entry %1 is not a job id and an item id; skipped").arg(element));
  return false;
}

}  // namespace plugin::impl
