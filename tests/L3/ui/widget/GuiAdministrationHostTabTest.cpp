// The administration panel's "This Host" tab: its form, the exact programs behind each button,
// box and radio for both control back ends, the state shown at once and 5 and 10 s later,
// failures shown with the state unknown, the configuration tables against the simulated farm
// (two-minute rule, first selected worker, down workers, overtaken reads) and the log tails.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <map>

#include "FakePrompter.h"
#include "FixedClock.h"
#include "KilnFarmTest.h"
#include "RecordingProcessRunner.h"
#include "ScopedConfigValue.h"
#include "XvfbScreen.h"
#include "ZxConfig.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "platform/ServiceControl.h"
#include "ui/widget/AdministrationWidget.h"
#include "ui/widget/BookmarkText.h"
#include "util/Clock.h"
#include "zxquery.h"

namespace {

using kilntest::RecordingProcessRunner;
using kilntest::ScopedConfigValue;
using platform::ProcessResult;
using ui::widget::AdministrationWidget;
namespace c = config::constants;

// A null value() is replaced by an empty literal, so fromUtf8 gets a valid pointer even for an
// unset string. The length is passed along rather than found by scanning for a terminator.
QString fromZx(const ZxString& s) {
  return QString::fromUtf8(s.value() ? s.value() : "", s.length());
}

// A cell without an item gives an empty string instead of being skipped, so an index in the
// returned list is also the row number. cell() relies on that.
QStringList column(const QTableWidget* table, int col) {
  QStringList cells;
  for (int r = 0; r < table->rowCount(); ++r)
    cells << (table->item(r, col) ? table->item(r, col)->text() : QString());
  return cells;
}

QString cell(const QTableWidget* table, const QString& name) {
  const QStringList names = column(table, 0);
  const int row = names.indexOf(name);
  return row < 0 ? QStringLiteral("<none>") : table->item(row, 1)->text();
}

class GuiAdministrationHostTab : public kilntest::FarmTest {
 protected:
  void SetUp() override {
    FarmTest::SetUp();
    // Start-up names the default log folder; here an empty one of the test's own.
    ASSERT_TRUE(logDir.isValid());
    config::InternalConfigManager::setConfig(c::configInternalKilnDefaultLogPath, logDir.path());
    // The arguments are joined with spaces and compared with the prepared prefixes from the front.
    // Without a match, "show" reports a loaded unit and everything else exits with 0, so by
    // default both services count as installed, running and enabled. Tests that expect "stop" or
    // "disable" build on this.
    runner->answer([this](const RecordingProcessRunner::Call& call) {
      // The lock is held for the whole search because a test may add answers while a program is
      // being asked for on another thread.
      QMutexLocker lock(&answersMutex);
      const QString line = call.arguments.join(' ');
      for (const auto& [prefix, result] : answers)
        if (line.startsWith(prefix)) return result;
      if (line.startsWith("show")) return RecordingProcessRunner::exited(0, "loaded\n");
      return RecordingProcessRunner::exited(0);
    });
  }

  // Reads still under way use this fixture's seams and farm.
  void TearDown() override {
    // The order matters: first the pool threads finish, then the results they queued are
    // delivered, and only then does the farm go. A read that ran on past this point would use the
    // farm or the lambdas below, which capture this fixture, after they are gone.
    QThreadPool::globalInstance()->waitForDone(60000);
    QCoreApplication::processEvents();
    FarmTest::TearDown();
  }

  // Answers for argument lines beginning so; the first that matches holds.
  void answer(const QString& prefix, const ProcessResult& result) {
    QMutexLocker lock(&answersMutex);
    // New answers go in front, so a later call overrides an earlier one with the same prefix:
    // "is-active" with 3 and then "is-active" with 0 yields 0. An empty prefix matches every line
    // and so hides all the answers given before it.
    answers.insert(answers.begin(), {prefix, result});
  }

