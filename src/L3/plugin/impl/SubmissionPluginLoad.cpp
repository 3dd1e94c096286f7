// A submission plug-in's job handed to the farm package (submitted or archived), and jobs loaded
// back into plug-ins: from the farm by id, from an archive's dictionary, or copied.

#include <QRegularExpression>
#include <functional>

#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "logging/LogManager.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "ui/SubmissionView.h"
#include "ui/dialog/Prompter.h"
#include "util/PythonContext.h"
#include "util/StoredText.h"
#include "util/python/Conversion.h"
#include "util/python/PythonLock.h"

namespace plugin::impl {

namespace {

// Gives the module's live dictionary, so assigning to it defines names in the context. The caller
// must hold the interpreter lock.
py::dict contextGlobals(const PythonQtObjectPtr& context) {
  return py::reinterpret_borrow<py::module_>(context.object()).attr("__dict__");
}

// A name of the context as a snippet reads it: NameError when it is not defined.
py::object contextName(const py::dict& globals, const char* name) {
  // Evaluating the name also finds builtins, and its error text is fit to show: callFarm() passes
  // on "name 'zx' is not defined" where a dictionary lookup would give a bare key.
  return py::eval(name, globals);
}

// "job = cleanJob(job)"; a failing clean leaves job as it was.
void cleanContextJob(const PythonQtObjectPtr& context) {
  util::python::PythonLock lock;
  if (!lock.held()) return;
  const py::dict globals = contextGlobals(context);
  try {
    // Both lookups and the call are finished before the assignment, so an error in any of them
    // cannot leave job half changed. It is only printed, and submit() and save() go on with the
    // job as it is.
    globals["job"] = contextName(globals, "cleanJob")(contextName(globals, "job"));
  } catch (const py::error_already_set&) {
    util::python::printError();
  }
}

// The defaults stand for a call that was never made because the lock was not obtained: no success
// and an empty response.
struct FarmOutcome {
  bool success = false;
  QString response;
};

// One call of the farm package as the submission snippets make it: response, result and success
// are set first and left in the context; the call's exception text becomes response.
FarmOutcome callFarm(const PythonQtObjectPtr& context,
                     const std::function<py::object(const py::dict&)>& call, bool keepResult) {
  // Taken here for the whole call, so the callback may use Python freely and must not outlive the
  // globals it is given.
  util::python::PythonLock lock;
  if (!lock.held()) return {};
  const py::dict globals = contextGlobals(context);
  globals["response"] = py::str("");
  globals["result"] = py::list();
  globals["success"] = py::bool_(false);
  try {
    // Held locally first, so the context's result stays an empty list when the call raises or when
    // the caller does not want the result kept.
    py::object result = call(globals);
    if (keepResult) globals["result"] = result;
    globals["success"] = py::bool_(true);
  } catch (py::error_already_set& error) {
    // KeyboardInterrupt and SystemExit do not derive from Exception. They are passed on to the
    // caller, and success stays false in the context.
    if (!error.matches(PyExc_Exception)) throw;
    globals["response"] = py::str(error.value());
  }
  // Both values are turned into C++ types while the lock is still held, so the outcome can be used
  // after it is released.
  return {py::bool_(globals["success"]), util::python::toQString(py::str(globals["response"]))};
}

// The registered submission plug-in of that name.
std::shared_ptr<SubmissionPlugin> registeredSubmission(const QString& name) {
  // Walks the registered plug-ins instead of asking for the name, so an unknown one simply gives
  // null. Entries that are no SubmissionPlugin are passed over.
  if (name.isEmpty()) return nullptr;
  for (const auto& registered : PluginManager::me()->plugins(
           QStringLiteral("menu"), config::constants::pluginTypeSubmission)) {
    auto submission = std::dynamic_pointer_cast<SubmissionPlugin>(registered);
    if (submission && submission->name() == name) return submission;
  }
  return nullptr;
}

const QRegularExpression& pathMarker() {
  // The greedy group runs up to the last quote and parenthesis, and the option lets it span line
  // breaks, so quotes within the path are kept: ZX_CONVERT_PATH("/a/b") captures /a/b.
  static const QRegularExpression marker(QStringLiteral("^\\s*ZX_CONVERT_PATH\\(\"(.*)\"\\)\\s*$"),
                                         QRegularExpression::DotMatchesEverythingOption);
  return marker;
}

// Driven by the job's values: keys that no argument is mapped to are ignored, and arguments the
// job says nothing about keep their present value.
void applyToArguments(const QVariantMap& values,
                      const QMap<QString, std::shared_ptr<Argument>>& arguments) {
  for (auto entry = values.cbegin(); entry != values.cend(); ++entry) {
    const auto argument = arguments.constFind(entry.key());
    if (argument == arguments.cend()) continue;
    // Skipped with a warning, so the argument keeps its value instead of being blanked.
    if (!entry.value().isValid()) {
      KILN_LOG(config::constants::logLevelWarning,
               QStringLiteral("Job parameter %1 is invalid").arg(entry.key()));
      continue;
    }
    QString text = util::variantToString(entry.value());
    if (text.startsWith(QLatin1String("ZX_CONVERT_PATH"))) {
      // A text that begins with the marker but does not fit the whole pattern is set unchanged.
      const QRegularExpressionMatch marked = pathMarker().match(text);
      if (marked.hasMatch()) text = marked.captured(1);
    }
    (*argument)->setStringValue(text, true);
  }
}

}  // namespace

// Expects createJob() to have stored "job" in the context. It cleans that job, hands it to the
// farm and reports the ids. True means that the call raised nothing, even if no id could be read
// from its result.
bool SubmissionPlugin::submit() {
  EBZ_ASSERT(!_modify, QStringLiteral("Modify via submit() no longer supported"));
  cleanContextJob(_pythonContext);
  const FarmOutcome outcome = callFarm(
      _pythonContext,
      [](const py::dict& globals) {
        return contextName(globals, "zx").attr("submit")(contextName(globals, "job"));
      },
      true);
  if (!outcome.success) {
    ui::dialog::Prompter::current().warning(
        view(), QStringLiteral("Job submission failed"),
        QStringLiteral("Submission failed with error '%1'.").arg(outcome.response));
    return false;
  }
  // Readable here because callFarm() was told to keep the result; save() passes false and leaves
  // an empty list there.
  _lastResult = _pythonContext.getVariable(QStringLiteral("result")).toList();
  QStringList ids;
  for (const QVariant& element : _lastResult) {
    // A job may come back as a dictionary with an id or as a list whose first element is the id:
    // {"id": 12} and [13, "x"] give "Submitted jobs: 12, 13". Other shapes are left out of the
    // message.
    if (element.typeId() == QMetaType::QVariantMap) {
      const QVariantMap job = element.toMap();
      if (job.contains(QStringLiteral("id")))
        ids.append(job.value(QStringLiteral("id")).toString());
    } else if (element.typeId() == QMetaType::QVariantList && !element.toList().isEmpty()) {
      ids.append(element.toList().first().toString());
    }
  }
  const QString done = QStringLiteral("Submitted");
  const QString text =
      ids.isEmpty()     ? QStringLiteral("%1 job:").arg(done)
      : ids.size() == 1 ? QStringLiteral("%1 job: %2").arg(done, ids.first())
                        : QStringLiteral("%1 jobs: %2").arg(done, ids.join(QStringLiteral(", ")));
  ui::dialog::Prompter::current().information(
      view(), QStringLiteral("Job(s) %1").arg(done.toLower()), text);
  return true;
}

bool SubmissionPlugin::save(const QString& fileName) {
  // The ending .kja in upper or lower case selects the binary format, any other name XML. Only the
  // constant's name is chosen here; its lookup happens inside the call, so a missing constant is
  // reported as a failed save.
  const char* format = fileName.endsWith(QLatin1String(".kja"), Qt::CaseInsensitive)
                           ? "ZX_API_BINARY"
                           : "ZX_API_XML";
  cleanContextJob(_pythonContext);
  const FarmOutcome outcome = callFarm(
      _pythonContext,
      [&fileName, format](const py::dict& globals) {
        const py::object zx = contextName(globals, "zx");
        return zx.attr("archivejob")(py::arg("filename") = util::python::toPython(fileName),
                                     py::arg("job") = contextName(globals, "job"),
                                     py::arg("format") = zx.attr(format));
      },
      false);
  if (!outcome.success)
    ui::dialog::Prompter::current().warning(
        view(), QStringLiteral("Save job failed"),
        QStringLiteral("Save job failed with error '%1'.").arg(outcome.response));
  return outcome.success;
}

// The job is taken by value because a command list may be added to it below. With allArguments
// false, only the arguments marked for resubmission are filled.
void SubmissionPlugin::loadFromJob(QVariantMap job, bool allArguments) {
  // The pages must hold their arguments before values can be applied to them.
  if (!_processed) processPlugin();
  _fromLoadJob = true;
  // Kept before the command list is added, so createJob() starts from the job exactly as it was
  // loaded.
  _originalJobData = job;

  // A multi-command job's command list, rebuilt from its work items.
  const QString packageKey = QStringLiteral("package");
  const QString commandsKey = QStringLiteral("commands");
  // A package that already has its commands is left as it is, and the agenda is not consulted.
  if (_prototype == QLatin1String("cmdmulti") && job.contains(QStringLiteral("agenda")) &&
      !job.value(packageKey).toMap().contains(commandsKey)) {
    QStringList commands;
    for (const QVariant& item : job.value(QStringLiteral("agenda")).toList()) {
      // Items that are no dictionary, or lack a package or a cmdline, are skipped; the rest keep
      // their agenda order.
      if (item.typeId() != QMetaType::QVariantMap) continue;
      const QVariant package = item.toMap().value(packageKey);
      if (package.typeId() != QMetaType::QVariantMap) continue;
      const QVariantMap map = package.toMap();
      const auto command = map.constFind(QStringLiteral("cmdline"));
      if (command != map.cend()) commands.append(command->toString());
    }
    // The commands ls and pwd are joined as ls\npwd, with a backslash and an n, the form that
    // createJob() splits again.
    QVariantMap package = job.value(packageKey).toMap();
    package.insert(commandsKey, commands.join(QStringLiteral("\\n")));
    job.insert(packageKey, package);
  }

  // Two maps, because the job and its package may use the same key for different things. They are
  // keyed by destination, so of two arguments sharing one the later, a type page's over a basic
  // page's, gets the value.
  QMap<QString, std::shared_ptr<Argument>> jobArguments;
  QMap<QString, std::shared_ptr<Argument>> packageArguments;
  for (const PageMap* pages : {&_basicPages, &_typePages}) {
    for (const auto& page : pages->values()) {
      for (const auto& argument : page.values()) {
        EBZ_ASSERT(argument != nullptr, QStringLiteral("Attempting to load invalid argument"));
        const QString destination = argument->destination();
        if (!argument->hasDestination() || destination.isEmpty()) continue;
        if (!allArguments && !argument->setOnResubmit()) continue;
        // The prefix is stripped just as createJob() strips it, so a value returns to the argument
        // that wrote it.
        if (destination.startsWith(QLatin1String("package.")))
          packageArguments.insert(QString(destination).remove(QStringLiteral("package.")),
                                  argument);
        else
          jobArguments.insert(destination, argument);
      }
    }
  }
  applyToArguments(job, jobArguments);
  if (job.contains(packageKey)) applyToArguments(job.value(packageKey).toMap(), packageArguments);
}

// Null means that the lock was not obtained, the farm returned no such job, or no registered
// plug-in has its type and fallback is off. With fallback, a plug-in made from "None" takes the
// job instead.
std::shared_ptr<SubmissionPlugin> SubmissionPlugin::loadExistingJob(int jobId, bool fallback) {
  QVariantMap job;
  {
    const PythonQtObjectPtr main = util::getMainKilnPythonContext();
    util::python::PythonLock lock;
    if (!lock.held()) return nullptr;
    const py::dict globals = contextGlobals(main);
    // Emptied first: a lookup that raises finds no job, never one an earlier snippet left.
    globals["job"] = py::list();
    try {
      // The agenda is requested too, since loadFromJob() rebuilds a multi-command job's command
      // list from its items.
      globals["job"] = contextName(globals, "zx")
                           .attr("jobinfo")(py::arg("id") = jobId, py::arg("agenda") = true);
    } catch (const py::error_already_set&) {
      util::python::printError();
    }
    const py::object found = globals["job"];
    // Anything but a non-empty list or tuple counts as not found, including the empty list set
    // above when the lookup raised.
    if ((!PyList_Check(found.ptr()) && !PyTuple_Check(found.ptr())) || py::len(found) == 0)
      return nullptr;
    const py::object first = found[py::int_(0)];
    // Converted to plain Qt values inside the block, so the plug-in is looked up and filled after
    // the lock is released.
    job = util::python::fromPython(first).toMap();
  }
  std::shared_ptr<SubmissionPlugin> plugin = registeredSubmission(jobTypeFromJobMap(job));
  if (!plugin && fallback) plugin = std::make_shared<SubmissionPlugin>(QStringLiteral("None"));
  if (plugin) plugin->loadFromJob(job, false);
  return plugin;
}

// For a job dictionary already at hand. Unlike loadExistingJob() it has no fallback: an empty map
// or an unregistered type gives null.
std::shared_ptr<SubmissionPlugin> SubmissionPlugin::recoverWithJobMap(const QVariantMap& job) {
  if (job.isEmpty()) return nullptr;
  std::shared_ptr<SubmissionPlugin> plugin = registeredSubmission(jobTypeFromJobMap(job));
  if (plugin) plugin->loadFromJob(job, false);
  return plugin;
}

std::shared_ptr<SubmissionPlugin> SubmissionPlugin::copy() const {
  auto made = std::make_shared<SubmissionPlugin>(_path.isEmpty() ? QStringLiteral("None") : _path);
  // Must run before the loop, which finds each target by page and name among the arguments of the
  // new plug-in; one that is missing there trips the assertion.
  made->processPlugin();
  for (const auto& [pageName, page] : _basicPages) {
    for (const auto& [name, source] : page) {
      const std::shared_ptr<Argument> target = made->_basicPages.value(pageName).value(name);
      EBZ_ASSERT(source && target, QStringLiteral("Attempting to copy an invalid argument"));
      target->setStringValue(source->stringValue(), true);
    }
  }
  made->_fromLoadJob = _fromLoadJob;
  return made;
}

// Works on the package kept by loadFromJob(), so without a loaded job it does nothing.
void SubmissionPlugin::rebuildTrackerInfo() {
  const QVariantMap package = _originalJobData.value(QStringLiteral("package")).toMap();
  const auto field = [&package](const char* name) {
    return package.value(QLatin1String(name)).toString();
  };
  const QString login = field("tracker_login");
  const QString project = field("tracker_project");
  const QString shot = field("tracker_shot");
  // Login, project and shot are needed. Task, version and description may be missing and are then
  // passed as empty texts.
  if (login.isEmpty() || project.isEmpty() || shot.isEmpty()) return;
  util::python::PythonLock lock;
  if (!lock.held()) return;
  const py::dict globals = contextGlobals(_pythonContext);
  using util::python::toPython;
  try {
    contextName(globals, "restoreTracker")(
        py::arg("user") = toPython(login), py::arg("task") = toPython(field("tracker_task")),
        py::arg("project") = toPython(project), py::arg("shot") = toPython(shot),
        py::arg("version") = toPython(field("tracker_versionName")),
        py::arg("desc") = toPython(field("tracker_description")));
  } catch (const py::error_already_set&) {
    // A failing restoreTracker is only printed; the loaded job and its form stay usable without
    // it.
    util::python::printError();
  }
}

}  // namespace plugin::impl
