/*
 * Reads running instances per worker from the farm's PostgreSQL database over one named Qt
 * connection. The constructor configures and opens the connection; later reads check the thread
 * and reopen it if needed through usable(), then query in chunks. Connecting and querying share
 * the same number of attempts and the same replaceable wait function. Failures are logged and lead
 * to missing entries in the result, not to exceptions.
 */
#include "farm/KilnDB.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "util/SecretFile.h"

namespace farm {

namespace {

namespace c = config::constants;

const QString connectionName = QStringLiteral("KilnDB");
constexpr int runningStatus = 336;
constexpr int connectRetryMs = 5000;
constexpr int queryRetryMs = 1000;
// Bounds the number of placeholders in one statement: 2500 addresses are asked in chunks of 1000,
// 1000 and 500.
constexpr int addressesPerQuery = 1000;

// Sleeps in 50 ms slices, so a shutdown is noticed within about one slice instead of after the
// full five seconds.
void sleepUnlessClosing(int milliseconds) {
  for (int waited = 0; waited < milliseconds && !QCoreApplication::closingDown(); waited += 50)
    QThread::msleep(50);
}

KilnDB::Wait& waitFunction() {
  static KilnDB::Wait wait = sleepUnlessClosing;
  return wait;
}

// These two come first in the select, which fixes the result positions: job 0, instance 1, address
// 2. Another column here would move the address.
QString columnList() {
  static const QString columns =
      QStringList{QStringLiteral("jobid"), QStringLiteral("id")}.join(QLatin1Char(','));
  return columns;
}

QString setting(const QString& key) {
  return config::InternalConfigManager::config(key);
}

}  // namespace

std::shared_ptr<KilnDB>& KilnDB::me() {
  static std::shared_ptr<KilnDB> instance = [] {
    // Registered inside the static's initialiser and therefore once, however often the instance is
    // reset. It closes the connection while Qt still exists, before static destruction.
    qAddPostRoutine([] { me().reset(); });
    return std::shared_ptr<KilnDB>(new KilnDB);
  }();
  // Made again after a reset while the application lives (tests change its settings so).
  if (!instance && !QCoreApplication::closingDown()) instance.reset(new KilnDB);
  return instance;
}

void KilnDB::setWait(Wait wait) {
  // An empty function restores the default sleep.
  waitFunction() = wait ? std::move(wait) : sleepUnlessClosing;
}

KilnDB::KilnDB() : _thread(QThread::currentThread()) {
  _connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
  _connection.setHostName(config::InternalConfigManager::supervisorAddress());
  _connection.setPort(setting(c::configInternalFarmDatabasePort).toInt());
  _connection.setDatabaseName(QStringLiteral("ebz"));
  _connection.setUserName(setting(c::configInternalFarmDatabaseUser));
  const QString password = util::readOwnerOnlySecret(
      setting(c::configInternalFarmDatabasePasswordFile), QStringLiteral("farm database"));
  if (!password.isEmpty()) _connection.setPassword(password);
  // At least one second, because the PostgreSQL client takes zero as no time limit, and an empty
  // or non-numeric setting converts to zero.
  _connection.setConnectOptions(
      QStringLiteral("connect_timeout=%1")
          .arg(qMax(1, setting(c::configInternalFarmDatabaseConnectTimeout).toInt())));
  // Below one, neither the connect loop nor the query loop would run at all.
  _attempts = qMax(1, setting(c::configInternalFarmDatabaseAttempts).toInt());
  openConnection();
}

KilnDB::~KilnDB() {
  _connection.close();
  // Qt requires that no QSqlDatabase copy still refers to a connection when it is removed, so the
  // member is replaced by an empty one first.
  _connection = QSqlDatabase();
  QSqlDatabase::removeDatabase(connectionName);
}

void KilnDB::openConnection() {
  for (int attempt = 1; !_connection.isOpen() && attempt <= _attempts; ++attempt) {
    if (_connection.open()) break;
    qDebug() << "Could not connect to Kiln database, trying again in 5 seconds";
    qDebug() << "host,port,db,user=" + _connection.hostName() + "," +
                    QString::number(_connection.port()) + "," + _connection.databaseName() + "," +
                    _connection.userName();
    qDebug() << "lastError: " + _connection.lastError().text();
    // No wait after the last attempt: three attempts wait twice.
    if (attempt < _attempts && !QCoreApplication::closingDown()) waitFunction()(connectRetryMs);
  }
}

bool KilnDB::usable() {
  // A connection serves only the thread that made it.
  if (QThread::currentThread() != _thread) {
    qWarning() << "The Kiln database connection was used from another thread; nothing read";
    return false;
  }
  if (!_connection.isOpen()) openConnection();
  return _connection.isOpen();
}

void KilnDB::getSubJobsForWorker(int address, QString& runningJobs) {
  runningJobs = getSubJobsForWorkers({address}).value(address);
}

QHash<int, QString> KilnDB::getSubJobsForWorkers(const QList<int>& addresses) {
  QHash<int, QStringList> found;
  if (addresses.isEmpty() || !usable()) return {};
  for (qsizetype first = 0; first < addresses.size(); first += addressesPerQuery) {
    const QList<int> chunk = addresses.mid(first, addressesPerQuery);
    QStringList marks;
    // One mark per address: three addresses give "?,?,?" in the statement.
    marks.fill(QStringLiteral("?"), chunk.size());
    // Only placeholders go into the text; the values are bound.
    const QString sql = QStringLiteral(
                            "select %1,address from kiln.subjob where address in (%2) "
                            "and status = ?")
                            .arg(columnList(), marks.join(QLatin1Char(',')));
    for (int attempt = 1; attempt <= _attempts; ++attempt) {
      QSqlQuery query(_connection);
      query.setForwardOnly(true);
      bool ran = query.prepare(sql);
      if (ran) {
        // Binding is positional, so the addresses go first and the status last, as the marks stand
        // in the text.
        for (int address : chunk) query.addBindValue(address);
        query.addBindValue(runningStatus);
        ran = query.exec();
      }
      if (ran) {
        while (query.next())
          found[query.value(2).toInt()].append(
              QStringLiteral("%1.%2").arg(query.value(0).toString(), query.value(1).toString()));
        query.finish();
        break;
      }
      qDebug() << "Error executing subjob query on Kiln database" << query.lastError().text();
      query.finish();
      // The chunk is given up after its last attempt; rows of other chunks are kept and the next
      // chunk is still tried.
      if (attempt == _attempts) break;
      waitFunction()(queryRetryMs);
      // Closed explicitly because openConnection() does nothing while the connection counts as
      // open, even if the server has gone.
      _connection.close();
      openConnection();
    }
  }
  QHash<int, QString> joined;
  for (auto it = found.cbegin(); it != found.cend(); ++it)
    joined.insert(it.key(), it.value().join(QStringLiteral(", ")));
  return joined;
}

}  // namespace farm
