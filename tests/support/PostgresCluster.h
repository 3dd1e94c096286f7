#pragma once

// A throw-away PostgreSQL 15 cluster for the tests of one binary: made with initdb in a
// temporary folder, run as the account "postgres" (the server refuses root), listening on a free
// port of 127.0.0.1 only, with the schemas of resources/sql loaded into the database "ebz". It
// starts at the first use and stops when the process ends, also when the process dies: a
// watcher process stops it once the test binary's end of a pipe closes.
//
// Suites that need it are named Pg* and run in one process per binary (one cluster start).

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace kilntest {

class PostgresCluster {
 public:
  // The running cluster, started on the first call; null when it cannot run here (see reason()).
  static PostgresCluster* get();
  // Why get() is null: the server binaries are missing, or starting failed (with its output).
  static QString reason();
  // Whether the server binaries are installed.
  static bool installed();

  QString host() const { return QStringLiteral("127.0.0.1"); }
  int port() const { return _port; }
  QString database() const { return QStringLiteral("ebz"); }
  // The superuser that owns the schemas (row-level security does not apply to it).
  QString ownerName() const { return QStringLiteral("kiln_owner"); }
  const QString& ownerPassword() const { return _ownerPassword; }
  QString folder() const { return _folder; }

  // Runs SQL text as the owner through psql, stopping at the first error. Empty on success,
  // else psql's messages.
  QString run(const QString& sql) const;
  // The rows of a query as the owner sees them: fields joined by "|", rows by "\n"; on error,
  // "ERROR: " and psql's messages.
  QString query(const QString& sql) const;
  // Makes a login role (dropped first when it exists), a member of prefs_admin when admin.
  QString createRole(const QString& name, const QString& password, bool admin) const;
  // Empties the tables of the prefs schema and loads its seed rows again.
  QString resetPreferences() const;

 private:
  PostgresCluster() = default;
  bool start(QString* error);
  // psql's messages on failure, else empty (or its output when output is given).
  QString psql(const QStringList& arguments, const QString& input, QString* output = nullptr) const;

  QString _folder;
  QString _ownerPassword;
  int _port = 0;
};

}  // namespace kilntest

// Skips the test when the server binaries are not installed; fails it when they are and the
// cluster does not start.
#define KILN_REQUIRE_POSTGRES()                                              \
  do {                                                                       \
    if (!::kilntest::PostgresCluster::get()) {                               \
      if (!::kilntest::PostgresCluster::installed())                         \
        GTEST_SKIP() << ::kilntest::PostgresCluster::reason().toStdString(); \
      FAIL() << ::kilntest::PostgresCluster::reason().toStdString();         \
    }                                                                        \
  } while (false)
