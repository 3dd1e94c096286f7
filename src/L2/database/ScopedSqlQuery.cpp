#include "database/ScopedSqlQuery.h"

#include <QSqlError>
#include <atomic>

#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "exception/EbzAssert.h"
#include "logging/LogManager.h"

namespace database {

QSqlDatabase* ScopedSqlQuery::database_ = nullptr;
int ScopedSqlQuery::referenceCount_ = 0;

namespace {

std::atomic<qint64> statementsRun{0};
std::atomic<qint64> connectionsOpened{0};

}  // namespace

ScopedSqlQuery::ScopedSqlQuery(const QString& query, const QString& file, int line,
                               const QVariantList& values) {
  if (!database_)
    exception::ebzAssert(false, file, line,
                         QStringLiteral("%1 (%2)\n\tDatabase not initialized:\t'%3'")
                             .arg(file)
                             .arg(line)
                             .arg(query));
  // Once the store is off (a connection that did not open) nothing is tried again.
  if (!config::InternalConfigManager::supportsCentralizedPreferences()) return;
  if (referenceCount_ < 1) open();
  if (database_->isOpen()) {
    ++referenceCount_;
    _held = true;
  }
  if (query.isEmpty()) {
    _ok = true;
    return;
  }
  // A connection that did not open yields nothing and reports nothing more.
  if (!_held || !config::InternalConfigManager::supportsCentralizedPreferences()) return;
  _query = std::make_shared<QSqlQuery>(*database_);
  _query->setForwardOnly(true);
  ++statementsRun;
  _ok = _query->prepare(query);
  if (_ok) {
    for (const QVariant& value : values) _query->addBindValue(value);
    _ok = _query->exec();
  }
  // This statement alone fails: central preferences stay on, so their mandates keep applying,
  // and the caller's operation tells the user what was not stored.
  if (!_ok)
    KILN_LOG(config::constants::logLevelWarning,
             QStringLiteral("%1 (%2)\n\tDatabase error: %3\n\n\t%4")
                 .arg(file)
                 .arg(line)
                 .arg(_query->lastError().text(), query));
}

void ScopedSqlQuery::open() {
  ++connectionsOpened;
  if (!database_->open()) {
    // Central preferences off: the registry rebuilds itself with local entries.
    KILN_LOG(config::constants::logLevelWarning,
             QStringLiteral("Database returned error '%1'").arg(database_->lastError().text()));
    config::InternalConfigManager::overrideSupportsCentralizedPreferences(false);
  }
  QSqlQuery(QStringLiteral("set search_path to prefs,public"), *database_);
  referenceCount_ = 0;
}

ScopedSqlQuery::~ScopedSqlQuery() {
  // The statement goes before the connection it runs on.
  _query.reset();
  if (_held && database_ && database_->isOpen()) {
    if (referenceCount_-- <= 1) {
      database_->close();
      referenceCount_ = 0;
    }
  }
}

void ScopedSqlQuery::registerDatabase(QSqlDatabase* connection) {
  database_ = connection;
  referenceCount_ = 0;
}

bool ScopedSqlQuery::next() {
  return _ok && _query && _query->next();
}

QVariant ScopedSqlQuery::value(const QString& name) const {
  return _query ? _query->value(name) : QVariant();
}

int ScopedSqlQuery::numRowsAffected() const {
  return _ok && _query ? _query->numRowsAffected() : 0;
}

qint64 ScopedSqlQuery::statementCount() {
  return statementsRun;
}

qint64 ScopedSqlQuery::openingCount() {
  return connectionsOpened;
}

}  // namespace database
