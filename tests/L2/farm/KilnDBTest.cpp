// The farm database against the shared PostgreSQL cluster: running instances of a worker by its
// address, the whole-load read, the simulator's writer keeping kiln.subjob current, the
// password file and the bounded retries of an unreachable database.

#include "farm/KilnDB.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ClusterFarmDatabase.h"
#include "KilnFarmTest.h"
#include "PreferenceDatabase.h"
#include "QtPrinters.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "farm/FarmQueries.h"

namespace kiln_db_test {

using config::InternalConfigManager;
using farm::KilnDB;
namespace c = config::constants;

const int workerA = static_cast<int>(0x0A000001);
const int workerB = static_cast<int>(0xC0A80002);  // negative as a signed value

// Points the connection at the cluster as the login "kiln" with an owner-only password file,
// and makes it again so the settings apply.
class PgKilnDB : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kilntest::PostgresCluster* cluster = kilntest::PostgresCluster::get();
    if (!cluster) return;
    const QString made = cluster->createRole(QStringLiteral("kiln"), password(), false);
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    ASSERT_TRUE(kilntest::PreferenceDatabase::writeSecret(secretFile(), password()).isEmpty());
  }
  void SetUp() override {
    KILN_REQUIRE_POSTGRES();
    cluster = kilntest::PostgresCluster::get();
    InternalConfigManager::setConfig(c::configInternalFarmDatabasePort,
                                     QString::number(cluster->port()));
    InternalConfigManager::setConfig(c::configInternalFarmDatabasePasswordFile, secretFile());
    InternalConfigManager::setConfig(c::configInternalFarmDatabaseAttempts, QStringLiteral("2"));
    InternalConfigManager::setSupervisorAddress(cluster->host());
    KilnDB::setWait([this](int ms) { waits.append(ms); });
    ASSERT_TRUE(cluster->run(QStringLiteral("delete from kiln.subjob")).isEmpty());
    KilnDB::me().reset();
  }
  void TearDown() override {
    KilnDB::me().reset();
    KilnDB::setWait(nullptr);
  }
  static QString password() { return QStringLiteral("farm-db-secret"); }
  static QString secretFile() {
    static QTemporaryDir folder;
    return folder.filePath(QStringLiteral("farm.secret"));
  }
  void insert(int jobid, int id, int address, int status) {
    ASSERT_TRUE(cluster
                    ->run(QStringLiteral("insert into kiln.subjob values (%1, %2, %3, %4)")
                              .arg(jobid)
                              .arg(id)
                              .arg(address)
                              .arg(status))
                    .isEmpty());
  }
  QString runningOn(int address) {
    QString text = QStringLiteral("<unset>");
    KilnDB::me()->getSubJobsForWorker(address, text);
    return text;
  }

  kilntest::PostgresCluster* cluster = nullptr;
  QList<int> waits;
};

TEST_F(PgKilnDB, RunningInstancesOfOneWorker) {
  insert(12, 0, workerA, 336);
  insert(12, 1, workerA, 336);
  insert(13, 0, workerA, 16);  // complete: not listed
  insert(14, 0, workerB, 336);
  EXPECT_EQ(runningOn(workerA), "12.0, 12.1");
  EXPECT_EQ(runningOn(workerB), "14.0");
  EXPECT_EQ(runningOn(0x0A000099), "");
  EXPECT_TRUE(waits.isEmpty());
}

TEST_F(PgKilnDB, WholeLoadGivesWhatOneQueryPerWorkerGives) {
  QList<int> addresses;
  for (int w = 0; w < 2500; ++w) {  // more than one query's worth of addresses
    addresses.append(0x0A000000 + w);
    if (w % 700 == 0) insert(100 + w, 0, 0x0A000000 + w, 336);
  }
  insert(100, 1, 0x0A000000, 336);
  const QHash<int, QString> load = KilnDB::me()->getSubJobsForWorkers(addresses);
  EXPECT_EQ(load.size(), 4);
  for (int address : {0x0A000000, 0x0A000000 + 700, 0x0A000000 + 2100, 0x0A000000 + 5})
    EXPECT_EQ(load.value(address), runningOn(address)) << address;
  EXPECT_EQ(load.value(0x0A000000), "100.0, 100.1");
}

TEST_F(PgKilnDB, ConnectionStaysWithTheHostItWasMadeWith) {
  insert(12, 0, workerA, 336);
  KilnDB::me();
  InternalConfigManager::setSupervisorAddress(QStringLiteral("192.0.2.1"));
  EXPECT_EQ(runningOn(workerA), "12.0");
}

TEST_F(PgKilnDB, UnreachableDatabaseGivesNothingAfterBoundedAttempts) {
  InternalConfigManager::setConfig(c::configInternalFarmDatabasePort,
                                   QString::number(zxtest::closedPort()));
  EXPECT_EQ(runningOn(workerA), "");
  // Two attempts when made, two more when the read finds the connection closed; a wait between.
  EXPECT_EQ(waits, (QList<int>{5000, 5000}));
}

TEST_F(PgKilnDB, APasswordFileOthersCanReadIsNotUsed) {
  ASSERT_TRUE(kilntest::PreferenceDatabase::writeSecret(secretFile(), password(), 0644).isEmpty());
  insert(12, 0, workerA, 336);
  EXPECT_EQ(runningOn(workerA), "");
  ASSERT_TRUE(kilntest::PreferenceDatabase::writeSecret(secretFile(), password()).isEmpty());
}

// The simulator's writer and the application's reader on one farm: a worker that runs two
// instances of job 12 shows "12.0, 12.1" in the worker list.
class PgFarmDatabase : public kilntest::FarmTest {};

TEST_F(PgFarmDatabase, WorkerListShowsTheInstancesTheSimulatorWrote) {
  KILN_REQUIRE_POSTGRES();
  kilntest::PostgresCluster* cluster = kilntest::PostgresCluster::get();
  options.workers = 1;
  restart();
  std::vector<ZxJob*> earlier;
  for (int i = 0; i < 11; ++i) {
    ZxJob* held = job("earlier", 1);
    held->hosts("nowhere");  // never dispatched
    earlier.push_back(held);
  }
  submit(earlier);
  ASSERT_EQ(submit({job("twelve", 3, 2)}), std::vector<int>{12});
  advance(1);

  kilntest::ClusterFarmDatabase database(*cluster);
  const std::string written = database.write(*farm);
  ASSERT_TRUE(written.empty()) << written;
  const QString owner = database.readAsOwner();
  ASSERT_TRUE(owner.isEmpty()) << owner.toStdString();

  ZxQuery all;
  farm::KilnWorkerList workers;
  farm::runFullZxhostinfo(all, workers);
  ASSERT_EQ(workers.size(), 1);
  EXPECT_EQ(workers[0]->runningJobs, "12.0, 12.1");

  // Once the job is done its instances leave the running set.
  advance(60);
  ASSERT_TRUE(database.write(*farm).empty());
  farm::runFullZxhostinfo(all, workers);
  EXPECT_EQ(workers[0]->runningJobs, "");
  KilnDB::me().reset();
  InternalConfigManager::setConfig(c::configInternalFarmDatabaseUser, QStringLiteral("kiln"));
}

}  // namespace kiln_db_test
