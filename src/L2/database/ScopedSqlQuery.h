#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace database {

// One bound statement on the central preference store's single connection. The connection is
// opened by the first live statement (which sets the search path) and closed by the last, so an
// operation that runs several statements first makes one with empty text to hold it open.
//
// A connection that does not open is logged as a warning and switches central preferences off;
// the statement then yields no rows, and the caller's operation ends with its empty result. A
// statement the server refuses (a lost connection, a row its rights forbid) is logged as a
// warning and fails alone (ok() false): central preferences stay on. Only a statement made
// before any connection is registered is a failed assertion.
class ScopedSqlQuery {
 public:
  // Prepares, binds the values in placeholder order and runs the statement at once; an empty
  // text only holds the connection open. file and line name the caller in messages.
  ScopedSqlQuery(const QString& query, const QString& file, int line,
                 const QVariantList& values = {});
  virtual ~ScopedSqlQuery();
  ScopedSqlQuery(const ScopedSqlQuery&) = delete;
  ScopedSqlQuery& operator=(const ScopedSqlQuery&) = delete;

  // Every later statement runs on this connection; null unregisters it.
  static void registerDatabase(QSqlDatabase* connection);

  bool next();
  QVariant value(const QString& name) const;
  // Whether the statement ran and the server accepted it.
  bool ok() const { return _ok; }
  int numRowsAffected() const;

  // Statements run and connections opened by this process, for diagnostics and tests.
  static qint64 statementCount();
  static qint64 openingCount();

 private:
  void open();

  std::shared_ptr<QSqlQuery> _query;
  bool _ok = false;
  // Whether this statement counts among those holding the connection open.
  bool _held = false;

  static QSqlDatabase* database_;
  static int referenceCount_;
};

}  // namespace database