  // Builds a panel for one control back end and replaces its outside connections. The setting has
  // to be in place before construction, because the panel asks about installed units in its
  // constructor. The seams are set afterwards, so a test must not check the group or request a
  // read before this returns. The seams capture the fixture, which must outlive the panel.
  std::unique_ptr<AdministrationWidget> makePanel(const QString& kind = "systemd") {
    kind_.reset();  // puts the first value back before the next is set
    // Assignment alone would build the new value before destroying the old one, and the old one's
    // restore would then overwrite the new kind.
    kind_ = std::make_unique<ScopedConfigValue>(c::configKilnServiceControl, kind);
    auto panel = std::make_unique<AdministrationWidget>();
    AdministrationWidget::HostSeams& seams = panel->hostSeams();
    // Delayed work is only noted down with its delay. Nothing here starts a timer, so a test
    // decides when, and whether, the 100 ms, 5 s or 10 s step happens.
    seams.later = [this](int ms, std::function<void()> run) {
      scheduled.push_back({ms, std::move(run)});
    };
    // The selection is read at each call, so a test can change it after the panel is built.
    seams.selectedWorkerNames = [this] { return selection; };
    // Workers are reached at their loopback addresses rather than by name.
    seams.workerConfig = [this](const QString& worker, ZxConfig& config) {
      // Counted before the gate, so a test can see that a read has begun while it is still held
      // up.
      workerReads.fetch_add(1);
      // Only the gated worker waits; reads for other workers pass even when a gate exists.
      if (gate && worker == gatedWorker) gate->acquire();
      for (int i = 0; i < farm->workerCount(); ++i)
        if (fromZx(farm->workerName(i)) == worker)
          return bool(zxworkerconfig(farm->workerAddress(i).stringvalue(), config));
      // A name the simulated farm does not know counts as a failed read.
      return false;
    };
    seams.supervisorConfig = [this](ZxConfig& config) {
      supervisorReads.fetch_add(1);
      return bool(zxsupervisorconfig(config));
    };
    seams.localConfig = [this](ZxConfig& config) {
      // Without a file named by the test, the configuration is left as it was handed in.
      if (!localConfigFile.isEmpty()) config.load(ZxString(localConfigFile.toUtf8().constData()));
    };
    return panel;
  }

  // The actions run so far: every program run but the state questions.
  QStringList actions() const {
    // Both back ends are filtered: systemd questions begin with "is-" or "show", while script
    // questions end in " status" or " is-enabled". So "is-active kiln-worker.service" is dropped,
    // and "worker disable" stays. The order of the runs is kept, which lets tests compare whole
    // lists.
    QStringList lines;
    for (const QString& line : runner->argumentLines())
      if (!line.startsWith("is-") && !line.startsWith("show") && !line.endsWith(" status") &&
          !line.endsWith(" is-enabled"))
        lines << line;
    return lines;
  }

  // A service group is disabled while its command is under way, and the wait keeps the event loop
  // running so that the result can arrive. It returns at once if the group is already enabled, so
  // it does not prove that an action took place; tests pair it with a check of actions() or of the
  // prompter. The surrounding Administration group must be checked, or the service group never
  // counts as enabled.
  static bool waitIdle(const QGroupBox* group) {
    return QTest::qWaitFor([group] { return group->isEnabled(); }, 30000);
  }

  void runScheduled() {
    auto due = std::move(scheduled);
    scheduled.clear();
    for (auto& [ms, run] : due) run();
  }

