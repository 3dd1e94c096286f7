/*
 * Opens a submission form straight from the command line, or ends the process with code 1 after
 * logging and showing the available plug-ins. The configured mode picks the source: a job type
 * runs that plug-in's action, while a dictionary text, a pickled file or a JSON file is read into
 * a job map that fills the form. The first mode that is set decides, and its failure does not lead
 * on to the next.
 */
#include "plugin/impl/SubmitByCommandArguments.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "logging/LogManager.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "plugin/impl/util/CommandLineJob.h"
#include "ui/dialog/Prompter.h"
#include "util/SourcePath.h"

namespace plugin::impl {

namespace c = config::constants;
using config::InternalConfigManager;

namespace {

const QString menuType = QStringLiteral("menu");

// Empty until setProcessEnd() fills it; endProcess() then uses the default ending.
ProcessEnd& processEnd() {
  static ProcessEnd end;
  return end;
}

void endProcess(int code) {
  if (const ProcessEnd& end = processEnd()) {
    // A handler that returns lets submitByCommandArguments() return to its caller as well.
    end(code);
    return;
  }
  QCoreApplication::exit(code);
  // Start-up has not reached the event loop, which alone would act on the exit above.
  std::fflush(nullptr);
  // Runs no destructors or exit handlers and need not flush the C streams, hence the flush just
  // before.
  std::_Exit(code);
}

// Opens the job's form filled with it; false when no registered plug-in offers its type.
bool submitJobMap(const std::optional<QVariantMap>& job) {
  if (!job) return false;
  const QString type = SubmissionPlugin::jobTypeFromJobMap(*job);
  if (type.isEmpty()) return false;
  const auto registry = PluginManager::me();
  // Asked first: the registry's own lookup treats an unknown name as a broken invariant.
  if (!registry->plugins(menuType, c::pluginTypeSubmission).contains(type)) return false;
  const auto plugin = std::dynamic_pointer_cast<SubmissionPlugin>(
      registry->plugin(menuType, c::pluginTypeSubmission, type));
  if (!plugin) return false;
  // Must come before run(), so that the form opens with the job's values.
  plugin->loadFromJob(*job, false);
  plugin->setClearCopiedParameters(false);
  plugin->setAllowPreDialog(true);
  plugin->run(QVariant());
  return true;
}

bool openFromCommandLine(const QStringList& names) {
  if (InternalConfigManager::runInSubmitByJobTypeMode()) {
    const QString type = InternalConfigManager::submitByJobType();
    // An unknown type counts as a failure here and never reaches runAction().
    if (!names.contains(type)) return false;
    PluginManager::me()->runAction(menuType, c::pluginTypeSubmission, type);
    return true;
  }
  if (InternalConfigManager::runInSubmitByPythonDictionaryMode())
    return submitJobMap(
        readJobDictionaryText(InternalConfigManager::submitByPythonDictionaryString()));
  if (InternalConfigManager::runInSubmitByPickledPythonDictionaryFileMode())
    return submitJobMap(
        readPickledJob(InternalConfigManager::submitByPickledPythonDictionaryFilename()));
  if (InternalConfigManager::runInSubmitByJSONFileMode())
    return submitJobMap(readJsonJob(InternalConfigManager::submitByJSONFilename()));
  return false;
}

}  // namespace

void submitByCommandArguments() {
  const QStringList names = PluginManager::me()->pluginNames(menuType, c::pluginTypeSubmission);
  if (openFromCommandLine(names)) return;
  const QString message = QStringLiteral(
                              "Unable to load submission plugin.\n       Available submission "
                              "plugins:\n\t\"") +
                          names.join(QStringLiteral("\"\n\t\"")) + QLatin1Char('"');
  KILN_LOG(c::logLevelError, message);
  ui::dialog::Prompter::current().critical(nullptr, QStringLiteral("Unable to submit"), message);
  endProcess(1);
}

ProcessEnd setProcessEnd(ProcessEnd end) {
  // After the swap, end holds the previous handler, which the caller can keep and put back later.
  std::swap(processEnd(), end);
  return end;
}

}  // namespace plugin::impl
