#pragma once

// The shared PostgreSQL cluster as the farm database of a simulated farm: the simulator writes
// its instances there as the owner, and the application reads them as the owner.

#include <QString>
#include <QTemporaryDir>
#include <string>

#include "PostgresCluster.h"
#include "PreferenceDatabase.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "farm/KilnDB.h"

// The farm names a field after a word Qt takes as a keyword.
#pragma push_macro("slots")
#undef slots
#include "FarmDbWriter.h"
#pragma pop_macro("slots")

namespace kilntest {

class ClusterFarmDatabase {
 public:
  explicit ClusterFarmDatabase(const PostgresCluster& cluster)
      : _cluster(cluster), _writer(conninfo(cluster)) {}

  // How the simulator reaches the cluster as its owner.
  static std::string conninfo(const PostgresCluster& cluster) {
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
        .arg(cluster.host())
        .arg(cluster.port())
        .arg(cluster.database(), cluster.ownerName(), cluster.ownerPassword())
        .toStdString();
  }

  // Writes the farm database as the supervisor keeps it; empty when done, else why not.
  std::string write(farmsim::Farm& farm) {
    std::string error;
    return _writer.sync(farm.databaseRows(), error) ? std::string() : error;
  }

  // Points the application's farm database at the cluster as its owner, the password in an
  // owner-only file, and makes the connection again. Empty when done, else why not.
  QString readAsOwner() {
    const QString secret = _folder.filePath(QStringLiteral("owner.secret"));
    const QString written = PreferenceDatabase::writeSecret(secret, _cluster.ownerPassword());
    if (!written.isEmpty()) return written;
    namespace c = config::constants;
    using config::InternalConfigManager;
    InternalConfigManager::setConfig(c::configInternalFarmDatabasePort,
                                     QString::number(_cluster.port()));
    InternalConfigManager::setConfig(c::configInternalFarmDatabaseUser, _cluster.ownerName());
    InternalConfigManager::setConfig(c::configInternalFarmDatabasePasswordFile, secret);
    InternalConfigManager::setSupervisorAddress(_cluster.host());
    farm::KilnDB::me().reset();
    return {};
  }

 private:
  const PostgresCluster& _cluster;
  farmsim::FarmDbWriter _writer;
  QTemporaryDir _folder;
};

}  // namespace kilntest