  QTemporaryDir logDir;
  // Declared before runner, which is initialised from it.
  kilntest::ScopedRecordingRunner recording;
  std::shared_ptr<RecordingProcessRunner> runner = recording.runner;
  // Guards answers, which the test fills and the runner's callback reads.
  QMutex answersMutex;
  std::vector<std::pair<QString, ProcessResult>> answers;
  ScopedConfigValue systemctl{c::configKilnSystemctlPath, "/bin/true"};
  ScopedConfigValue script{c::configKilnServiceScript, "/bin/true"};
  // Null until makePanel() runs, then replaced with each new panel.
  std::unique_ptr<ScopedConfigValue> kind_;
  // Delay in milliseconds and the work to do, in the order the panel asked for them.
  std::vector<std::pair<int, std::function<void()>>> scheduled;
  QStringList selection;
  QString localConfigFile;
  // Atomic because the reads are counted on whichever thread performs them and checked from the
  // test.
  std::atomic<int> workerReads{0};
  std::atomic<int> supervisorReads{0};
  // While null, no read is held up.
  std::unique_ptr<QSemaphore> gate;
  QString gatedWorker;
  FakePrompter prompter;
  // Declared after prompter, so it is destroyed first and never refers to a prompter that is gone.
  ui::dialog::ScopedPrompter scopedPrompter{prompter};
};

TEST_F(GuiAdministrationHostTab, FormStartsUncheckedWithItsContentsDisabled) {
  auto panel = makePanel();
  const auto& f = panel->form();
  EXPECT_EQ(f.administationGroup->title(), "Administration");
  EXPECT_TRUE(f.administationGroup->isCheckable());
  EXPECT_FALSE(f.administationGroup->isChecked());
  EXPECT_FALSE(f.tabWidget->isEnabled());
  EXPECT_EQ(f.tabWidget->tabText(0), "Supervisor");
  EXPECT_EQ(f.tabWidget->widget(0)->objectName(), "supervisorTab");
  EXPECT_EQ(f.tabWidget->tabText(1), "Worker");
  EXPECT_EQ(f.tabWidget->widget(1)->objectName(), "workerTab");
  // These are the form's own texts before any state has been asked for, which is why one service
  // offers "Stop" and the other "Start".
  const std::map<QString, QString> texts = {
      {"localSupervisorServiceGroup", "Local Supervisor Service"},
      {"startStopSupervisorServiceButton", "Stop"},
      {"restartSupervisorServiceButton", "Restart"},
      {"startSupervisorOnBootCheck", "Start on machine boot"},
      {"supervisorDetailsLabel", "Configuration"},
      {"supervisorLogLabel", "Supervisor Log (Local Machine)"},
      {"localWorkerServiceGroup", "Local Worker Process"},
      {"startStopWorkerServiceButton", "Start"},
      {"restartWorkerServiceButton", "Restart"},
      {"label", "Run worker as  "},
      {"runWorkerAsDesktopUserRadio", "Desktop User"},
      {"runWorkerAsServiceRadio", "Service"},
      {"startWorkerOnBootCheck", "Start on machine boot"},
      {"workerDetailsLabel", "Configuration"},
      {"workerLogLabel", "Worker Log (Local Machine)"}};
  // Each name is looked up as a plain QObject, since group boxes, buttons and labels have no
  // common text accessor; the casts below pick the right one. A child of some other kind would
  // leave shown empty and fail the comparison.
  for (const auto& [name, text] : texts) {
    QObject* child = f.thisHostTab->findChild<QObject*>(name);
    ASSERT_NE(child, nullptr) << name.toStdString();
    QString shown;
    if (auto* group = qobject_cast<QGroupBox*>(child)) shown = group->title();
    if (auto* button = qobject_cast<QAbstractButton*>(child)) shown = button->text();
    if (auto* label = qobject_cast<QLabel*>(child)) shown = label->text();
    EXPECT_EQ(shown, text) << name.toStdString();
  }
  EXPECT_FALSE(f.localWorkerServiceGroup->isCheckable());
  EXPECT_TRUE(f.startSupervisorOnBootCheck->isChecked());
  EXPECT_EQ(f.supervisorLine->frameShape(), QFrame::HLine);
  EXPECT_EQ(f.workerLine->frameShadow(), QFrame::Sunken);
  EXPECT_EQ(f.splitter->handleWidth(), 10);
  EXPECT_FALSE(f.splitter->childrenCollapsible());
  for (const QTableWidget* table : {f.supervisorDetailsTable, f.workerDetailsTable}) {
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(table->showGrid());
    EXPECT_FALSE(table->wordWrap());
    EXPECT_FALSE(table->horizontalHeader()->isVisible());
    EXPECT_TRUE(table->horizontalHeader()->stretchLastSection());
  }
  for (const ui::widget::BookmarkText* pane :
       {f.supervisorLogBookmarkText, f.workerLogBookmarkText}) {
    EXPECT_EQ(pane->minimumWidth(), 200);
    // Asserted rather than expected, because first() on an empty list is not allowed.
    ASSERT_EQ(pane->regexes().size(), 1);
    EXPECT_EQ(pane->regexes().first().pattern(), "ERROR");
  }
  // The full list is compared, so this also shows that no running or boot state is asked for
  // before the group is checked.
  EXPECT_EQ(runner->argumentLines(),
            QStringList({"show --property=LoadState --value kiln-supervisor.service",
                         "show --property=LoadState --value kiln-worker.service"}))
      << "installation is read once, at construction";
}

TEST_F(GuiAdministrationHostTab, ServiceNotInstalledOrNotControlledHasItsGroupDisabled) {
  // Set before the panel is built, because the answer is read during construction.
  answer("show --property=LoadState --value kiln-worker",
         RecordingProcessRunner::exited(0, "not-found"));
  auto panel = makePanel();
  // Children of an unchecked group are always disabled, so without this the checks for a disabled
  // service group would prove nothing.
  panel->form().administationGroup->setChecked(true);
  EXPECT_TRUE(panel->form().localSupervisorServiceGroup->isEnabled());
  EXPECT_FALSE(panel->form().localWorkerServiceGroup->isEnabled());

  runner->clear();
  for (const char* kind : {"none", "initd"}) {
    auto none = makePanel(kind);
    none->form().administationGroup->setChecked(true);
    EXPECT_FALSE(none->form().localSupervisorServiceGroup->isEnabled()) << kind;
    EXPECT_FALSE(none->form().localWorkerServiceGroup->isEnabled()) << kind;
  }
  // The name holds a separator and a second command. It has to be refused before it reaches any
  // argument list, the installation question included.
  ScopedConfigValue unit(c::configKilnSupervisorUnit, "x.service; touch p");
  auto refused = makePanel();
  refused->form().administationGroup->setChecked(true);
  EXPECT_FALSE(refused->form().localSupervisorServiceGroup->isEnabled());
  EXPECT_TRUE(
      refused->form().localSupervisorServiceGroup->toolTip().startsWith("Refused unit name"));
  // Called directly because the disabled group would swallow clicks; the methods themselves must
  // decline to act.
  refused->startStopSupervisorService();
  refused->restartSupervisorService();
  for (const QString& line : runner->argumentLines())
    EXPECT_FALSE(line.contains("x.service")) << line.toStdString();
  EXPECT_FALSE(actions().contains("restart x.service; touch p"));
}

// Each control runs exactly these programs, then shows the state at once and, for start, stop
// and restart, again after 5 and 10 s.
TEST_F(GuiAdministrationHostTab, ControlsRunTheExactArgumentLists) {
  // systemd and scripts hold the expected argument lines for each back end, in order. recheck
  // tells whether the state must be read again after 5 and 10 s.
  struct Step {
    const char* what;
    std::function<void(AdministrationWidget&)> act;
    QStringList systemd, scripts;
    bool recheck;
  };
  // Turns a function that picks a button into an action on the panel. The lambdas passed in
  // capture nothing, so they convert to a function pointer, and they name QAbstractButton* as
  // their return type because a deduced subclass pointer would not match the parameter.
  const auto click = [](QAbstractButton* (*pick)(const AdministrationWidget&)) {
    return [pick](AdministrationWidget& panel) { pick(panel)->click(); };
  };
  // The expected verbs follow from the default answers: a running service is stopped and an
  // enabled one is disabled. Switching the worker to the desktop user takes two commands, the
  // system one first, and the list comparison checks that order.
  const std::vector<Step> steps = {
      {"stop the running supervisor",
       click([](const AdministrationWidget& p) -> QAbstractButton* {
         return p.form().startStopSupervisorServiceButton;
       }),
       {"stop kiln-supervisor.service"},
       {"supervisor stop"},
       true},
      {"restart the worker",
       click([](const AdministrationWidget& p) -> QAbstractButton* {
         return p.form().restartWorkerServiceButton;
       }),
       {"restart kiln-worker.service"},
       {"worker restart"},
       true},
      {"boot box of the supervisor, reported on",
       click([](const AdministrationWidget& p) -> QAbstractButton* {
         return p.form().startSupervisorOnBootCheck;
       }),
       {"disable kiln-supervisor.service"},
       {"supervisor disable"},
       false},
      {"run the worker as the desktop user",
       click([](const AdministrationWidget& p) -> QAbstractButton* {
         return p.form().runWorkerAsDesktopUserRadio;
       }),
       {"disable kiln-worker.service", "--user enable kiln-worker.service"},
       {"worker disable", "worker enable-user"},
       false},
  };
  for (const char* kind : {"systemd", "scripts"}) {
    const bool systemd = QLatin1String(kind) == "systemd";
    for (const Step& step : steps) {
      runner->clear();
      scheduled.clear();
      auto panel = makePanel(kind);
      panel->show();
      panel->form().tabWidget_2->setCurrentIndex(1);
      // click() does nothing on a disabled button, so the group has to be checked before the step
      // acts.
      panel->form().administationGroup->setChecked(true);
      // The tab is derived from the description: "restart the worker" contains "worker" and gives
      // tab 1, "stop the running supervisor" gives tab 0. A new step needs the word in its text to
      // land on the worker tab.
      panel->form().tabWidget->setCurrentIndex(QString(step.what).contains("worker") ? 1 : 0);
      // Drops the questions asked during construction and on checking the group, leaving what the
      // step itself causes.
      runner->clear();
      step.act(*panel);
      // The boot box waits 100 ms before it reads what it flips.
      for (auto& [ms, run] : std::exchange(scheduled, {}))
        if (ms == 100) run();
      ASSERT_TRUE(waitIdle(panel->form().localSupervisorServiceGroup));
      ASSERT_TRUE(waitIdle(panel->form().localWorkerServiceGroup));
      ASSERT_TRUE(QTest::qWaitFor([&] { return !actions().isEmpty(); }, 30000)) << step.what;
      // Polled until equal, since a step with two commands may show just the first for a moment.
      EXPECT_TRUE(QTest::qWaitFor(
          [&] { return actions() == (systemd ? step.systemd : step.scripts); }, 30000))
          << kind << ": " << step.what << " ran " << actions().join(" | ").toStdString();
      std::vector<int> later;
      for (const auto& s : scheduled) later.push_back(s.first);
      EXPECT_EQ(later, step.recheck ? std::vector<int>({5000, 10000}) : std::vector<int>())
          << kind << ": " << step.what;
      panel->hide();
    }
  }
}

TEST_F(GuiAdministrationHostTab, StartOrStopFollowsTheStateShownAndIsShownAgainLater) {
  // systemctl is-active exits with 3 for a unit that is not running.
  answer("is-active", RecordingProcessRunner::exited(3));
  auto panel = makePanel();
  const auto& f = panel->form();
  f.administationGroup->setChecked(true);
  EXPECT_EQ(f.startStopSupervisorServiceButton->text(), "Start");
  EXPECT_EQ(panel->supervisorRunningShown(), false);
  // A translation of "Start" that reads otherwise still starts a stopped service.
  f.startStopSupervisorServiceButton->setText("Demarrer");
  runner->clear();
  answer("start", RecordingProcessRunner::exited(0));
  // Goes in front of the 3 above, so the state read after the start command finds the service
  // running.
  answer("is-active", RecordingProcessRunner::exited(0));
  panel->startStopSupervisorService();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return actions() == QStringList{"start kiln-supervisor.service"}; }, 30000));
  ASSERT_TRUE(waitIdle(f.localSupervisorServiceGroup));
  EXPECT_EQ(f.startStopSupervisorServiceButton->text(), "Stop") << "shown at once";
  // Asserted, because both entries are indexed below.
  ASSERT_EQ(scheduled.size(), 2u);
  answer("is-active", RecordingProcessRunner::exited(3));  // it died again meanwhile
  // Runs the recheck by hand. The button is compared straight afterwards without waiting, so this
  // read has to finish within the call.
  scheduled[0].second();
  EXPECT_EQ(f.startStopSupervisorServiceButton->text(), "Start") << "after 5 s";
  answer("is-active", RecordingProcessRunner::exited(0));
  scheduled[1].second();
  EXPECT_EQ(f.startStopSupervisorServiceButton->text(), "Stop") << "after 10 s";

  // The boot box flips what the daemon reports, whatever the box shows.
  answer("is-enabled", RecordingProcessRunner::exited(1));
  panel->updateSupervisorState();
  EXPECT_FALSE(f.startSupervisorOnBootCheck->isChecked());
  runner->clear();
  scheduled.clear();
  answer("is-enabled", RecordingProcessRunner::exited(0));  // turned on elsewhere
  // The argument claims that the box is now checked, which on its own would suggest "enable". The
  // reported state is enabled, so the expected command is "disable".
  panel->toggleSupervisorAutoStart(Qt::Checked);
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(scheduled[0].first, 100);
  scheduled[0].second();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return actions() == QStringList{"disable kiln-supervisor.service"}; }, 30000));
  ASSERT_TRUE(waitIdle(f.localSupervisorServiceGroup));
  // The prepared answer still says enabled after the disable command, so the box must return to
  // checked instead of showing what was requested.
  EXPECT_TRUE(f.startSupervisorOnBootCheck->isChecked()) << "the box shows the reported state";
}

