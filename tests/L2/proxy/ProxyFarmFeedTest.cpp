/*
 * Drives a simulated farm and checks what the proxy client hands on as a result. Each test changes
 * the farm, then awaitUpdate searches the recorder's updates for a row in the expected state.
 * Tests that follow a row through two states keep the index of the first match and search on from
 * the next one, so an earlier push cannot stand in for a later one. Removals carry no rows and are
 * looked up as text in the recorder's items. The second fixture puts a database writer behind the
 * feed and compares its table with the pushed rows.
 */
#include "KilnFarmTest.h"
// After the farm, whose field "slots" Qt would take for a keyword.
#include <QTemporaryDir>

#include "ClusterFarmDatabase.h"
#include "FarmPushes.h"
#include "PostgresCluster.h"
#include "ProxyFeed.h"
#include "ProxyFixture.h"
#include "QtPrinters.h"
#include "ZxAddress.h"
#include "ZxPythonAtFarm.h"
#include "ZxStringList.h"
#include "config/Constants.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "util/PythonContext.h"
#include "util/python/PythonQt.h"
#include "zxadmin.h"

// The farm's changes reach the client through the simulator's proxy service as the
// application's records: a job submitted through the farm's Python module, its kill, a
// worker taking work and a worker removed, and the farm database written with each push.

namespace proxy_farm_feed_test {

using namespace proxytest;

class FarmFeed : public kilntest::FarmTest {
 protected:
  // The base fixture comes first because the pushes need its farm and the Python module needs its
  // server's ports.
  void SetUp() override {
    FarmTest::SetUp();
    QString error;
    ASSERT_TRUE(pushes.start(*farm, error)) << error.toStdString();
    recorder = std::make_unique<Recorder>(*pushes.client);
    python = util::createNewKilnPythonContext();
    ASSERT_TRUE(kilntest::pointZxAtFarm(python, root.path(), server->port(), server->subPort(),
                                        server->workerPort(0)));
  }

  // An assertion that fails in SetUp leaves python or the client null, hence the two checks. The
  // client is stopped before the recorder listening to it goes, and the farm is taken down last
  // because the pushes were started on it.
  void TearDown() override {
    if (!python.isNull()) kilntest::releaseZx(python);
    if (pushes.client) pushes.client->stop();
    recorder.reset();
    pushes.stop();
    FarmTest::TearDown();
  }

  // The index of the first item handed on after `from` that updates the row `key` and passes
  // `test`; -1 when none comes.
  int awaitUpdate(const QString& key, const std::function<bool(const type::KilnItemData&)>& test,
                  int from = 0) {
    int found = -1;
    // Waiting runs the event loop, which delivers the recorder's queued signals, so updates can
    // grow between two calls of this lambda. Each call scans again from the same start, and after
    // 15 seconds without a match found is still -1.
    waitFor([&] {
      for (int i = from; i < recorder->updates.size(); ++i) {
        const auto row = recorder->updates[i].constFind(key);
        // Rows may come without a record, so element is checked here and the tests' predicates can
        // dereference it freely.
        if (row != recorder->updates[i].cend() && row->element && test(*row)) {
          found = i;
          return true;
        }
      }
      return false;
    });
    return found;
  }

