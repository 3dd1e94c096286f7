// The ping dialogs against the simulated farm and against a worker stand-in: the table of
// worker pings as its rows arrive, closing it during a run, and the supervisor and local-worker
// dialogs with their own request time-out.

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "FarmHosts.h"
#include "KilnFarmTest.h"
#include "NssWrapperChild.h"
#include "ZxClientTestEnv.h"
#include "ZxIntro.h"
#include "ZxSupervisorStandIn.h"
#include "ui/dialog/PingResultDialog.h"
#include "ui/dialog/PingSupervisorDialog.h"
#include "ui/dialog/PingWorkerDialog.h"
#include "zxquery.h"
#include "zxsettings.h"

namespace ping_dialogs_test {

using ui::dialog::PingResultDialog;
using ui::dialog::PingSupervisorDialog;
using ui::dialog::PingWorkerDialog;
using zxtest::Answer;
using zxtest::SupervisorStandIn;

QStringList row(const QTableWidget* table, int r) {
  QStringList cells;
  // Needs an item in every cell, since item() returns null for a cell without one. The empty texts
  // expected by the tests are therefore items with no text.
  for (int c = 0; c < table->columnCount(); ++c) cells << table->item(r, c)->text();
  return cells;
}

// Shows the dialog and lets its run end (bounded: a hung run fails the test, not the suite).
void runToTheEnd(PingResultDialog& dialog) {
  dialog.show();
  // Waiting this way keeps the event loop running, so results can reach the table meanwhile. It
  // returns as soon as the run has ended; 60 seconds is just the limit.
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.runFinished(); }, 60000));
  QCoreApplication::processEvents();  // the last row's cells
}