TEST_F(GuiAdministrationHostTab, RefusalIsShownAndTheStateBecomesUnknown) {
  auto panel = makePanel();
  const auto& f = panel->form();
  f.administationGroup->setChecked(true);
  EXPECT_EQ(panel->workerRunningShown(), true);
  // The empty prefix makes the command and the state questions that follow it fail alike, even
  // those with default answers.
  answer("", RecordingProcessRunner::exited(1, "", "Access denied\n"));
  panel->startStopWorkerService();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.asked.isEmpty(); }, 30000));
  ASSERT_TRUE(waitIdle(f.localWorkerServiceGroup));
  // One entry only: the failed state questions after the command must not open warnings of their
  // own. The trailing line break of the message is gone.
  EXPECT_EQ(prompter.asked, QStringList({"warning|Local Worker Process|Access denied"}));
  // No value means unknown, which is different from false for a stopped service.
  EXPECT_EQ(panel->workerRunningShown(), std::nullopt);
  EXPECT_FALSE(f.startStopWorkerServiceButton->isEnabled()) << "nothing to act on";
  EXPECT_EQ(f.startStopWorkerServiceButton->toolTip(), "Access denied");
  EXPECT_EQ(f.startWorkerOnBootCheck->checkState(), Qt::PartiallyChecked);
  EXPECT_FALSE(f.runWorkerAsServiceRadio->isChecked());
  EXPECT_FALSE(f.runWorkerAsDesktopUserRadio->isChecked());
  // Restarting does not depend on whether the service is running, so it stays available.
  EXPECT_TRUE(f.restartWorkerServiceButton->isEnabled());
  runner->clear();
  // The button is disabled by now, so the method is called directly to show that it holds back
  // too.
  panel->startStopWorkerService();
  EXPECT_TRUE(actions().isEmpty()) << "an unknown state neither starts nor stops";
}

