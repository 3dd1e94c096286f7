/*
 * Gives plug-in code the main window's selections and a few application services. The window is
 * reached through a replaceable source function that all KilnUI objects share, and it is asked for
 * anew on each selection call, so the source has to be set before selections can give anything.
 * Null entries are stripped from selections before they are handed out; configuration and theme
 * colours are gathered into fresh maps.
 */
#include "plugin/integration/KilnUI.h"

#include <QColor>
#include <QDebug>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/IConfig.h"
#include "config/IPreferenceStore.h"
#include "image/ButtonIcon.h"
#include "logging/LogManager.h"
#include "model/JobStatusColor.h"
#include "platform/SystemInfo.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "preference/Preference.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "ui/IMainWindow.h"
#include "ui/dialog/Prompter.h"
#include "util/Paths.h"

namespace plugin::integration {

namespace {

// A function-local static exists from its first use, so the source can be set whatever the order
// in which other files' statics are built.
KilnUI::MainWindowSource& windowSource() {
  static KilnUI::MainWindowSource source;
  return source;
}

ui::IMainWindow* facadeWindow() {
  const KilnUI::MainWindowSource& source = windowSource();
  // Calling an empty std::function would throw, hence the test.
  return source ? source() : nullptr;
}

// The list comes by value, so dropping the nulls does not alter a list the window keeps.
template <typename T>
QList<std::shared_ptr<T>> sharedRecords(QList<std::shared_ptr<T>> records) {
  records.removeAll(nullptr);
  return records;
}

// Copies each record, so the result does not depend on the window's pointers staying alive; null
// pointers are skipped and the order is kept.
template <typename T>
QList<T> recordCopies(const QList<T*>& records) {
  QList<T> out;
  out.reserve(records.size());
  for (const T* record : records)
    if (record) out.append(*record);
  return out;
}

// Left out of config(): every plug-in reads it, and these must not reach plug-in code.
bool isSecretEntry(const config::IConfig& entry) {
  // Either test is enough: a true "secret" value in the entry, or the key of the proxy encryption
  // setting, which is held back even without that mark.
  return entry.keyValue(QStringLiteral("secret")).toBool() ||
         entry.details().key == config::constants::configKilnProxyEncryptionKey.key;
}

}  // namespace

void KilnUI::setMainWindowSource(MainWindowSource source) {
  windowSource() = std::move(source);
}

QList<std::shared_ptr<type::KilnJob>> KilnUI::selectedJobs() const {
  ui::IMainWindow* window = facadeWindow();
  return window ? sharedRecords(window->selectedJobs()) : QList<std::shared_ptr<type::KilnJob>>();
}

QList<std::shared_ptr<type::KilnWorker>> KilnUI::selectedWorkers() const {
  ui::IMainWindow* window = facadeWindow();
  return window ? sharedRecords(window->selectedWorkers())
                : QList<std::shared_ptr<type::KilnWorker>>();
}

QList<type::KilnWork> KilnUI::selectedFrames() const {
  ui::IMainWindow* window = facadeWindow();
  return window ? recordCopies(window->selectedFrames()) : QList<type::KilnWork>();
}

QList<type::KilnSubJob> KilnUI::selectedInstances() const {
  ui::IMainWindow* window = facadeWindow();
  return window ? recordCopies(window->selectedInstances()) : QList<type::KilnSubJob>();
}

QList<type::KilnSubJob> KilnUI::selectedRunningInstances() const {
  ui::IMainWindow* window = facadeWindow();
  return window ? recordCopies(window->selectedRunningInstanceItems()) : QList<type::KilnSubJob>();
}

void KilnUI::openSubmit(int jobId) const {
  if (const std::shared_ptr<IPlugin> submission =
          impl::SubmissionPlugin::loadExistingJob(jobId, false)) {
    submission->run(QVariant());
    return;
  }
  ui::dialog::Prompter::current().information(
      nullptr, QStringLiteral("Could not resubmit job"),
      QStringLiteral("Could not resubmit job.\n\nThis is most probably because it does not "
                     "contain 'package.submitType' or it is an unsupported type.\n\nIf this job "
                     "was submitted using a different app try resubmitting it there."));
}

void KilnUI::log(const QString& message) const {
  KILN_LOG(logLevelPlugin, message);
  qDebug() << message;
}

QString KilnUI::mapOutputPath(const QString& outputPath) const {
  // Remapping comes first, so that slashes it brings in are turned too; on Windows a mapped /a/b
  // ends as \a\b.
  QString path = util::mapPath(outputPath);
  if (platform::SystemInfo::os() == config::constants::stringPlatformWindows)
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
  return path;
}

QVariantMap KilnUI::config() const {
  QVariantMap areas;
  const config::ConfigManager::Catalog& catalog = config::ConfigManager::catalog();
  for (auto area = catalog.cbegin(); area != catalog.cend(); ++area) {
    QVariantMap values;
    for (auto entry = area.value().cbegin(); entry != area.value().cend(); ++entry)
      if (entry.value() && !isSecretEntry(*entry.value()))
        values.insert(entry.key(), entry.value()->value());
    // Inserted even when values is empty, so an area holding nothing but secret entries still
    // shows up by name.
    areas.insert(area.key(), values);
  }
  return areas;
}

QVariantMap KilnUI::theme() const {
  QVariantMap colours;
  const QMap<QString, QColor> statuses = model::jobStatusColors();
  for (auto status = statuses.cbegin(); status != statuses.cend(); ++status) {
    // standOut changes its argument in place, so it is given a copy and not the status map's own
    // colour.
    QColor colour = status.value();
    image::standOut(colour);
    colours.insert(status.key(), colour);
  }
  return colours;
}

QVariant KilnUI::pipelineVariable(const QString& variableName) const {
  const auto store = config::IPreferenceStore::store();
  // Kept in a local because found points into it. Without a store the map is empty, so every name
  // takes the warning path below.
  const config::IPreferenceStore::PreferenceMap variables =
      store ? store->pipelineVariables() : config::IPreferenceStore::PreferenceMap();
  const auto found = variables.constFind(variableName);
  if (found == variables.cend()) {
    KILN_LOG(config::constants::logLevelWarning,
             QStringLiteral("No such pipeline variable '%1'").arg(variableName));
    return {};
  }
  // A known name without a preference object gives null with no warning.
  return found.value() ? found.value()->value() : QVariant();
}

}  // namespace plugin::integration
