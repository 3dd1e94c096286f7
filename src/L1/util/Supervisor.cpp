/*
 * Keeps the application's record of its supervisor in step with what a ping reports. A refresh
 * pings through the client library, turns the reply into a map, stores the address at once and
 * passes the map to the configuration registry on the registry's own thread. Switching supervisors
 * sets the new address in both the application and the library before running that same refresh.
 */
#include "util/Supervisor.h"

#include <QRegularExpression>
#include <QThread>

#include "ZxApiRequest.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "config/impl/MemoryConfig.h"
#include "exception/MakeShared.h"
#include "logging/LogManager.h"
#include "util/Strings.h"
#include "zxquery.h"
#include "zxsettings.h"

namespace util {

namespace {

void keepInformation(const QVariantMap& information) {
  using config::ConfigManager;
  const type::ConfigDetail& detail = config::constants::configKilnSupervisorInformation;
  // The first refresh creates the entry in memory; later ones find it and only replace its value.
  if (!ConfigManager::contains(detail)) {
    auto entry = exception::makeShared<config::impl::MemoryConfig>(detail);
    entry->dissallowSetByEnvironment();
    ConfigManager::addConfig(entry);
  }
  const std::shared_ptr<config::IConfig> entry = ConfigManager::config(detail);
  entry->dissallowSetByEnvironment();
  entry->setValue(QVariant(information), false);
}

}  // namespace

QVariantMap pingStringToMap(const QString& supervisor, const QString& reply) {
  using namespace config::constants;
  if (reply.isEmpty())
    return {{supervisorAddress, supervisor},
            {supervisorMacAddress, QString()},
            {supervisorVersion, QString()},
            {supervisorBuild, QString()},
            {supervisorOS, QString()}};
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QStringList words = reply.split(blanks);
  // Only the first five words are used, but a reply must have at least 11 to be taken as complete.
  if (words.size() <= 10) return {};
  return {{supervisorAddress, words[0]},
          {supervisorMacAddress, words[1]},
          {supervisorVersion, words[2]},
          {supervisorBuild, words[3]},
          {supervisorOS, words[4]}};
}

bool updateSupervisorInformation() {
  ZxString reply;
  bool pinged = false;
  {
    // The inner block ends the timeout object's life as soon as the ping returns, before the calls
    // that follow.
    ZxRequestTimeout timeout(config::constants::supervisorTimeoutVeryShort);
    pinged = zxping(reply);
  }
  if (!pinged) {
    KILN_LOG(config::constants::logLevelVerbose,
             QStringLiteral("Supervisor did not answer the ping: %1")
                 .arg(QString::fromUtf8(ZxApiRequest::lastFailure().value().value())));
    return false;
  }
  const QVariantMap information = pingStringToMap(QString::fromUtf8(zxgetsupervisor().value()),
                                                  QString::fromUtf8(reply.value()));
  const auto address = information.constFind(config::constants::supervisorAddress);
  // A reply too short to parse gives an empty map: the stored address and information stay as they
  // were, yet the result is true because the ping itself succeeded.
  if (address == information.constEnd()) return true;
  config::InternalConfigManager::setSupervisorAddress(address->toString());
  // The registry lives on its own thread; a refresh run as a background task hands it over.
  const std::shared_ptr<config::ConfigManager> registry = config::ConfigManager::me();
  // On another thread the update is queued, so this function can return before the new map is
  // visible. The lambda holds its own copy of the map because the local one is gone by then.
  if (QThread::currentThread() == registry->thread())
    keepInformation(information);
  else
    QMetaObject::invokeMethod(
        registry.get(), [information] { keepInformation(information); }, Qt::QueuedConnection);
  return true;
}

bool setSupervisor(const QString& supervisor) {
  config::InternalConfigManager::setSupervisorAddress(supervisor);
  // The library must be pointed at the new supervisor before the refresh, which pings through it.
  // A failed ping returns false but leaves the new address set in both places.
  zxsetsupervisor(toZxString(supervisor));
  return updateSupervisorInformation();
}

}  // namespace util