// ---- configuration tables against the farm --------------------------------------------------

TEST_F(GuiAdministrationHostTab, SupervisorConfigurationReadOnceInTwoMinutesAndSorted) {
  // The clock stands still, so both rounds fall within the two minutes however slowly the farm
  // answers.
  kilntest::FixedClock clock(QDateTime::currentDateTime());
  auto panel = makePanel();
  QTableWidget* table = panel->form().supervisorDetailsTable;
  for (int round = 0; round < 2; ++round) {
    panel->form().administationGroup->setChecked(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->rowCount() > 30; }, 30000)) << round;
    const QStringList names = column(table, 0);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(cell(table, "supervisor_p_agenda_max"), "0");
    panel->form().administationGroup->setChecked(false);
    // Emptied by hand, so that more than 30 rows in the next round can only come from a new fill,
    // not from rows left behind.
    table->setRowCount(0);
  }
  EXPECT_EQ(supervisorReads.load(), 1);
  // One second past the limit of 120. It is counted from the real time now, which is not earlier
  // than the fixed time, so the kept copy has certainly expired.
  util::Clock::fix(QDateTime::currentDateTime().addSecs(121));
  panel->form().administationGroup->setChecked(true);
  // Both conditions are needed: the counter rises before the read is finished, and the table was
  // emptied at the end of the last round.
  ASSERT_TRUE(QTest::qWaitFor([&] { return supervisorReads.load() == 2 && table->rowCount() > 30; },
                              30000));
}

