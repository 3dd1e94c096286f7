// The partial-lock and watchdog dialogs, and the worker actions built on them against the
// simulated farm: which slots end up locked, which lock text a Windows worker gets.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QSpinBox>
#include <utility>

#include "FakePrompter.h"
#include "KilnFarmTest.h"
#include "ModalAnswers.h"
#include "plugin/internal/WorkerLockActions.h"
#include "type/KilnWorker.h"
#include "ui/dialog/PartialLockWorkerDialog.h"
#include "ui/dialog/WindowsWatchdogLockWorkerDialog.h"

namespace worker_lock_dialogs_test {

using kilntest::ModalAnswers;
using ui::dialog::PartialLockWorkerDialog;
using ui::dialog::WindowsWatchdogLockWorkerDialog;
using Workers = QList<std::shared_ptr<type::KilnWorker>>;

// Builds a worker record by hand with just the fields these tests need. Its locks are whatever the
// test passes in, not what the farm holds, so the two can differ.
std::shared_ptr<type::KilnWorker> worker(const QString& name, int cores, const QString& os,
                                         const QString& locks = {}) {
  auto w = std::make_shared<type::KilnWorker>();
  w->name = name;
  w->cores = cores;
  w->os = os;
  w->locks = locks;
  return w;
}

// ---- partial lock -----------------------------------------------------------------------

TEST(GuiPartialLockWorkerDialog, FormStartsOnLockSlotsAndEnablesOnlyTheChosenCount) {
  // The argument is the number of slots offered and becomes the upper limit of both slot counts;
  // the percentage goes to 100 regardless.
  PartialLockWorkerDialog dialog(8);
  EXPECT_EQ(dialog.objectName(), "PartialLockWorkerDialog");
  EXPECT_EQ(dialog.windowTitle(), "Partial Lock Worker(s)");
  EXPECT_EQ(dialog.minimumSize(), QSize(250, 145));
  EXPECT_EQ(dialog.maximumSize(), QSize(250, 145));
  EXPECT_EQ(dialog.lockSlotsRadio()->text(), "Lock slots");
  EXPECT_EQ(dialog.lockAllSlotsExceptRadio()->text(), "Lock all slots except");
  EXPECT_EQ(dialog.lockPercentRadio()->text(), "Lock  percent");
  EXPECT_EQ(dialog.lockSlotsSpin()->maximum(), 8);
  EXPECT_EQ(dialog.lockAllSlotsExceptSpin()->maximum(), 8);
  EXPECT_EQ(dialog.lockPercentSpin()->maximum(), 100);
  EXPECT_EQ(dialog.lockPercentSpin()->singleStep(), 10);
  EXPECT_EQ(dialog.lockPercentSpin()->suffix(), "%");
  EXPECT_EQ(dialog.buttonBox()->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // Reads the three spin boxes anew on each call, in the order slots, all except, percent, so it
  // can be compared after every change of choice.
  const auto enabled = [&] {
    return QList<bool>{dialog.lockSlotsSpin()->isEnabled(),
                       dialog.lockAllSlotsExceptSpin()->isEnabled(),
                       dialog.lockPercentSpin()->isEnabled()};
  };
  EXPECT_TRUE(dialog.lockSlotsRadio()->isChecked());
  EXPECT_EQ(enabled(), QList<bool>({true, false, false}));
  dialog.lockPercentRadio()->setChecked(true);
  EXPECT_FALSE(dialog.lockSlotsRadio()->isChecked()) << "one choice at a time";
  EXPECT_EQ(enabled(), QList<bool>({false, false, true}));
  dialog.lockAllSlotsExceptRadio()->setChecked(true);
  EXPECT_EQ(enabled(), QList<bool>({false, true, false}));
}

// Opened on workers with slots locked, "Lock slots" shows how many, within the slots offered.
TEST(GuiPartialLockWorkerDialog, LockSlotsStartsAtTheSlotsLockedNow) {
  // Pairs of slots locked now and the number shown. With 4 slots offered, 9 locked is cut down to
  // 4.
  const std::pair<int, int> cases[] = {{2, 2}, {0, 0}, {9, 4}};
  for (const auto& [locked, shown] : cases) {
    PartialLockWorkerDialog dialog(4, locked);
    EXPECT_TRUE(dialog.lockSlotsRadio()->isChecked());
    EXPECT_EQ(dialog.lockSlotsSpin()->value(), shown) << locked;
    EXPECT_EQ(dialog.lockAllSlotsExceptSpin()->value(), 0);
    // With the form untouched, OK must give back the number it opened with. Otherwise opening and
    // confirming the dialog would change a lock.
    EXPECT_EQ(dialog.getLockedCoresFromTotal(4), shown) << "OK keeps the lock";
  }
}

TEST(GuiLockedSlotCount, CountsTheSlotsALockTextLocks) {
  struct Case {
    const char* locks;
    int total;
    int locked;
  };
  // Only the value 1 counts as locked. "processor_all=1" stands for the whole total, so 4 of 4,
  // while a watchdog entry counts as 0 because it locks no slots yet. A space after a comma is
  // accepted, and with a total of 0 the count stays 0 even for "processor_all=1".
  const Case cases[] = {
      {"", 4, 0},
      {"host.processor_0=1,host.processor_1=1", 4, 2},
      {"host.processor_0=1,host.processor_1=0,host.processor_2=0,host.processor_3=0", 4, 1},
      {"host.processor_all=1", 4, 4},
      {"host.processor_all=0", 4, 0},
      {"host.processor_all=watchdog 30", 2, 0},
      {"host.lock_mode=aggressive,host.processor_all=watchdog 30", 2, 0},
      {"host.processor_1=1,host.processor_1=1, host.processor_0=1", 2, 2},  // once each
      {"host.processor_5=1,host.processor_0=1", 2, 1},  // a slot the worker lacks
      {"host.processor_all=1", 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plugin::internal::lockedSlotCount(c.locks, c.total), c.locked) << c.locks;
}

// One row of the table below: the radio button to choose, the number typed beside it, the worker's
// own slot total and the count expected from these.
struct LockedCase {
  enum Mode { kSlots, kExcept, kPercent } mode;
  int value;
  int total;
  int locked;
};

class GuiLockedCores : public testing::TestWithParam<LockedCase> {};

// The dialog is opened for 8 slots but asked about a worker with a total of its own. One dialog
// serves several workers, so the count is worked out per worker and not once for the form.
TEST_P(GuiLockedCores, CountForAWorkersOwnTotal) {
  const LockedCase c = GetParam();
  PartialLockWorkerDialog dialog(8);
  // The same mode picks the radio button and the spin box beside it. They must stay paired, since
  // the dialog reads the number that belongs to the checked choice.
  QRadioButton* radio = c.mode == LockedCase::kSlots    ? dialog.lockSlotsRadio()
                        : c.mode == LockedCase::kExcept ? dialog.lockAllSlotsExceptRadio()
                                                        : dialog.lockPercentRadio();
  QSpinBox* spin = c.mode == LockedCase::kSlots    ? dialog.lockSlotsSpin()
                   : c.mode == LockedCase::kExcept ? dialog.lockAllSlotsExceptSpin()
                                                   : dialog.lockPercentSpin();
  radio->setChecked(true);
  spin->setValue(c.value);
  EXPECT_EQ(dialog.getLockedCoresFromTotal(c.total), c.locked);
}

// Percentages are rounded to the nearest slot with halves going up: 50% of 5 is 2.5 and gives 3,
// 30% of 5 is 1.5 and gives 2, 10% of 4 is 0.4 and gives 0. "Lock slots" is passed through without
// regard to the total, so 3 on a worker with 2 slots stays 3. "All except" subtracts: 4 - 1 = 3.
INSTANTIATE_TEST_SUITE_P(Gui, GuiLockedCores,
                         testing::Values(LockedCase{LockedCase::kSlots, 1, 4, 1},
                                         LockedCase{LockedCase::kSlots, 3, 2, 3},
                                         LockedCase{LockedCase::kExcept, 1, 4, 3},
                                         // Never below 0: no worker can lock -2 slots.
                                         LockedCase{LockedCase::kExcept, 4, 2, 0},
                                         LockedCase{LockedCase::kExcept, 0, 0, 0},
                                         LockedCase{LockedCase::kPercent, 50, 5, 3},
                                         LockedCase{LockedCase::kPercent, 30, 5, 2},
                                         LockedCase{LockedCase::kPercent, 10, 4, 0},
                                         LockedCase{LockedCase::kPercent, 50, 1, 1},
                                         LockedCase{LockedCase::kPercent, 0, 7, 0},
                                         LockedCase{LockedCase::kPercent, 100, 7, 7}));

TEST(GuiPartialLockText, LocksTheFirstSlotsAndFreesTheRest) {
  using plugin::internal::partialLockText;
  // Slots are taken from number 0 upwards, and the ones left free are written out as 0 instead of
  // being omitted. The text therefore has one entry per slot of the worker, and none for a worker
  // without slots.
  EXPECT_EQ(partialLockText(4, 1),
            "host.processor_0=1,host.processor_1=0,host.processor_2=0,host.processor_3=0");
  EXPECT_EQ(partialLockText(2, 2), "host.processor_0=1,host.processor_1=1");
  EXPECT_EQ(partialLockText(0, 0), "");
}

// ---- watchdog -------------------------------------------------------------------------------

TEST(GuiWindowsWatchdogLockWorkerDialog, ProposalShownOnlyWhenGiven) {
  struct Case {
    int minutes;
    bool purge;
    int shown;
    bool ticked;
  };
  // A time of -1 means there is no proposal: the form shows its own 30 minutes and the purge
  // argument is ignored, so true still gives an unticked box. 0 is a real proposal and keeps its
  // purge setting. 200 is cut to the form's limit of 120.
  for (const Case c : {Case{-1, true, 30, false}, Case{200, true, 120, true},
                       Case{45, false, 45, false}, Case{0, true, 0, true}}) {
    WindowsWatchdogLockWorkerDialog dialog(c.minutes, c.purge);
    EXPECT_EQ(dialog.getTimeToUnlock(), c.shown) << c.minutes;
    EXPECT_EQ(dialog.getPurgeOnLock(), c.ticked) << c.minutes;
  }
  WindowsWatchdogLockWorkerDialog dialog(-1, false);
  EXPECT_EQ(dialog.objectName(), "WindowsWatchdogLockWorkerDialog");
  EXPECT_EQ(dialog.windowTitle(), "Partial Lock Worker(s)");
  EXPECT_EQ(dialog.size(), QSize(539, 108));
  EXPECT_EQ(dialog.maximumSize(), QSize(600, 300));
  EXPECT_EQ(dialog.timeTillUnlock()->maximum(), 120);
  EXPECT_TRUE(dialog.purgeOnLock()->text().isEmpty());
}

TEST(GuiWatchdogProposal, LargestWatchdogTimeWithItsPurgeSetting) {
  using plugin::internal::proposeWatchdog;
  // A plain lock is not a watchdog, so neither worker offers a time and the result is -1, the
  // value for which the dialog keeps its own default.
  auto proposal =
      proposeWatchdog({worker("a", 2, "winnt", "host.processor_all=1"), worker("b", 2, "winnt")});
  EXPECT_EQ(proposal.minutes, -1);
  EXPECT_FALSE(proposal.purge);
  // The times read are 20, 45, 45 and 0, so 45 is the largest. Worker b comes before c, and an
  // equal time later on does not replace it, so the purge setting is b's: its lock mode is
  // aggressive, hence true. With c in front of b it would be false.
  proposal = proposeWatchdog(
      {worker("a", 2, "winnt", "host.processor_all=watchdog 20"),
       worker("b", 2, "winnt", "host.lock_mode=aggressive,host.processor_all=watchdog 45"),
       worker("c", 2, "winnt", "host.processor_all=watchdog 45"),
       worker("d", 2, "winnt", "host.processor_all=watchdog 99999999999")});
  EXPECT_EQ(proposal.minutes, 45) << "the first of the largest; a time that does not fit is 0";
  EXPECT_TRUE(proposal.purge);
  // The purge setting is written as the aggressive lock mode ahead of the watchdog entry, which is
  // the form proposeWatchdog() reads back. Without purge that entry is left out.
  EXPECT_EQ(plugin::internal::watchdogLockText(30, true),
            "host.lock_mode=aggressive,host.processor_all=watchdog 30");
  EXPECT_EQ(plugin::internal::watchdogLockText(5, false), "host.processor_all=watchdog 5");
}

// ---- the worker actions against the farm ----------------------------------------------------

class GuiWorkerLockActions : public kilntest::FarmTest {
 protected:
  std::string locks(const std::string& name) {
    std::unique_ptr<ZxHost> h = host(name);
    return h ? std::string(h->locks().value(), h->locks().length()) : "<none>";
  }
  // Must be declared before scoped, which refers to it until the fixture is destroyed.
  FakePrompter prompter;
  ui::dialog::ScopedPrompter scoped{prompter};
};

TEST_F(GuiWorkerLockActions, AllSlotsExceptOneLeavesOneLockedOnEachWorker) {
  // The handler has to be in place before the action is called, because the action blocks while
  // its dialog is open.
  ModalAnswers answers({[](QWidget* widget) {
    auto* dialog = qobject_cast<PartialLockWorkerDialog*>(widget);
    // The assertion leaves just this lambda, not the test, so on a failure the code after the
    // action still runs.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->lockSlotsSpin()->maximum(), 2);
    dialog->lockAllSlotsExceptRadio()->setChecked(true);
    dialog->lockAllSlotsExceptSpin()->setValue(1);
    dialog->accept();
  }});
  // One dialog serves both workers. Each has 2 slots, and all except 1 leaves 2 - 1 = 1 locked,
  // which is slot 0.
  plugin::internal::partiallyLockWorkers(
      {worker("sim-w01", 2, "linux"), worker("sim-w02", 2, "linux")});
  EXPECT_EQ(answers.answered(), 1);
  // The farm reports just the locked slot and no entry for the free one, so this is shorter than
  // the text partialLockText() builds.
  EXPECT_EQ(locks("sim-w01"), "host.processor_0=1");
  EXPECT_EQ(locks("sim-w02"), "host.processor_0=1");
  // A worker outside the selection keeps its slots free.
  EXPECT_EQ(locks("sim-w03"), "");
}

// Opened again, the dialog proposes the most slots locked on one of the workers.
TEST_F(GuiWorkerLockActions, TheSlotsLockedNowAreProposed) {
  int shown = -1;
  ModalAnswers answers({[&shown](QWidget* widget) {
    auto* dialog = qobject_cast<PartialLockWorkerDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    shown = dialog->lockSlotsSpin()->value();
    dialog->accept();
  }});
  // The proposal comes from the lock texts in these records: 1 slot on the first and 2 on the
  // second, so the dialog opens on 2. Accepting it unchanged applies that number to both, which
  // raises the first worker from 1 to 2.
  plugin::internal::partiallyLockWorkers(
      {worker("sim-w01", 2, "linux", "host.processor_0=1"),
       worker("sim-w02", 2, "linux", "host.processor_0=1,host.processor_1=1")});
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(locks("sim-w01"), "host.processor_0=1,host.processor_1=1");
  EXPECT_EQ(locks("sim-w02"), "host.processor_0=1,host.processor_1=1");
}

TEST_F(GuiWorkerLockActions, CancelledOrEmptySelectionLocksNothing) {
  ModalAnswers answers({});  // every dialog is rejected
  plugin::internal::partiallyLockWorkers({worker("sim-w01", 2, "linux")});
  plugin::internal::setWindowsWatchdogUnlocking({worker("sim-w01", 2, "winnt")});
  plugin::internal::partiallyLockWorkers({});
  plugin::internal::setWindowsWatchdogUnlocking({});
  // Four calls but two dialogs: an empty selection returns without asking anything.
  EXPECT_EQ(answers.answered(), 2);
  EXPECT_EQ(locks("sim-w01"), "");
  EXPECT_TRUE(prompter.asked.isEmpty());
}

TEST_F(GuiWorkerLockActions, WatchdogGoesToWindowsWorkersAndIsProposedAgain) {
  // The option is read when the farm starts, hence the restart before any worker is used.
  options.winntWorkers = 1;
  restart();
  {
    // The block ends these answers before the second set is installed further down.
    ModalAnswers answers({[](QWidget* widget) {
      auto* dialog = qobject_cast<WindowsWatchdogLockWorkerDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      // The worker's record carries no watchdog, so there is nothing to propose.
      EXPECT_EQ(dialog->getTimeToUnlock(), 30) << "the form's own proposal";
      dialog->purgeOnLock()->setChecked(true);
      dialog->accept();
    }});
    // The mixed selection shows that one worker not on Windows does not stop the others: it is
    // skipped and named in a message.
    plugin::internal::setWindowsWatchdogUnlocking(
        {worker("sim-w01", 2, "winnt"), worker("sim-w02", 2, "linux")});
  }
  EXPECT_EQ(locks("sim-w01"), "host.lock_mode=aggressive,host.processor_all=watchdog 30");
  EXPECT_EQ(locks("sim-w02"), "") << "a linux worker is skipped";
  EXPECT_EQ(prompter.asked,
            QStringList({"information|Skipped Workers|Skipped some workers as they are not running "
                         "on Windows\nSkipped workers\nsim-w02"}));

  // Opened again on the worker as the farm now reports it.
  const auto reported = worker("sim-w01", 2, "winnt", QString::fromStdString(locks("sim-w01")));
  int shown = -1;
  bool ticked = false;
  ModalAnswers again({[&](QWidget* widget) {
    auto* dialog = qobject_cast<WindowsWatchdogLockWorkerDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    shown = dialog->getTimeToUnlock();
    ticked = dialog->getPurgeOnLock();
    dialog->reject();
  }});
  // Closes the circle: the text the first dialog sent is read back from the farm as 30 minutes
  // with purge. The second dialog is rejected, so nothing is sent again.
  plugin::internal::setWindowsWatchdogUnlocking({reported});
  EXPECT_EQ(shown, 30);
  EXPECT_TRUE(ticked);
}

}  // namespace worker_lock_dialogs_test
