/*
 * Asks the Python module kiln_job_permissions which of the needed permissions the current user has
 * for the selected jobs. granted() makes one row per distinct job, passes the rows and the names
 * to grant() and turns the answer back into Qt strings. No value means that Python was not
 * available or answered None; a raised Python error is printed and logged and gives an empty list,
 * so callers must tell the two apart.
 */
#include "plugin/JobPermissionScript.h"

#include <QHash>
#include <QMap>

#include "config/Constants.h"
#include "logging/LogManager.h"
#include "type/KilnJob.h"
#include "util/PythonContext.h"
#include "util/Username.h"
#include "util/python/Conversion.h"
#include "util/python/PythonLock.h"

namespace plugin {

namespace {

// Selected jobs mostly share their statuses, users and shows: each distinct text is converted
// once and its Python text shared.
class Texts {
 public:
  py::object operator()(const QString& text) {
    auto found = _made.constFind(text);
    if (found == _made.constEnd()) found = _made.insert(text, util::python::toPython(text));
    return *found;
  }

 private:
  QHash<QString, py::object> _made;
};

}  // namespace

std::optional<QStringList> JobPermissionScript::granted(
    const QList<std::shared_ptr<type::KilnJob>>& jobs, const QStringList& needed) {
  QMap<int, const type::KilnJob*> byId;
  for (const auto& job : jobs) {
    // The first job with an id is kept and null jobs are skipped. The raw pointers last because
    // the caller's list holds the jobs.
    if (job && !byId.contains(job->id)) byId.insert(job->id, job.get());
  }
  const PythonQtObjectPtr context = util::getMainKilnPythonContext();
  // Taken before the first Python object is made and released after the last one in the try block
  // is gone, since their reference counts may change only under the lock.
  util::python::PythonLock lock;
  if (!lock.held() || context.isNull()) return std::nullopt;
  try {
    Texts text;
    const py::object login = util::python::toPython(util::username());
    py::list rows(byId.size());
    size_t row = 0;
    for (const type::KilnJob* job : std::as_const(byId)) {
      rows[row++] = py::make_tuple(
          job->id, login, text(job->status), text(job->user), text(job->client), text(job->show),
          text(job->sequence), text(job->shot), text(job->department), text(job->custom1),
          text(job->custom2), text(job->custom3), text(job->custom4), text(job->custom5), true);
    }
    py::list names;
    for (const QString& name : needed) names.append(util::python::toPython(name));
    const py::object granted =
        py::module_::import("kiln_job_permissions")
            .attr("grant")(py::reinterpret_borrow<py::module_>(context.object()).attr("__dict__"),
                           rows, names);
    if (granted.is_none()) return std::nullopt;
    QStringList permissions;
    for (const py::handle name : granted) permissions.append(util::python::toQString(name));
    return permissions;
  } catch (const py::error_already_set&) {
    util::python::printError();
  }
  KILN_LOG(config::constants::logLevelWarning,
           QStringLiteral("The job permissions could not be read; the actions that need one are "
                          "left out of the menu"));
  return QStringList();
}

}  // namespace plugin