TEST_F(GuiAdministrationHostTab, WorkerTableShowsTheFirstSelectedOrThisHost) {
  // Gives the farm a worker named like this machine, so that the fallback for an empty selection
  // has something to find. The farm takes the option up at the restart, before the panel exists.
  options.localWorker = fromZx(ZxConfig().host()).toStdString();
  restart();
  auto panel = makePanel();
  QTableWidget* table = panel->form().workerDetailsTable;
  // Deliberately not in alphabetical order: the first entry of the selection counts, so sim-w03
  // must be shown and not sim-w01.
  selection = {"sim-w03", "sim-w01"};
  panel->form().administationGroup->setChecked(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return cell(table, "worker_hostname") == "sim-w03"; }, 30000));
  EXPECT_EQ(panel->form().workerDetailsLabel->text(), "Worker configuration: sim-w03");
  QStringList names = column(table, 0), sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(names, sorted);
  EXPECT_GT(names.size(), 30);

  selection.clear();
  panel->workerSelectionChanged();
  const QString here = QString::fromStdString(options.localWorker);
  ASSERT_TRUE(QTest::qWaitFor([&] { return cell(table, "worker_hostname") == here; }, 30000));
  EXPECT_EQ(panel->form().workerDetailsLabel->text(), "Worker configuration: " + here);
  const int reads = workerReads.load();
  panel->workerSelectionChanged();
  QCoreApplication::processEvents();
  EXPECT_EQ(workerReads.load(), reads) << "the same worker within two minutes is not asked again";
}