// A gate the stand-in's answer waits at until the test opens it.
class Gate {
 public:
  // The gate stays open for good, so answers that arrive later pass without waiting.
  void open() {
    std::lock_guard<std::mutex> g(mutex_);
    open_ = true;
    cv_.notify_all();
  }
  void pass() {
    std::unique_lock<std::mutex> g(mutex_);
    // The condition covers a gate opened before anyone waits, as well as wake-ups without a
    // notification.
    cv_.wait(g, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

// ---- the worker table against the farm ------------------------------------------------------

class GuiPingFarm : public kilntest::FarmTest {};

TEST_F(GuiPingFarm, TableFormAndRowsBeforeTheRun) {
  // Created but not shown: the rows already stand there with their host and a placeholder, and no
  // ping has started.
  PingResultDialog dialog({"sim-w01", "sim-w02"});
  EXPECT_EQ(dialog.objectName(), "PingResultDialog");
  EXPECT_EQ(dialog.windowTitle(), "Ping Workers");
  EXPECT_EQ(dialog.size(), QSize(754, 300));
  EXPECT_EQ(dialog.maximumHeight(), 800);
  QTableWidget* table = dialog.pingDataTable();
  EXPECT_EQ(table->objectName(), "pingDataTable");
  ASSERT_EQ(table->columnCount(), 7);
  QStringList headers;
  for (int c = 0; c < 7; ++c) headers << table->horizontalHeaderItem(c)->text();
  EXPECT_EQ(headers,
            QStringList({"Host", "Ping", "Kiln Version", "Build", "Platform", "IP", "MAC"}));
  EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(table->showGrid());
  EXPECT_FALSE(table->isSortingEnabled());
  EXPECT_FALSE(table->verticalHeader()->isVisible());
  EXPECT_EQ(table->verticalHeader()->defaultSectionSize(), 25);
  EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
  EXPECT_EQ(dialog.buttonBox()->standardButtons(), QDialogButtonBox::Close);
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(row(table, 1), QStringList({"sim-w02", "Pinging...", "", "", "", "", ""}));
  EXPECT_FALSE(dialog.runFinished()) << "no ping before it is shown";
}

TEST_F(GuiPingFarm, RowsOfAnsweringShutDownAndUnknownWorkers) {
  if (!kilntest::underNssWrapper()) return kilntest::expectPassesUnderNssWrapper();
  std::string error;
  ASSERT_TRUE(farmsim::writeHostsFile(*farm, kilntest::nssHostsFile().toStdString(), error));
  // Comes before the dialog is shown, because the row for sim-w02 is expected to time out during
  // the run.
  ASSERT_TRUE(order(1031, "name", "sim-w02"));

  PingResultDialog dialog({"sim-w01", "sim-w02", "nosuch.invalid"});
  runToTheEnd(dialog);
  const QTableWidget* table = dialog.pingDataTable();
  const QStringList first = row(table, 0);
  // The time differs from run to run, so its form is checked and not its value: "3ms" matches,
  // "timeout" does not. The columns after it are compared exactly.
  EXPECT_TRUE(QRegularExpression("^\\d+ms$").match(first[1]).hasMatch()) << first[1].toStdString();
  EXPECT_EQ(first.mid(2), QStringList({"8.1-0", "100", "linux", "127.0.1.1",
                                       QString::fromUtf8(farm->workerMac(0).value().value())}));
  // A worker that does not answer and a name that cannot be resolved look the same in the table,
  // and neither keeps the following rows from being pinged.
  EXPECT_EQ(row(table, 1), QStringList({"sim-w02", "timeout", "", "", "", "", ""}));
  EXPECT_EQ(row(table, 2), QStringList({"nosuch.invalid", "timeout", "", "", "", "", ""}));
  dialog.close();
}

// ---- the worker table against a stand-in ----------------------------------------------------

class GuiPingStandIn : public zxtest::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    ASSERT_TRUE(worker.ok());
    zxseam::setPorts(0, 0, worker.port());
    zxsettimeout(5000);
  }
  void TearDown() override {
    worker.stop();
    zxsettimeout(0);
    ClientTest::TearDown();
  }
  static Answer intro(const char* text) {
    // Captures the pointer and not the characters, so the text must outlive the answer; the
    // callers pass literals. A new ZxIntro is built whenever the answer is produced.
    return Answer::reply(1, [text] { return new ZxIntro(text); });
  }

  SupervisorStandIn worker;
};

TEST_F(GuiPingStandIn, FiveWordsFillEveryColumnFewerAreInvalid) {
  ZxString probe;
  worker.on(400, intro("v b p"));
  // A direct ping shows what the dialog has to split: the three words of the reply follow two
  // others, hence the five words asserted below.
  ASSERT_TRUE(zxworkerping("127.0.0.1", probe));
  // The address and the reply's hardware address come first.
  const QStringList prefix = QString::fromUtf8(probe.value()).split(QRegularExpression("\\s+"));
  ASSERT_EQ(prefix.size(), 5) << probe.value();

  // Two words make four with the prefix, one too few, so the first row is invalid; three make five
  // and fill the second. The replies are handed out in order, so the rows must be pinged in order
  // too.
  worker.sequence(400, {intro("8.1-0 100"), intro("8.1-0 100 winnt")});
  PingResultDialog dialog({"127.0.0.1", "localhost"});
  runToTheEnd(dialog);
  const QTableWidget* table = dialog.pingDataTable();
  EXPECT_EQ(row(table, 0).mid(1), QStringList({"invalid", "", "", "", "", ""}));
  const QStringList full = row(table, 1);
  EXPECT_TRUE(full[1].endsWith("ms")) << full[1].toStdString();
  // The address and hardware address come first in the reply but last in the table, so the words
  // are reordered and not copied across.
  EXPECT_EQ(full.mid(2), QStringList({"8.1-0", "100", "winnt", "127.0.0.1", prefix[1]}));
  dialog.close();
}

TEST_F(GuiPingStandIn, ClosingDuringAPingReturnsAfterItAndPingsNoFurther) {
  Gate gate;
  worker.on(400, Answer::computed([&gate](const zxtest::Request&) {
              gate.pass();
              return intro("8.1-0 100 linux");
            }));
  PingResultDialog dialog(QList<QString>(10, "127.0.0.1"));
  dialog.show();
  // Makes sure that the first ping is under way and held at the gate; closing earlier could end
  // the run before any request was sent.
  ASSERT_TRUE(worker.waitFor(1));
  // The answer comes while the closing waits, from inside its event loop.
  QTimer::singleShot(0, &dialog, [&gate] { gate.open(); });
  // The zero timer can fire only while close() runs an event loop. If it blocked without one, the
  // gate would stay shut and the ping would not be answered by it.
  dialog.close();
  EXPECT_TRUE(dialog.runFinished()) << "closing returned only after the run";
  // Ten hosts were listed, but the run stops after the ping in progress: one request, one filled
  // row, and nine rows that keep their placeholder.
  EXPECT_EQ(worker.count(400, false), 1);
  QCoreApplication::processEvents();
  const QTableWidget* table = dialog.pingDataTable();
  EXPECT_EQ(row(table, 0)[4], "linux");
  for (int r = 1; r < 10; ++r) EXPECT_EQ(row(table, r)[1], "Pinging...") << r;
}

TEST_F(GuiPingStandIn, EmptyListEndsAtOnce) {
  // With no host there is no ping whose end could finish the run, so the finished state must be
  // reached without one; otherwise the helper would wait out its limit.
  PingResultDialog dialog({});
  runToTheEnd(dialog);
  dialog.close();
  EXPECT_EQ(dialog.pingDataTable()->rowCount(), 0);
  EXPECT_EQ(worker.count(400, false), 0);
}

TEST_F(GuiPingStandIn, DestroyedWhileShownWaitsForTheRun) {
  Gate gate;
  worker.on(400, Answer::computed([&gate](const zxtest::Request&) {
              gate.pass();
              return intro("8.1-0 100 linux");
            }));
  {
    // Held by pointer so that the test can choose the moment of destruction, while the ping is
    // still waiting.
    auto dialog = std::make_unique<PingResultDialog>(QList<QString>{"127.0.0.1"});
    dialog->show();
    ASSERT_TRUE(worker.waitFor(1));
    // Opened from another thread, since this one is busy in the destructor and a timer would
    // depend on events being handled there.
    std::thread opener([&gate] { gate.open(); });
    dialog.reset();
    // A std::thread that is still joinable when it is destroyed ends the program, so it is joined
    // before the block closes.
    opener.join();
  }
  EXPECT_EQ(worker.count(400, false), 1);
}

// ---- supervisor and local worker ------------------------------------------------------------

TEST_F(GuiPingFarm, SupervisorDialogShowsTheSupervisor) {
  PingSupervisorDialog dialog;
  EXPECT_EQ(dialog.objectName(), "PingSupervisorDialog");
  EXPECT_EQ(dialog.windowTitle(), "Kiln Supervisor");
  // The labels are already filled although the dialog has not been shown, so the ping happens
  // during construction. isHidden() is used because isVisible() would be false for any child of an
  // unshown dialog.
  EXPECT_TRUE(dialog.failureLabel()->isHidden());
  EXPECT_FALSE(dialog.detailsFrame()->isHidden());
  EXPECT_EQ(dialog.versionLabel()->text(), "8.1-0 (build 1)");
  EXPECT_EQ(dialog.platformLabel()->text(), "Linux");
  EXPECT_EQ(dialog.ipAddressLabel()->text(), "127.0.0.1");
  EXPECT_EQ(dialog.macAddressLabel()->text(), "02:5A:00:00:00:00");
  const auto* name = dialog.findChild<QLabel*>("label_7");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), "MAC Address");
  EXPECT_EQ(name->font().weight(), QFont::Bold);
  dialog.show();
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "fixed once shown";
  dialog.close();
}

