#pragma once

// The central preferences database of the tests: the shared cluster with fresh prefs tables,
// login roles for the store ("prefs", an administrator, the default database user), for the
// process's own account (an ordinary person) and for "alice" and "bob" (two more ordinary
// people), all with one password kept in an owner-only file that the process settings name.

#include <sys/stat.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "PostgresCluster.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "util/Username.h"

namespace kilntest {

class PreferenceDatabase {
 public:
  // Fresh tables; the roles and the password file are made once per process. Empty on success.
  static QString prepare() {
    PostgresCluster* cluster = PostgresCluster::get();
    if (!cluster) return PostgresCluster::reason();
    static const QString made = [cluster] {
      QString error = cluster->createRole(QStringLiteral("prefs"), password(), true);
      if (error.isEmpty()) error = cluster->createRole(util::username(), password(), false);
      for (const char* person : {"alice", "bob"})
        if (error.isEmpty())
          error = cluster->createRole(QString::fromLatin1(person), password(), false);
      if (error.isEmpty()) error = writeSecret(passwordFile(), password());
      return error;
    }();
    if (!made.isEmpty()) return made;
    return cluster->resetPreferences();
  }

  // Points the store's process settings at the cluster, connecting as the database user.
  static void useDatabaseAs(const QString& user) {
    using namespace config;
    PostgresCluster* cluster = PostgresCluster::get();
    InternalConfigManager::setConfig(constants::configInternalPreferencesDatabasePort,
                                     QString::number(cluster->port()));
    InternalConfigManager::setConfig(constants::configInternalPreferencesDatabaseUser, user);
    InternalConfigManager::setConfig(constants::configInternalPreferencesDatabasePasswordFile,
                                     passwordFile());
    InternalConfigManager::setConfig(constants::configInternalPreferencesDatabaseConnectTimeout,
                                     QStringLiteral("2"));
    InternalConfigManager::setSupervisorAddress(cluster->host());
  }

  static QString password() {
    static const QString made =
        QStringLiteral("t%1").arg(QRandomGenerator::system()->generate64(), 0, 36);
    return made;
  }

  static QString passwordFile() {
    static QTemporaryDir folder;
    return folder.filePath(QStringLiteral("preferences.secret"));
  }

  static QString writeSecret(const QString& path, const QString& secret, int mode = 0600) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return QStringLiteral("cannot write %1").arg(path);
    file.write(secret.toUtf8() + '\n');
    file.close();
    chmod(QFile::encodeName(path).constData(), mode);
    return {};
  }
};

}  // namespace kilntest