TEST_F(GuiAdministrationHostTab, DownWorkerClearsTheTableAndIsNotAsked) {
  auto panel = makePanel();
  QTableWidget* table = panel->form().workerDetailsTable;
  selection = {"sim-w01"};
  panel->form().administationGroup->setChecked(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return cell(table, "worker_hostname") == "sim-w01"; }, 30000));
  ASSERT_TRUE(order(1031, "name", "sim-w02"));
  // Taken after sim-w01 has been read, so any increase from here on would be caused by sim-w02.
  const int reads = workerReads.load();
  selection = {"sim-w02"};
  panel->workerSelectionChanged();
  // The table held the rows of sim-w01, so zero rows shows that it was cleared and not merely
  // never filled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return table->rowCount() == 0; }, 30000));
  EXPECT_EQ(panel->form().workerDetailsLabel->text(),
            "Worker configuration: sim-w02 (not available)");
  EXPECT_EQ(workerReads.load(), reads) << "a worker that is not active is not asked";
}

TEST_F(GuiAdministrationHostTab, OvertakenSlowReadIsDropped) {
  // Starts with no permits, so the gated read blocks until release().
  gate = std::make_unique<QSemaphore>();
  gatedWorker = "sim-w01";
  auto panel = makePanel();
  QTableWidget* table = panel->form().workerDetailsTable;
  selection = {"sim-w01"};
  panel->updateWorkerConfig();
  // Makes sure the first read has really started before the selection changes; otherwise nothing
  // would be overtaken.
  ASSERT_TRUE(QTest::qWaitFor([&] { return workerReads.load() == 1; }, 30000));
  selection = {"sim-w02"};
  panel->updateWorkerConfig();
  // Released only after the second request, so the first result always arrives for a worker that
  // is no longer wanted. Without the release the blocked thread would also hold up TearDown().
  gate->release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return cell(table, "worker_hostname") == "sim-w02"; }, 30000));
  // Leaves time for a late first result to arrive and wrongly replace the table.
  QTest::qWait(50);
  EXPECT_EQ(cell(table, "worker_hostname"), "sim-w02") << "the second worker stays";
  EXPECT_EQ(panel->lastWorkerName(), "sim-w02");
  EXPECT_EQ(panel->form().workerDetailsLabel->text(), "Worker configuration: sim-w02");
}

// ---- logs -------------------------------------------------------------------------------------

class GuiAdministrationHostLogs : public GuiAdministrationHostTab {
 protected:
  // Writes prefix plus number, counted from 1, with line breaks only between lines. The last line
  // has none, so a count of 3 gives exactly three lines and no empty fourth.
  void writeLines(const QString& name, int count, const char* prefix) {
    QFile file(logDir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 1; i <= count; ++i) {
      if (i > 1) file.write("\n");
      file.write(prefix + QByteArray::number(i));
    }
  }
  // Splitting an empty text still yields one empty entry, so wait for the pane to fill before
  // counting lines.
  static QStringList shownLines(const ui::widget::BookmarkText* pane) {
    return pane->textPane()->toPlainText().split('\n');
  }
};

TEST_F(GuiAdministrationHostLogs, LastLinesNumberedFromTheirOffset) {
  writeLines("supelog", 1000, "supervisor ");
  writeLines("workerlog", 10, "worker ");
  for (const auto& [n, first, count] :
       {std::tuple{250, "751:  supervisor 751", 250}, std::tuple{0, "1:  supervisor 1", 1000},
        std::tuple{-1, "1:  supervisor 1", 1000}}) {
    ScopedConfigValue lastLines(c::configUIShowLastNLogLines, n);
    auto panel = makePanel();
    ui::widget::BookmarkText* pane = panel->form().supervisorLogBookmarkText;
    panel->updateSupervisorLog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->textPane()->toPlainText().isEmpty(); }, 30000));
    const QStringList lines = shownLines(pane);
    EXPECT_EQ(lines.size(), count) << n;
    EXPECT_EQ(lines.first().trimmed(), first) << n;  // numbers are padded to one width
    // Compared untrimmed, because 1000 is the widest number and gets no padding.
    EXPECT_EQ(lines.last(), "1000:  supervisor 1000") << n;
    EXPECT_EQ(panel->form().supervisorLogLabel->text(),
              "Supervisor log: " + fromZx(ZxConfig().host()));
  }
}

