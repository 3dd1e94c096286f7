#pragma once

// The shared PostgreSQL cluster as the farm database of a simulated farm: the simulator writes
// its running instances there as the owner, and the application reads them as the owner.

#include <QString>
#include <string>

#include "PostgresCluster.h"
#include "PreferenceDatabase.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "farm/KilnDB.h"

namespace kilntest {

// libpq's connection text of the simulator's farm-database writer.
inline std::string farmWriterConnection(const PostgresCluster& cluster) {
  return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
      .arg(cluster.host())
      .arg(cluster.port())
      .arg(cluster.database(), cluster.ownerName(), cluster.ownerPassword())
      .toStdString();
}

// Points the application's farm database at the cluster as its owner, the password in the
// owner-only file `secretFile`, and makes the connection again. Empty when done, else why not.
inline QString readFarmDatabaseAsOwner(const PostgresCluster& cluster, const QString& secretFile) {
  const QString written = PreferenceDatabase::writeSecret(secretFile, cluster.ownerPassword());
  if (!written.isEmpty()) return written;
  namespace c = config::constants;
  using config::InternalConfigManager;
  InternalConfigManager::setConfig(c::configInternalFarmDatabasePort,
                                   QString::number(cluster.port()));
  InternalConfigManager::setConfig(c::configInternalFarmDatabaseUser, cluster.ownerName());
  InternalConfigManager::setConfig(c::configInternalFarmDatabasePasswordFile, secretFile);
  InternalConfigManager::setSupervisorAddress(cluster.host());
  util::db::KilnDB::me().reset();
  return {};
}

}  // namespace kilntest
