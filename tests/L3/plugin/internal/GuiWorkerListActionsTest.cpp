// The worker, instance and running-instance actions that steer the main window: which job,
// instance or worker filter they set from the selection, their warnings, and when "Select
// worker" is enabled. The partial lock's text per worker, and its requests against the library's
// supervisor stand-in.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

#include "FakePrompter.h"
#include "JobActionFixtures.h"
#include "ModalAnswers.h"
#include "ScopedAdministrator.h"
#include "ScopedConfigValue.h"
#include "ZxApiTestEnv.h"
#include "ZxFilter.h"
#include "ZxOrder.h"
#include "ZxResult.h"
#include "config/Constants.h"
#include "model/InstanceItem.h"
#include "plugin/IPlugin.h"
#include "plugin/PluginManager.h"
#include "plugin/internal/InstanceListInternalPlugins.h"
#include "plugin/internal/WorkerListActions.h"
#include "plugin/internal/WorkerListInternalPlugins.h"
#include "plugin/internal/WorkerLockActions.h"
#include "type/KilnSubJob.h"
#include "type/KilnWorker.h"
#include "ui/dialog/PartialLockWorkerDialog.h"
#include "ui/dialog/PingResultDialog.h"
#include "ui/dialog/WindowsWatchdogLockWorkerDialog.h"

namespace worker_list_actions_test {

using plugin::PluginManager;
using Workers = QList<std::shared_ptr<type::KilnWorker>>;

std::shared_ptr<type::KilnWorker> workerRecord(const QString& name, const QString& running = {},
                                               int cores = 2, const QString& os = "linux") {
  auto w = std::make_shared<type::KilnWorker>();
  w->name = name;
  w->runningJobs = running;
  w->cores = cores;
  w->os = os;
  return w;
}

// Every built-in action of the worker, instance, running-instance and banned-host lists in a
// registry of their own, reaching the fake window as in the application.
struct RegisteredListActions {
  // The members below have their initial values before this body runs, so the administrator role
  // is already set and the window exists when the actions are registered.
  RegisteredListActions() {
    PluginManager::me()->setMainWindow(static_cast<ui::IMainWindow*>(&window));
    registry->setMainWindow(static_cast<ui::IMainWindow*>(&window));
    plugin::internal::addWorkerListInternalPlugins(*registry);
    plugin::internal::addInstanceListInternalPlugins(*registry);
    plugin::internal::addRunningInstanceListInternalPlugins(*registry);
    plugin::internal::addBannedHostListInternalPlugins(*registry);
    registry->init();
  }
  std::shared_ptr<plugin::IPlugin> plugin(const QString& context, const QString& name) {
    return registry->plugin("menu", context, name);
  }
  // The selection defaults to an invalid variant because the actions run without one take their
  // workers or instances from the window.
  void run(const QString& context, const QString& name, const QVariant& selection = {}) {
    plugin(context, name)->run(selection);
  }

