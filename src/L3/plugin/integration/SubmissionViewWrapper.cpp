/*
 * Gives a plug-in's callbacks access to the form's arguments, job dictionary, command template and
 * configuration values. The editable flag, fixed at construction, governs both ways to change an
 * argument: setField tests it itself, while field passes it to the argument it hands out.
 */
#include "plugin/integration/SubmissionViewWrapper.h"

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "logging/LogManager.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "plugin/integration/SubmissionViewError.h"
#include "util/StoredText.h"
#include "util/python/Pybind.h"

namespace plugin::integration {

SubmissionViewWrapper::SubmissionViewWrapper() = default;

SubmissionViewWrapper::SubmissionViewWrapper(const Argument::PageMap& pages,
                                             const PythonQtObjectPtr& context, bool editable)
    : _pages(pages), _context(context), _editable(editable) {}

SubmissionViewWrapper::~SubmissionViewWrapper() {
  _plugin = nullptr;
  _pages.clear();
}

const QString& SubmissionViewWrapper::lateChangeMessage() {
  static const QString message = QStringLiteral(
      "Setting a parameter on or after on_post_dialog() is invalid, set the value in the job "
      "instead.");
  return message;
}

std::shared_ptr<Argument> SubmissionViewWrapper::field(const QString& pageName,
                                                       const QString& fieldName) const {
  if (!_pages.contains(pageName)) return nullptr;
  const Argument::ArgumentMap page = _pages.value(pageName);
  const std::shared_ptr<Argument> argument = page.value(fieldName);
  // An unknown field name gives a null pointer here, which Python receives as None. The flag is
  // passed on at each lookup because the argument is shared and may have been handed out before.
  if (argument) argument->setWrapperEditable(_editable);
  return argument;
}

void SubmissionViewWrapper::setField(const QString& pageName, const QString& fieldName,
                                     const QVariant& value) {
  if (!_editable) {
    // Logged as well as thrown, since the callback may catch the exception and leave no other
    // trace.
    KILN_LOG(config::constants::logLevelWarning, lateChangeMessage());
    throw SubmissionViewError(lateChangeMessage());
  }
  if (!_pages.contains(pageName)) return;
  const std::shared_ptr<Argument> argument = _pages.value(pageName).value(fieldName);
  if (argument) argument->setStringValue(util::variantToString(value), true);
}

QVariantMap SubmissionViewWrapper::getJob() const {
  return _job.getJob();
}

void SubmissionViewWrapper::setCommandLineTemplate(const QString& commandLineTemplate) {
  // The QPointer turns null when the plug-in is destroyed, so a view that Python kept longer drops
  // the template here.
  if (_plugin) _plugin->setCommandTemplate(commandLineTemplate);
}

QVariant SubmissionViewWrapper::getConfigValue(const QString& area, const QString& key) const {
  const config::ConfigManager::Catalog& catalog = config::ConfigManager::catalog();
  const auto entries = catalog.constFind(area);
  // Neither lookup inserts anything, and an unknown area and an unknown key both end as a null
  // entry.
  const std::shared_ptr<config::IConfig> entry =
      entries == catalog.constEnd() ? nullptr : entries->value(key);
  // A plug-in's misspelt name is the plug-in's error, not the end of the application.
  if (!entry) {
    // Both names go into one arg call, so a "%2" inside the key is not replaced by the area.
    const QString message =
        QStringLiteral("No configuration entry '%1' in area '%2'").arg(key, area);
    KILN_LOG(config::constants::logLevelWarning, message);
    throw pybind11::key_error(message.toStdString());
  }
  return entry->value();
}

void SubmissionViewWrapper::setSubmissionPlugin(impl::SubmissionPlugin* plugin) {
  _plugin = plugin;
}

impl::SubmissionPlugin* SubmissionViewWrapper::submissionPlugin() const {
  return _plugin;
}

}  // namespace plugin::integration
