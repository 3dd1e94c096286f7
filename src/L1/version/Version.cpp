/*
 * Builds the version texts from the program's fixed version and build number and from the
 * supervisor information kept in the configuration. versionInformation() only reads that map;
 * versionString() also looks up the supervisor's address and stores the enlarged map back.
 */
#include "version/Version.h"

#include <QHostInfo>
#include <QVariantMap>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "logging/Tasks.h"

namespace version {

const QString applicationVersion = QStringLiteral("8.1-0");
const QString buildNumber = QStringLiteral("23782");

namespace constants = config::constants;

// A key that is absent gives no row, so without supervisor information the list is empty.
QList<QPair<QString, QString>> versionInformation() {
  const QVariantMap information = config::ConfigManager::me()
                                      ->config(constants::configKilnSupervisorInformation)
                                      ->value()
                                      .toMap();
  QList<QPair<QString, QString>> rows;
  if (information.contains(constants::supervisorAddress))
    rows.append(
        {QStringLiteral("Supervisor"), information.value(constants::supervisorAddress).toString()});
  if (information.contains(constants::supervisorVersion))
    rows.append({QStringLiteral("Supervisor Version"),
                 information.value(constants::supervisorVersion).toString()});
  return rows;
}

QString versionString() {
  const std::shared_ptr<config::IConfig> entry =
      config::ConfigManager::me()->config(constants::configKilnSupervisorInformation);
  QVariantMap information = entry->value().toMap();
  // Missing keys read as empty text: with no information at all the result is "8.1-0-23782
  // [Supervisor : ]".
  const QString supervisor = information.value(constants::supervisorVersion).toString();
  QString host;
  if (information.contains(constants::supervisorAddress)) {
    const QString address = information.value(constants::supervisorAddress).toString();
    QHostInfo found;
    logging::runLongTask(
        3000, [&found, address] { found = QHostInfo::fromName(address); }, [] {}, [] {});
    // A lookup that has brought no name leaves the address itself as the host, so the text still
    // tells which supervisor is meant.
    host = found.hostName().isEmpty() ? address : found.hostName();
  }
  information.insert(QStringLiteral("hostname"), host);
  information.insert(QStringLiteral("releaseString"), applicationVersion);
  information.insert(QStringLiteral("changelistString"), buildNumber);
  entry->setValue(information, true);
  return QStringLiteral("%1-%2 [Supervisor %3: %4]")
      .arg(applicationVersion, buildNumber, supervisor, host);
}

}  // namespace version