TEST_F(GuiAdministrationHostLogs, LocalConfigurationNamesTheLogAndAMissingOneDisablesThePane) {
  // A log under the default name exists as well, with other text, so reading the wrong file would
  // show up in the comparison.
  writeLines("supelog", 3, "default ");
  writeLines("elsewhere.log", 3, "configured ");
  QFile local(logDir.filePath("zx.conf"));
  ASSERT_TRUE(local.open(QIODevice::WriteOnly));
  local.write(("supervisor_logfile = " + logDir.filePath("elsewhere.log") + "\n").toUtf8());
  // Closed before the panel reads it, so the buffered line is really in the file.
  local.close();
  localConfigFile = local.fileName();
  auto panel = makePanel();
  ui::widget::BookmarkText* pane = panel->form().supervisorLogBookmarkText;
  panel->updateSupervisorLog();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->textPane()->toPlainText().isEmpty(); }, 30000));
  EXPECT_EQ(shownLines(pane),
            QStringList({"1:  configured 1", "2:  configured 2", "3:  configured 3"}));

  ui::widget::BookmarkText* workerPane = panel->form().workerLogBookmarkText;
  panel->updateWorkerLog();  // no workerlog in the folder
  ASSERT_TRUE(QTest::qWaitFor([&] { return !workerPane->textPane()->isEnabled(); }, 30000));
  EXPECT_EQ(panel->form().workerLogLabel->text(), "Worker Log (Local Machine)");
}

// Under Xvfb; KILN_HOST_TAB_SCREENSHOT names a file to keep the pictures in (tab number added).
TEST_F(GuiAdministrationHostLogs, ScreenShowsBothServiceTabs) {
  // The second argument repeats the suite and test name and has to be changed along with them.
  KILN_ON_XVFB_SCREEN("KILN_HOST_TAB_SCREEN",
                      "GuiAdministrationHostLogs.ScreenShowsBothServiceTabs");
  // These lines contain ERROR, the pattern of the panes' bookmark expression; the worker's lines
  // do not, so the pictures show a log with matches and one without.
  writeLines("supelog", 400, "supervisor: ERROR line ");
  writeLines("workerlog", 400, "worker: render frame ");
  selection = {"sim-w01"};
  auto panel = makePanel();
  panel->form().tabWidget_2->setCurrentIndex(1);
  panel->resize(1000, 880);
  panel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
  panel->form().administationGroup->setChecked(true);
  // The tables and the log are filled independently of each other, so all of them are awaited
  // before a picture is taken.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return panel->form().supervisorDetailsTable->rowCount() > 30 &&
               panel->form().workerDetailsTable->rowCount() > 30 &&
               !panel->form().workerLogBookmarkText->textPane()->toPlainText().isEmpty();
      },
      30000));
  const QString keep = qEnvironmentVariable("KILN_HOST_TAB_SCREENSHOT");
  for (int tab : {0, 1}) {
    panel->form().tabWidget->setCurrentIndex(tab);
    // Lets the newly chosen tab be laid out and painted before sizes are compared and the picture
    // is taken.
    QTest::qWait(200);
    EXPECT_EQ(panel->form().startStopSupervisorServiceButton->size(),
              panel->form().restartSupervisorServiceButton->size());
    // With "shots/host" as the value, the two pictures go to "shots/host0.png" and
    // "shots/host1.png". The name travels in a second variable, so the one given from outside
    // stays unchanged for the next tab.
    if (!keep.isEmpty())
      qputenv("KILN_HOST_TAB_SCREENSHOT_N", (keep + QString::number(tab) + ".png").toUtf8());
    kilntest::checkedScreenImage(*panel, "KILN_HOST_TAB_SCREENSHOT_N");
  }
}

}  // namespace