  kilntest::ScopedAdministrator admin{true};
  kilntest::ActionWindow window;
  std::shared_ptr<PluginManager> registry = std::make_shared<PluginManager>();
  FakePrompter prompter;
  // Comes after prompter so that it is destroyed before the object it refers to.
  ui::dialog::ScopedPrompter scopedPrompter{prompter};
};

class GuiWorkerListActions : public testing::Test {
 protected:
  RegisteredListActions actions;
  // These two references are bound to parts of actions, so actions must stay declared before them.
  kilntest::ActionWindow& window = actions.window;
  FakePrompter& prompter = actions.prompter;
};

// ---- Filter Jobs ------------------------------------------------------------------------------

TEST(GuiWorkerRunningJobIds, EachInstanceCutBeforeItsLastDotFirstSeenFirst) {
  using plugin::internal::runningJobIds;
  struct Case {
    Workers workers;
    QStringList ids;
  };
  // In the first row the running jobs split at ", " into 1203.0, 1207.2 and 1203.1; cutting at the
  // last dot gives 1203, 1207 and 1203, and the repeat is dropped. An idle worker contributes one
  // empty id, whereas an empty worker list gives no id. An entry without a dot is kept whole.
  const Case cases[] = {
      {{workerRecord("a", "1203.0, 1207.2"), workerRecord("b", "1203.1")}, {"1203", "1207"}},
      {{workerRecord("a")}, {""}},
      {{workerRecord("a"), workerRecord("b", "9.1")}, {"", "9"}},
      {{workerRecord("a", "1.2.3, 4")}, {"1.2", "4"}},
      {{workerRecord("a", "5.0,6.0")}, {"5.0,6"}},  // only ", " separates
      {{}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(runningJobIds(c.workers), c.ids) << c.ids.join('/').toStdString();
}

TEST_F(GuiWorkerListActions, FilterJobsMatchesTheRunningJobsExactly) {
  window.workers = {workerRecord("a", "1203.0, 1207.2"), workerRecord("b", "1203.1")};
  actions.run("host", "Filter Jobs");
  // An idle worker still sets a filter, with nothing between the parentheses, while the run with
  // no worker at the end sets none: four runs, three filters.
  window.workers = {workerRecord("idle")};
  actions.run("host", "Filter Jobs");
  {
    // The comparison sign is read from the configuration when the action runs. With "~" in place
    // of ":==" the filter becomes "job:ID~(7)", and the earlier value returns at the end of this
    // block.
    kilntest::ScopedConfigValue exact(config::constants::configUIFilterColumnExactEqualTo, "~");
    window.workers = {workerRecord("a", "7.0")};
    actions.run("host", "Filter Jobs");
  }
  window.workers.clear();
  actions.run("host", "Filter Jobs");
  EXPECT_EQ(window.filters, (QStringList{"job:ID:==(1203|1207)", "job:ID:==()", "job:ID~(7)"}));
}

// ---- Select Instance and Filter Running Instances ---------------------------------------------

TEST_F(GuiWorkerListActions, SelectInstanceSelectsTheJobThenTheWorkersInstance) {
  // The job number is the part before the dot, 1203 of "1203.4". The idle worker that follows
  // gives 0 as its job and is still passed on as the host, without a warning.
  window.workers = {workerRecord("w1", "1203.4")};
  actions.run("host", "Select Instance");
  window.workers = {workerRecord("w2")};
  actions.run("host", "Select Instance");
  EXPECT_EQ(window.selected, (QList<int>{1203, 0}));
  EXPECT_EQ(window.instanceHosts, (QStringList{"w1", "w2"}));
  EXPECT_TRUE(prompter.asked.isEmpty());
}

TEST_F(GuiWorkerListActions, SelectInstanceWarnsForSeveralWorkersOrJobs) {
  // Two workers and no worker lead to the same warning, since exactly one is needed; one worker
  // running two jobs gets the other text. None of the three runs reaches the window's selection.
  window.workers = {workerRecord("w1", "1.0"), workerRecord("w2", "2.0")};
  actions.run("host", "Select Instance");
  window.workers.clear();
  actions.run("host", "Select Instance");
  window.workers = {workerRecord("w1", "1.0, 2.0")};
  actions.run("host", "Select Instance");
  EXPECT_EQ(
      prompter.asked,
      (QStringList{"warning|Cannot select instance|Can only select instance for a single worker.",
                   "warning|Cannot select instance|Can only select instance for a single worker.",
                   "warning|Cannot select instance|Worker cannot select instance when running "
                   "multiple jobs"}));
  EXPECT_TRUE(window.selected.isEmpty());
  EXPECT_TRUE(window.instanceHosts.isEmpty());
}

TEST_F(GuiWorkerListActions, FilterRunningInstancesTakesTheFirstWorkerOnly) {
  // Deliberately out of alphabetical order: the filter takes w3 because it is first in the
  // selection, not first by name. The empty selection afterwards adds no filter.
  window.workers = {workerRecord("w3"), workerRecord("w1"), workerRecord("w2")};
  actions.run("host", "Filter Running Instances");
  window.workers.clear();
  actions.run("host", "Filter Running Instances");
  EXPECT_EQ(window.filters, QStringList{"runningInstance:w3"});
}

// ---- the running-instance list -----------------------------------------------------------------

TEST_F(GuiWorkerListActions, FilterJobAndWorkerTakeTheFirstRunningInstance) {
  type::KilnSubJob first, second;
  first.pid = 1207;
  first.host = "w5";
  second.pid = 1203;
  second.host = "w6";
  // The window holds plain pointers to these local objects, so they must stay alive until the last
  // run that reads the list.
  window.runningInstances = {&first, &second};
  actions.run("runningInstance", "Filter job");
  actions.run("runningInstance", "Filter worker");
  window.runningInstances.clear();
  actions.run("runningInstance", "Filter job");
  actions.run("runningInstance", "Filter worker");
  // One entry per action: the second instance is ignored and the runs with an empty list add
  // nothing. The job filter here uses a lower-case id and no parentheses, unlike the one built by
  // Filter Jobs.
  EXPECT_EQ(window.filters, (QStringList{"job:id:==1207", "worker:w5"}));
}

// ---- Select worker ----------------------------------------------------------------------------

TEST_F(GuiWorkerListActions, SelectWorkerIsEnabledForOneSelectedInstanceWithAHost) {
  // The host is the fourth value of the row, and an empty one stands for an instance that is not
  // on a worker. The shared pointers keep the rows alive while the window holds plain pointers to
  // them.
  const auto row = [](const QString& host) {
    return std::make_shared<model::InstanceItem>(QList<QVariant>{"4", "0", "running", host, "1"},
                                                 4);
  };
  const auto one = row("w1"), other = row("w2"), hostless = row("");
  const auto selectWorker = actions.plugin("instance", "Select worker");
  const auto enabledFor = [&](QList<model::InstanceItem*> items) {
    window.instanceItems = items;
    // Both arguments are empty because the decision rests on the window's selected instances; the
    // state has to be refreshed after each change of selection before it is read.
    selectWorker->updateEnabled({}, {});
    return selectWorker->enabled();
  };
  EXPECT_TRUE(enabledFor({one.get()}));
  EXPECT_FALSE(enabledFor({one.get(), other.get()}));
  EXPECT_FALSE(enabledFor({hostless.get()}));
  EXPECT_FALSE(enabledFor({}));

  // The last check left the action disabled with nothing selected, yet the call gets through:
  // run() does not look at the enabled state, which matters to the menu.
  actions.run("instance", "Select worker");
  EXPECT_EQ(window.workerSelectionsFromInstance, 1);
}

TEST_F(GuiWorkerListActions, TheRunningInstancesTreeWithTheFocusDecidesSelectWorker) {
  const auto row =
      std::make_shared<model::InstanceItem>(QList<QVariant>{"4", "0", "running", "w1", "1"}, 4);
  // This row alone would enable the action, as the previous test shows. The false below therefore
  // proves that the list with the focus is the one that counts.
  window.instanceItems = {row.get()};
  type::KilnSubJob running;
  running.host = "w9";
  QTreeView tree;
  tree.setObjectName("runningInstancesTree");
  tree.show();
  tree.activateWindow();
  tree.setFocus();
  // Activation and focus arrive through the event loop, so the test waits for them; updateEnabled
  // called earlier would judge the instance list instead.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &tree; }));
  const auto selectWorker = actions.plugin("instance", "Select worker");
  selectWorker->updateEnabled({}, {});
  EXPECT_FALSE(selectWorker->enabled()) << "no running instance of a listed job is selected";
  window.runningInstances = {&running};
  selectWorker->updateEnabled({}, {});
  EXPECT_TRUE(selectWorker->enabled());
  // The same instance listed twice counts as two, so the action is off again: one entry is
  // required, just as in the instance list.
  window.runningInstances = {&running, &running};
  selectWorker->updateEnabled({}, {});
  EXPECT_FALSE(selectWorker->enabled());
}

// ---- Ping -------------------------------------------------------------------------------------

TEST_F(GuiWorkerListActions, PingOpensThePingTableForTheSelectedNames) {
  QStringList shown;
  // Records the title and then rejects the dialog, which ends its modal loop and lets run()
  // return. A dialog of another class shows up as "another dialog" in the comparison.
  kilntest::ModalAnswers answers({[&shown](QWidget* widget) {
    auto* dialog = qobject_cast<ui::dialog::PingResultDialog*>(widget);
    shown << (dialog ? widget->windowTitle() : "another dialog");
    kilntest::ModalAnswers::reject(widget);
  }});
  actions.run("host", "Ping", QStringList{"127.0.0.1"});
  EXPECT_EQ(answers.answered(), 1);
  EXPECT_EQ(shown, QStringList{"Ping Workers"});
}

// ---- Partially lock ---------------------------------------------------------------------------

struct LockCase {
  // The mode says which radio button and number field of the dialog receive the value; cores is
  // the worker's slot count and lock the text expected for it.
  enum Mode { kSlots, kExcept, kPercent } mode;
  int value;
  int cores;
  QString lock;
};

TEST(GuiPartialLockTexts, TheChosenCountLocksTheFirstSlotsOfEachWorker) {
  // Locking 6 of 4 slots is not cut down: the text grows to six entries. Keeping 3 free on a
  // worker with 2 locks none, but both slots are still written with 0. Half of 5 is 2.5 and locks
  // three. A worker with no slots and a count of 0 gives an empty text.
  const LockCase cases[] = {
      {LockCase::kSlots, 1, 4,
       "host.processor_0=1,host.processor_1=0,host.processor_2=0,host.processor_3=0"},
      {LockCase::kSlots, 0, 0, ""},
      {LockCase::kSlots, 6, 4,
       "host.processor_0=1,host.processor_1=1,host.processor_2=1,host.processor_3=1,"
       "host.processor_4=1,host.processor_5=1"},
      {LockCase::kExcept, 3, 2, "host.processor_0=0,host.processor_1=0"},
      {LockCase::kPercent, 50, 5,
       "host.processor_0=1,host.processor_1=1,host.processor_2=1,host.processor_3=0,"
       "host.processor_4=0"},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.lock.toStdString());
    // The limit of 8 must be at least as high as the slot counts in the table, because a spin box
    // cuts a larger value down to its maximum and the 6 would be lost.
    ui::dialog::PartialLockWorkerDialog dialog(8);
    const auto [radio, spin] =
        c.mode == LockCase::kSlots ? std::pair(dialog.lockSlotsRadio(), dialog.lockSlotsSpin())
        : c.mode == LockCase::kExcept
            ? std::pair(dialog.lockAllSlotsExceptRadio(), dialog.lockAllSlotsExceptSpin())
            : std::pair(dialog.lockPercentRadio(), dialog.lockPercentSpin());
    // The mode is chosen before the value is set, and the locked count is then worked out from
    // both for the worker's own number of slots.
    radio->setChecked(true);
    spin->setValue(c.value);
    EXPECT_EQ(plugin::internal::partialLockText(c.cores, dialog.getLockedCoresFromTotal(c.cores)),
              c.lock);
  }
  // A count below zero locks nothing, the same as 0.
  EXPECT_EQ(plugin::internal::partialLockText(2, -1), "host.processor_0=0,host.processor_1=0");
}

class GuiWorkerLockStandIn : public zxtest::ApiTest {
 protected:
  // The lock requests as "filter value: lock text".
  QStringList locks() const {
    QStringList out;
    for (const zxtest::Request& request : supe.requests()) {
      const auto* order = dynamic_cast<const ZxOrder*>(request.content.get());
      // Anything other than a lock order is listed by its tag instead of being skipped, so an
      // unexpected request makes the comparison fail.
      if (request.tag != 1026 || !order) {
        out << QStringLiteral("request %1").arg(request.tag);
        continue;
      }
      // Reads the first field of the first filter, which is enough because a lock order names one
      // worker; several workers mean several orders.
      const ZxFilter* filter = order->filters().get(0);
      out << QStringLiteral("%1 %2: %3")
                 .arg(filter->name().value(), filter->fields().get(0)->value().value(),
                      order->lock().value());
    }
    return out;
  }
  static kilntest::ModalAnswers::Step lockSlots(int count, int* offered) {
    // The target of offered is written while the dialog is open, so it has to outlive the
    // ModalAnswers object that holds this step.
    return [count, offered](QWidget* widget) {
      auto* dialog = qobject_cast<ui::dialog::PartialLockWorkerDialog*>(widget);
      if (!dialog) return kilntest::ModalAnswers::reject(widget);
      *offered = dialog->lockSlotsSpin()->maximum();
      dialog->lockSlotsSpin()->setValue(count);
      dialog->accept();
    };
  }

  RegisteredListActions actions;
};

TEST_F(GuiWorkerLockStandIn, EachWorkerLockedCountedOnItsOwnSlotsAndRefusalsNamed) {
  // The replies are used up in order, one per lock request, so the refusal in the middle falls on
  // w4, the second worker.
  supe.sequence(1026,
                {zxtest::Answer::reply(1, [] { return new ZxResult; }), zxtest::Answer::reply(3),
                 zxtest::Answer::reply(1, [] { return new ZxResult; })});
  actions.window.workers = {workerRecord("w8", {}, 8), workerRecord("w4", {}, 4),
                            workerRecord("w1", {}, 1)};
  int offered = 0;
  // The 2 is entered once but applied to each worker's own slots: w8 gets two ones and six zeros,
  // w4 two and two. w1 has a single slot and still gets two entries, as the count is not limited
  // to its slots.
  kilntest::ModalAnswers answers({lockSlots(2, &offered)});
  actions.run("host", "Partially lock");
  EXPECT_EQ(offered, 8) << "up to the largest slot count";
  EXPECT_EQ(locks(),
            (QStringList{"name w8: host.processor_0=1,host.processor_1=1,host.processor_2=0,"
                         "host.processor_3=0,host.processor_4=0,host.processor_5=0,"
                         "host.processor_6=0,host.processor_7=0",
                         "name w4: host.processor_0=1,host.processor_1=1,host.processor_2=0,"
                         "host.processor_3=0",
                         "name w1: host.processor_0=1,host.processor_1=1"}));
  // The refusal of w4 did not stop the order for w1, and the refused names are gathered into a
  // single warning.
  EXPECT_EQ(actions.prompter.asked,
            QStringList{"warning|Partially lock|The supervisor did not lock these host(s):\nw4"});
}

TEST_F(GuiWorkerLockStandIn, CancelOrNoWorkerSendsNothing) {
  actions.window.workers = {workerRecord("w1")};
  {
    // Without steps the dialogs are still closed and counted, which stands for Cancel. The
    // watchdog dialog opens even though the selected worker runs Linux; the system is not a
    // condition for asking.
    kilntest::ModalAnswers answers({});
    actions.run("host", "Partially lock");
    actions.run("host", "Windows Watchdog Unlocking");
    EXPECT_EQ(answers.answered(), 2);
  }
  actions.window.workers.clear();
  // With no worker selected neither action opens a dialog, so the count stays at 0. The final
  // check covers both halves of the test.
  kilntest::ModalAnswers none({});
  actions.run("host", "Partially lock");
  actions.run("host", "Windows Watchdog Unlocking");
  EXPECT_EQ(none.answered(), 0);
  EXPECT_TRUE(supe.requests().empty());
}

TEST_F(GuiWorkerLockStandIn, WatchdogOfTheLargestTimeToWindowsWorkersOnly) {
  // Two replies for four selected workers: the ones not running Windows get no order. The first
  // reply refuses win1, the second accepts win2.
  supe.sequence(1026,
                {zxtest::Answer::reply(3), zxtest::Answer::reply(1, [] { return new ZxResult; })});
  auto first = workerRecord("win1", {}, 2, "winnt");
  // The two records hold different watchdog times, 20 and 45, and the second has another setting
  // in front, so the time must be found inside the text. The dialog proposes the larger one.
  first->locks = "host.processor_all=watchdog 20";
  auto second = workerRecord("win2", {}, 2, "winnt");
  second->locks = "host.lock_mode=aggressive,host.processor_all=watchdog 45";
  actions.window.workers = {workerRecord("mac1", {}, 2, "osx"), first, second,
                            workerRecord("lin1")};
  int proposed = 0;
  bool purge = false;
  kilntest::ModalAnswers answers({[&](QWidget* widget) {
    auto* dialog = qobject_cast<ui::dialog::WindowsWatchdogLockWorkerDialog*>(widget);
    if (!dialog) return kilntest::ModalAnswers::reject(widget);
    proposed = dialog->getTimeToUnlock();
    purge = dialog->getPurgeOnLock();
    // The new time replaces both old ones. The other settings are left as proposed, and win1,
    // which had no lock_mode before, gets the aggressive one just like win2.
    dialog->timeTillUnlock()->setValue(30);
    dialog->accept();
  }});
  actions.run("host", "Windows Watchdog Unlocking");
  EXPECT_EQ(proposed, 45);
  EXPECT_TRUE(purge);
  EXPECT_EQ(locks(),
            (QStringList{"name win1: host.lock_mode=aggressive,host.processor_all=watchdog 30",
                         "name win2: host.lock_mode=aggressive,host.processor_all=watchdog 30"}));
  // Two separate messages in this order: first the refused worker, then the skipped ones in the
  // order they were selected, mac1 before lin1.
  EXPECT_EQ(actions.prompter.asked,
            (QStringList{"warning|Windows Watchdog Unlocking|The supervisor did not lock these "
                         "host(s):\nwin1",
                         "information|Skipped Workers|Skipped some workers as they are not "
                         "running on Windows\nSkipped workers\nmac1\nlin1"}));
}

}  // namespace worker_list_actions_test