  kilntest::FarmPushes pushes;
  std::unique_ptr<Recorder> recorder;
  // Outlives TearDown, so the directory still exists while the module is released.
  QTemporaryDir root;
  PythonQtObjectPtr python;
};

TEST_F(FarmFeed, JobSubmittedThroughTheModuleArrivesAsAJobAndItsKillFollows) {
  // evalInput makes the script an expression whose value comes back; a failed submission gives no
  // positive id.
  const QVariant id = python.evalScript(
      QStringLiteral("zx.submit({'name': 'proxy job', 'cpus': 2, 'priority': 77, "
                     "'agenda': [{'name': '1'}, {'name': '2'}, {'name': '3'}]})[0]['id']"),
      PythonQtObjectPtr::evalInput);
  ASSERT_GT(id.toInt(), 0);
  const QString key = id.toString();

  const int submitted = awaitUpdate(
      key, [](const type::KilnItemData& row) { return row.element->asJob() != nullptr; });
  // Must be fatal: -1 would be used as an index into updates below.
  ASSERT_GE(submitted, 0) << recorder->items.join(" | ").toStdString();
  // Refers into recorder->updates, which may move its elements when it grows, so row and job are
  // used only before the next wait.
  const type::KilnItemData& row = recorder->updates[submitted][key];
  EXPECT_EQ(row.kind, type::KilnItemData::jobKind);
  EXPECT_EQ(row.columns.value(0), id);
  const type::KilnJob& job = *row.element->asJob();
  EXPECT_EQ(job.id, id.toInt());
  EXPECT_EQ(job.name, QStringLiteral("proxy job"));
  EXPECT_EQ(job.cpus, 2);
  EXPECT_EQ(job.priority, 77);
  EXPECT_EQ(job.agenda.size(), 3);
  EXPECT_TRUE(job.status == "pending" || job.status == "running") << job.status.toStdString();
  // The row the job list shows, as a pull gives it.
  namespace constants = config::constants;
  EXPECT_EQ(row.columns.value(constants::jobListStatusColumn), QVariant(job.status));
  EXPECT_EQ(row.columns.value(constants::jobListNameColumn), QVariant("proxy job"));
  // The part after the first slash is the job's cpus: "0/2" gives "2".
  EXPECT_EQ(row.columns.value(constants::jobListSlotsColumn).toString().section('/', 1), "2");
  EXPECT_EQ(row.columns.size(), 14);

  python.evalScript(QStringLiteral("zx.kill(%1)").arg(key));
  // The kill is run as a statement and returns nothing to check, so the error flag tells whether
  // it went through.
  ASSERT_FALSE(PythonQt::self()->hadError());
  const int killed = awaitUpdate(
      key,
      [](const type::KilnItemData& r) {
        return r.element->asJob() && r.element->asJob()->status == QStringLiteral("killed");
      },
      submitted + 1);
  EXPECT_GT(killed, submitted) << recorder->items.join(" | ").toStdString();
}

TEST_F(FarmFeed, WorkerTakingWorkIsUpdatedAndARemovedWorkerArrivesInWorkersRemoved) {
  python.evalScript(
      QStringLiteral("zx.submit({'name': 'busy', 'cpus': 1, 'agenda': [{'name': '1'}]})"));
  advance(1);
  farm->tick();
  const QString first = QString::fromUtf8(farm->workerName(0).value());
  // The slash belongs to the prefix: "1/8" matches, "10/16" does not.
  const int busy = awaitUpdate(first, [](const type::KilnItemData& r) {
    return r.element->asWorker() && r.element->asWorker()->slot.startsWith(QLatin1String("1/"));
  });
  ASSERT_GE(busy, 0) << recorder->items.join(" | ").toStdString();
  EXPECT_EQ(recorder->updates[busy][first].kind, type::KilnItemData::workerKind);
  EXPECT_EQ(recorder->updates[busy][first].columns.value(config::constants::workerListNameColumn),
            QVariant(first));
  EXPECT_TRUE(recorder->updates[busy][first]
                  .columns.value(config::constants::workerListSlotsColumn)
                  .toString()
                  .startsWith("1/"));
  EXPECT_EQ(recorder->updates[busy][first].element->asWorker()->name, first);

  const QString second = QString::fromUtf8(farm->workerName(1).value());
  ZxStringList names;
  names.append(new ZxString(second.toUtf8().constData()));
  ASSERT_TRUE(zxremovehost(names));
  // Compares a whole entry, so the removal has to arrive with this one name and no other.
  ASSERT_TRUE(waitFor([&] { return recorder->items.contains("workers- " + second); }))
      << recorder->items.join(" | ").toStdString();
}

// With the farm database, the feed writes it before it pushes: a worker's pushed record and its
// running instances in the database tell the same moment once the farm stands still.
class PgFarmFeed : public FarmFeed {
 protected:
  void SetUp() override {
    FarmFeed::SetUp();
    KILN_REQUIRE_POSTGRES();
    cluster = kilntest::PostgresCluster::get();
    // The feed started without a database is destroyed before its replacement is built on the same
    // farm and service.
    pushes.feed.reset();
    database =
        std::make_unique<farmsim::FarmDbWriter>(kilntest::ClusterFarmDatabase::conninfo(*cluster));
    pushes.feed =
        std::make_unique<farmsim::ProxyFeed>(*farm, *pushes.service, 1000, database.get());
  }
  // The feed holds a plain pointer to the writer, so it has to go first. Left to the destructors,
  // the order would be the reverse, since this class's members are destroyed before those of its
  // base.
  void TearDown() override {
    pushes.feed.reset();
    database.reset();
    FarmFeed::TearDown();
  }

  // The instances the database lists as running on the worker of the pushed row.
  QString runningInDatabase(const type::KilnWorker& worker) {
    // The count comes back as text, which is why the test compares it with "1" and "0".
    return cluster->query(
        QStringLiteral("select count(*) from kiln.subjob where status = 336 and address = %1")
            .arg(static_cast<int>(ZxAddress(worker.address.toUtf8().constData()).value())));
  }

  kilntest::PostgresCluster* cluster = nullptr;
  std::unique_ptr<farmsim::FarmDbWriter> database;
};

TEST_F(PgFarmFeed, APushedWorkerAndTheDatabaseAgreeOnItsRunningInstances) {
  const std::vector<int> ids = submit({job("busy", 2, 2)});
  ASSERT_EQ(ids.size(), 1u);
  advance(1);
  const QString first = QString::fromUtf8(farm->workerName(0).value());
  // The inner lambda copies used, as it is called after slotsUsed has returned.
  const auto slotsUsed = [](const QString& used) {
    return [used](const type::KilnItemData& r) {
      return r.element->asWorker() && r.element->asWorker()->slot.startsWith(used + '/');
    };
  };
  const int busy = awaitUpdate(first, slotsUsed("1"));
  ASSERT_GE(busy, 0) << recorder->items.join(" | ").toStdString();
  EXPECT_EQ(runningInDatabase(*recorder->updates[busy][first].element->asWorker()), "1");

  // Stops as soon as the job completes, with 60 steps as the limit so that a stuck job fails the
  // next assertion instead of looping forever.
  for (int s = 0; s < 60 && status(ids[0]) != "complete"; ++s) advance(1);
  ASSERT_EQ(status(ids[0]), "complete");
  // Starting after busy matters: a push from before the worker took the job could also show "0/".
  const int idle = awaitUpdate(first, slotsUsed("0"), busy + 1);
  ASSERT_GT(idle, busy) << recorder->items.join(" | ").toStdString();
  EXPECT_EQ(runningInDatabase(*recorder->updates[idle][first].element->asWorker()), "0");
}

}  // namespace proxy_farm_feed_test