TEST_F(GuiPingFarm, LocalWorkerDialogShowsTheWorkerOnThisMachine) {
  // The option is set before restart(), so that the farm comes up with this machine as a worker
  // before the dialog pings it.
  options.localWorker = "this-machine";
  restart();
  PingWorkerDialog dialog;
  EXPECT_EQ(dialog.objectName(), "PingWorkerDialog");
  EXPECT_EQ(dialog.windowTitle(), "Kiln Worker");
  EXPECT_TRUE(dialog.failureLabel()->isHidden());
  EXPECT_EQ(dialog.versionLabel()->text(), "8.1-0 (build 100)");
  EXPECT_EQ(dialog.platformLabel()->text(), "linux");
  EXPECT_NE(dialog.findChild<QLabel*>("label_2")->font().weight(), QFont::Bold);
}

TEST_F(GuiPingFarm, FailuresWithTheFarmStopped) {
  server->stop();
  // An unusual value, recognisable at the end: two failed pings must leave the process time-out as
  // it was.
  zxsettimeout(777);
  PingSupervisorDialog supervisor;
  EXPECT_FALSE(supervisor.failureLabel()->isHidden());
  EXPECT_EQ(supervisor.failureLabel()->text(), "Ping of supervisor failed.");
  EXPECT_TRUE(supervisor.detailsFrame()->isHidden());
  PingWorkerDialog worker;
  EXPECT_EQ(worker.failureLabel()->text(), "Ping of local worker failed.");
  EXPECT_TRUE(worker.detailsFrame()->isHidden());
  EXPECT_EQ(zxgettimeout(), 777);
}

