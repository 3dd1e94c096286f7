/*
 * Drives the Python modules zx and zxUtils by evaluating expressions in a Kiln Python context and
 * comparing the values that come back. One fixture starts the farm simulator as a process of its
 * own and learns its ports from the line it prints; the other uses the farm server that FarmTest
 * keeps in this process. Both point the context at their farm in SetUp and release it in TearDown,
 * before the farm goes away. The last two tests need no farm, only a fresh context.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "KilnFarmTest.h"
#include "PythonOutput.h"
#include "ZxPythonAtFarm.h"
#include "config/InternalConfigManager.h"
#include "util/PythonContext.h"
#include "util/python/PythonQt.h"
#include "zxadmin.h"

namespace {

// evalInput takes a single expression and gives its value back; statements such as del or try go
// to evalScript() without it.
QVariant eval(const PythonQtObjectPtr& context, const QString& expression) {
  return context.evalScript(expression, PythonQtObjectPtr::evalInput);
}

// The simulated farm on free loopback ports, with a few demonstration jobs.
class Farmsim {
 public:
  Farmsim() {
    _process.start(QStringLiteral(KILN_FARMSIM), {"--port", "0", "--sub-port", "0", "--worker-port",
                                                  "0", "--workers", "2", "--sample", "3"});
    // Output can arrive in pieces, so this waits until a whole line is buffered. It gives up when
    // a wait fails, that is after 30 seconds without output or when the process has ended.
    while (_process.waitForReadyRead(30000) && !_process.canReadLine()) {
    }
    const QString line = QString::fromUtf8(_process.readLine());
    const QRegularExpressionMatch ready =
        QRegularExpression(
            QStringLiteral("^farmsim ready port=(\\d+) sub-port=(\\d+) worker-port=(\\d+)"))
            .match(line);
    // Without a match the list stays empty, which SetUp of the fixture reports as a farm that did
    // not start.
    if (ready.hasMatch())
      ports = {ready.captured(1).toInt(), ready.captured(2).toInt(), ready.captured(3).toInt()};
  }
  // Waits for the process to end, since a QProcess destroyed while its program still runs kills
  // it.
  ~Farmsim() {
    _process.terminate();
    _process.waitForFinished(30000);
  }
  // In the order port, sub-port, worker port, as pointZxAtFarm() takes them.
  QList<int> ports;

 private:
  QProcess _process;
};

// The module _zx under the stand-in zx, pointed at the farm.
class ZxStandIn : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so the ports are not indexed while
    // the list is empty.
    ASSERT_EQ(farm.ports.size(), 3) << "farmsim did not start";
    context = util::createNewKilnPythonContext();
    ASSERT_TRUE(
        kilntest::pointZxAtFarm(context, root.path(), farm.ports[0], farm.ports[1], farm.ports[2]));
  }
  void TearDown() override { kilntest::releaseZx(context); }

  // Members are destroyed in reverse order: the context first, then the folder, and the farm
  // process last.
  Farmsim farm;
  QTemporaryDir root;
  PythonQtObjectPtr context;
};

TEST_F(ZxStandIn, JobinfoReachesTheSimulatedFarm) {
  // Collects what Python writes, so that a failed check can show the error text beside the
  // numbers.
  kilntest::PythonOutput output;
  const QVariantList jobs =
      eval(context, QStringLiteral("zx.jobinfo(['id', 'name', 'status'])")).toList();
  // Three is the number passed to the simulator with --sample.
  ASSERT_EQ(jobs.size(), 3) << output.err.toStdString();
  for (const QVariant& job : jobs) {
    EXPECT_GT(job.toMap().value("id").toInt(), 0);
    EXPECT_FALSE(job.toMap().value("name").toString().isEmpty());
  }
  const int id = jobs.first().toMap().value("id").toInt();
  // Here the filter is a dictionary passed by position. value(0) of an empty list is an invalid
  // value, so a query that finds nothing fails the comparison without reading past the end.
  EXPECT_EQ(context.call(QStringLiteral("zx.jobinfo"), {QVariantMap{{"id", id}}})
                .toList()
                .value(0)
                .toMap()
                .value("id"),
            QVariant(id));
}

// What menu plug-ins are handed: jobs that offer their work items and instances, workers by
// name keyword, the users' permissions by name, and a record of each query.
TEST_F(ZxStandIn, MenuPluginQueriesAndPermissionNames) {
  kilntest::PythonOutput output;
  // Empties the record in place, so the list compared at the end starts with the next query.
  context.evalScript(QStringLiteral("del zx.calls[:]"));
  const int id = eval(context, QStringLiteral("zx.jobinfo()[0]['id']")).toInt();
  context.addVariable(QStringLiteral("probe"), id);
  EXPECT_EQ(eval(context, QStringLiteral("len(zx.jobinfo(id=probe, agenda=True)[0].agenda())")),
            QVariant(4))
      << output.err.toStdString();
  EXPECT_EQ(eval(context, QStringLiteral("zx.ZxUIJob(zx.jobinfo(id=[probe])[0]).id")),
            QVariant(id));
  EXPECT_EQ(eval(context, QStringLiteral("[h['name'] for h in zx.hostinfo(name=['sim-w02'])]")),
            QVariant(QVariantList{"sim-w02"}));
  EXPECT_EQ(eval(context, QStringLiteral("zx.getusers()")),
            QVariant(QVariantMap{{"farmsim", QVariantMap{{"", QVariantList()}}}}));
  EXPECT_EQ(eval(context, QStringLiteral("zx.permission_names(0x4000 | 0x8000000 | 0x40000000)")),
            QVariant(QVariantList{"retry", "lock_host", "admin"}));
  // The three jobinfo entries are the query for the id, the one with the agenda and the one
  // wrapped in ZxUIJob. Translating permission bits to names leaves no entry.
  EXPECT_EQ(eval(context, QStringLiteral("[c[0] for c in zx.calls]")),
            (QVariantList{"jobinfo", "jobinfo", "jobinfo", "hostinfo", "getusers"}));
}

// Jobs made and sent through the stand-in, against the simulated farm in this process.
class ZxStandInJobs : public kilntest::FarmTest {
 protected:
  // The base class comes first because the ports are read from the server it sets up.
  void SetUp() override {
    FarmTest::SetUp();
    context = util::createNewKilnPythonContext();
    ASSERT_TRUE(kilntest::pointZxAtFarm(context, root.path(), server->port(), server->subPort(),
                                        server->workerPort(0)));
  }
  // The reverse of SetUp: zx lets go of the farm before the base class takes it down.
  void TearDown() override {
    kilntest::releaseZx(context);
    FarmTest::TearDown();
  }
  QVariant eval(const QString& expression) const {
    return context.evalScript(expression, PythonQtObjectPtr::evalInput);
  }

  QTemporaryDir root;
  PythonQtObjectPtr context;
};

// With binarySort the first and last items lead and the middles of the remaining gaps follow: 1-5
// gives 1, 5, 3, 2, 4. Chunks are sorted as whole items, so 1-2, 3-4, 5 becomes 1-2, 5, 3-4.
// Partitions share out the frames with the larger ones first: seven frames in three make 3, 2 and
// 2. Two frames in four partitions make only two items, and a size or count of zero makes none.
TEST_F(ZxStandInJobs, GeneratorsGiveOneWorkItemPerFrameChunkOrPartitionInTheirOrder) {
  const struct {
    const char* call;
    QStringList names;
  } cases[] = {
      {"zx.genframes('1-5')", {"1", "2", "3", "4", "5"}},
      {"zx.genframes('1-5', binarySort=True)", {"1", "5", "3", "2", "4"}},
      {"zx.genframes('1-9', binarySort=True)", {"1", "9", "5", "3", "7", "2", "4", "6", "8"}},
      {"zx.genframes('1-2', binarySort=True)", {"1", "2"}},
      {"zx.genframes('5-3')", {"5", "4", "3"}},
      {"zx.genchunks(2, '1-5')", {"1-2", "3-4", "5"}},
      {"zx.genchunks(2, '1-5', binarySort=True)", {"1-2", "5", "3-4"}},
      {"zx.genchunks(0, '1-5')", {}},
      {"zx.genpartitions(2, '1-5')", {"1-3", "4-5"}},
      {"zx.genpartitions(3, '1-7')", {"1-3", "4-5", "6-7"}},
      {"zx.genpartitions(3, '1-7', binarySort=True)", {"1-3", "6-7", "4-5"}},
      {"zx.genpartitions(4, '1-2')", {"1", "2"}},
      {"zx.genpartitions(2, '1-9x2')", {"1,3,5", "7,9"}},
      {"zx.genpartitions(0, '1-5')", {}},
  };
  for (const auto& c : cases) {
    const QString call = QString::fromLatin1(c.call);
    EXPECT_EQ(eval("[w['name'] for w in " + call + "]").toStringList(), c.names) << c.call;
    // type() demands the very class Work, and isinstance that it is still a dictionary.
    EXPECT_EQ(eval("all(type(w) is zx.Work and isinstance(w, dict) for w in " + call + ")"),
              QVariant(true))
        << c.call;
  }
  EXPECT_EQ(eval("zx.Work({'name': 'task1', 'package': {'cmdline': 'ls'}})['package']"),
            (QVariantMap{{"cmdline", "ls"}}));
  EXPECT_EQ(eval("(zx.ZX_TIME_EPOCH_OFFSET, zx.ZX_API_BINARY != zx.ZX_API_XML)"),
            (QVariantList{946702800, true}));
}

TEST_F(ZxStandInJobs, SubmittedChunksArriveAsTheJobsAgenda) {
  kilntest::PythonOutput output;
  const QVariantList submitted =
      eval(
          "zx.submit({'name': 'chunks', 'agenda': zx.genchunks(2, '1-5'),\n"
          "           'package': {'cmdline': 'echo'}})")
          .toList();
  ASSERT_EQ(submitted.size(), 1) << output.err.toStdString();
  const int id = submitted.first().toMap().value("id").toInt();
  ASSERT_GT(id, 0);
  // Handed over as a variable, so the expressions below can name the id instead of having it
  // pasted in.
  context.addVariable("job_id", id);
  EXPECT_EQ(
      eval("[w['name'] for w in zx.jobinfo(id=job_id, agenda=True)[0]['agenda']]").toStringList(),
      (QStringList{"1-2", "3-4", "5"}));
  EXPECT_EQ(eval("[j['name'] for j in zx.jobinfo(id=job_id, agenda=True)]"),
            QVariantList{"chunks"});
  // Without the agenda the key is absent, not present with an empty list.
  EXPECT_EQ(eval("'agenda' in zx.jobinfo(id=job_id, agenda=False)[0]"), QVariant(false));
  // An id that no job has gives an empty list and raises nothing.
  EXPECT_EQ(eval("zx.jobinfo(id=job_id + 1000, agenda=True)"), QVariantList());
}

TEST_F(ZxStandInJobs, RefusedSubmitAndFailedArchiveRaiseWithTheirReason) {
  ASSERT_TRUE(zxsupervisorsetmode(ZxString("reject_submit")));
  // raised becomes None when submit() goes through, so a missing exception fails the comparison
  // too. The text is copied out because Python drops the name error at the end of the except
  // block.
  context.evalScript(
      "try:\n"
      "    zx.submit({'name': 'refused'})\n"
      "    raised = None\n"
      "except RuntimeError as error:\n"
      "    raised = str(error)\n");
  EXPECT_EQ(context.getVariable("raised"), "supervisor not accepting jobs.");

  const QString archive = root.filePath("job.kja");
  context.addVariable("archive", archive);
  // The folders of this path do not exist, so writing the archive must fail, and the error must
  // name the path.
  context.addVariable("nowhere", root.filePath("no/such/folder/job.kja"));
  context.evalScript(
      "zx.archivejob(filename=archive, job={'name': 'kept'}, format=zx.ZX_API_BINARY)\n"
      "try:\n"
      "    zx.archivejob(filename=nowhere, job={'name': 'lost'}, format=zx.ZX_API_XML)\n"
      "    failed = None\n"
      "except OSError as error:\n"
      "    failed = str(error)\n");
  EXPECT_TRUE(QFile::exists(archive));
  EXPECT_TRUE(context.getVariable("failed").toString().contains("no/such/folder"));
}

// The supervisor address reaches zx as a value: quotes and backslashes in it run nothing.
TEST(ZxStandInAddress, SupervisorAddressIsPassedAsAValue) {
  // Pasted between quotes into Python source, this text would close the string and the call, and
  // then assign hacked.
  const QString address = QStringLiteral("host') ; hacked = ('\\");
  config::InternalConfigManager::setSupervisorAddress(address);
  const PythonQtObjectPtr context = util::createNewKilnPythonContext();
  // The configured address is shared by the whole process, so it is emptied as soon as the context
  // has taken it over.
  config::InternalConfigManager::setSupervisorAddress(QString());
  EXPECT_EQ(eval(context, QStringLiteral("zx.getsupervisor()")), QVariant(address));
  EXPECT_FALSE(eval(context, QStringLiteral("'hacked' in globals()")).toBool());
  context.evalScript(QStringLiteral("zx.setsupervisor('')"));
}

TEST(ZxUtilsStandIn, RecordsServiceControlAndAnswersFromIt) {
  const PythonQtObjectPtr context = util::createNewKilnPythonContext();
  // Evaluates to whether the line count printed by the pipeline, the second item of the result, is
  // above zero.
  const QString running = QStringLiteral(
      "int(zxUtils.os_system_io('\\ps -ef | grep -w worker | grep ebz | grep -v supervisorProxy "
      "| grep -v grep | wc -l')[1].strip()) > 0");
  context.evalScript(QStringLiteral("zxUtils.reset()"));
  EXPECT_EQ(eval(context, running), QVariant(false));
  EXPECT_EQ(eval(context, QStringLiteral("zxUtils.startService('worker')")), QVariant(true));
  EXPECT_EQ(eval(context, running), QVariant(true));
  // Stopping the worker changes the running answer only; its autostart setting stays on.
  context.evalScript(
      QStringLiteral("zxUtils.serviceAutostart('worker', True)\n"
                     "zxUtils.stopService_OSX('worker', 'com.ebz.worker')"));
  EXPECT_EQ(eval(context, QStringLiteral("zxUtils.isServiceAutostart('worker')")), QVariant(true));
  EXPECT_EQ(eval(context, running), QVariant(false));
  // Questions are recorded as well as changes, so the three running checks appear between the
  // others.
  EXPECT_EQ(eval(context, QStringLiteral("[c[0] for c in zxUtils.calls]")),
            (QVariantList{"os_system_io", "startService", "os_system_io", "serviceAutostart",
                          "stopService_OSX", "isServiceAutostart", "os_system_io"}));
}

}  // namespace