TEST_F(GuiPingStandIn, DialogsUseTheirOwnTimeOutAndLeaveTheProcessOneAlone) {
  // A process-wide time-out far too short for the answer: only the dialogs' own one lets it in.
  zxsettimeout(1);
  std::vector<int> seenMeanwhile;
  std::mutex seen;
  const auto slowly = [&](const char* text) {
    return Answer::computed([&, text](const zxtest::Request&) {
      {
        // The answer is computed while the test waits inside a dialog, so access to the list is
        // guarded.
        std::lock_guard<std::mutex> g(seen);
        seenMeanwhile.push_back(zxgettimeout());
      }
      Answer a = intro(text);
      // 50 ms is far beyond the 1 ms allowed by the process, so a dialog relying on that setting
      // would show its failure label.
      a.delayMs = 50;
      return a;
    });
  };
  // The reply has ten words more than needed; version, build and platform are still taken from the
  // first three.
  worker.on(400, slowly("8.1-0 100 linux a b c d e f g h i j"));
  zxsetsupervisor("127.0.0.1");
  zxseam::setPorts(worker.port(), 0, worker.port());
  {
    PingSupervisorDialog supervisor;
    EXPECT_TRUE(supervisor.failureLabel()->isHidden());
    EXPECT_EQ(supervisor.versionLabel()->text(), "8.1-0 (build 100)");
    PingWorkerDialog local;
    EXPECT_EQ(local.platformLabel()->text(), "linux");
  }
  EXPECT_EQ(zxgettimeout(), 1);
  // One entry for each dialog, taken while its ping was under way. Setting the process time-out
  // and restoring it afterwards would pass the check above but fail here.
  EXPECT_EQ(seenMeanwhile, std::vector<int>({1, 1}));
  zxsetsupervisor(ZxString());

  // A short reply leaves the worker's labels empty; a short one for the supervisor keeps the
  // version pattern with nothing in it.
  worker.on(400, intro("8.1-0 100"));
  zxsettimeout(5000);
  PingWorkerDialog local;
  EXPECT_TRUE(local.failureLabel()->isHidden());
  EXPECT_EQ(local.versionLabel()->text(), "");
  EXPECT_EQ(local.platformLabel()->text(), "");
  zxsetsupervisor("127.0.0.1");
  PingSupervisorDialog supervisor;
  EXPECT_EQ(supervisor.versionLabel()->text(), " (build )");
  EXPECT_EQ(supervisor.platformLabel()->text(), "");
  // The supervisor name outlives the dialogs, so it is cleared again for whatever runs next in
  // this process.
  zxsetsupervisor(ZxString());
}

}  // namespace ping_dialogs_test
