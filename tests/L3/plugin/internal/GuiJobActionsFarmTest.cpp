// The job list's built-in actions chosen from the main window's job context menu, acting on the
// simulated farm: Kill, then Retry, and Prioritize through the farm's Python package; what the
// menu offers for another user's job before and after the user's first submission; one kill in
// the job's history.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTreeView>

#include "../../ui/BatchSampleForm.h"
#include "../../ui/ListFarmTest.h"
#include "FakePrompter.h"
#include "FarmsimMainWindow.h"
#include "JobActionFixtures.h"
#include "ModalAnswers.h"
#include "ZxPythonAtFarm.h"
#include "config/InternalConfigManager.h"
#include "plugin/PluginManager.h"
#include "plugin/internal/JobListInternalPlugins.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/FixedWidthText.h"
#include "util/Clock.h"
#include "util/PythonContext.h"
#include "util/Username.h"

namespace job_actions_farm_test {

using plugin::PluginManager;
using ui::KilnUIMainWindow;

class GuiJobActionsFarm : public kilntest::MainWindowFarmTest {
 protected:
  void SetUp() override {
    MainWindowFarmTest::SetUp();
    PluginManager::me()->clearInternalPluginContext("Admin");
    plugin::internal::addJobListInternalPlugins();
    for (const char* key : {"showDialog/KILNUI_KILL_JOB", "showDialog/KILNUI_RETRY_JOB"})
      config::InternalConfigManager::settings(false)->remove(key);
  }
  void TearDown() override {
    PluginManager::me()->clearInternalPluginContext("Admin");
    MainWindowFarmTest::TearDown();
  }

  // Selects the jobs in the main job list, as clicks with Ctrl do.
  static QTreeView* select(ui::KilnUIMainWindow& window, const QList<int>& ids) {
    auto dock = window.mainJobDock();
    QTreeView* view = dock->treeView();
    QModelIndexList rows;
    for (int id : ids) {
      window.selectJob(id);
      rows += view->selectionModel()->selectedRows();
    }
    for (const QModelIndex& row : rows)
      view->selectionModel()->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return view;
  }

  // Opens the job context menu over the selection and triggers the entry.
  static bool trigger(QTreeView* view, const QString& name) {
    return kilntest::triggerMenuEntry(view, view, QPoint(1, 1), name);
  }

  // The entries of the job context menu opened over the selection, in their order.
  static QStringList jobMenu(QTreeView* view) {
    emit view->customContextMenuRequested(QPoint(1, 1));
    QMenu* menu = view->findChild<QMenu*>();
    if (!menu) return {};
    const auto close = qScopeGuard([menu] { menu->hide(); });
    QStringList entries;
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) entries << action->text();
    return entries;
  }

  static kilntest::ModalAnswers::Step yes() {
    return [](QWidget* widget) {
      if (auto* box = qobject_cast<QMessageBox*>(widget))
        return box->button(QMessageBox::Yes)->click();
      kilntest::ModalAnswers::reject(widget);
    };
  }
};

TEST_F(GuiJobActionsFarm, KillThenRetryFromTheJobMenu) {
  ASSERT_EQ(submit({job("lit", 4, 2), job("comp", 4, 2)}).size(), 2u);
  ui::KilnUIMainWindow window;
  window.init();
  auto dock = window.mainJobDock();
  for (int i = 0; i < 200 && dock->items().size() != 2; ++i) QTest::qWait(25);
  ASSERT_EQ(dock->items().size(), 2);

  QTreeView* view = select(window, {1});
  {
    kilntest::ModalAnswers answers({yes()});
    ASSERT_TRUE(trigger(view, "Kill"));
    EXPECT_EQ(answers.answered(), 1);
  }
  EXPECT_EQ(status(1), "killed");
  EXPECT_NE(status(2), "killed");
  {
    kilntest::ModalAnswers answers({yes()});
    ASSERT_TRUE(trigger(view, "Retry"));
    EXPECT_EQ(answers.answered(), 1);
  }
  EXPECT_NE(status(1), "killed");
}

TEST_F(GuiJobActionsFarm, PrioritizeSetsTheChosenPriorityOnEverySelectedJob) {
  PythonQtObjectPtr python = util::getMainKilnPythonContext();
  ASSERT_TRUE(kilntest::pointZxAtFarm(python, dir.path().c_str() + QStringLiteral("/zx"),
                                      server->port(), server->subPort(), server->workerPort(0)));
  const auto release = qScopeGuard([&python] { kilntest::releaseZx(python); });
  std::vector<ZxJob*> jobs{job("lit", 4, 2), job("comp", 4, 2), job("other", 4, 2)};
  for (ZxJob* submitted : jobs) submitted->priority(10);
  ASSERT_EQ(submit(jobs).size(), 3u);
  ui::KilnUIMainWindow window;
  window.init();
  auto dock = window.mainJobDock();
  for (int i = 0; i < 200 && dock->items().size() != 3; ++i) QTest::qWait(25);
  ASSERT_EQ(dock->items().size(), 3);

  QTreeView* view = select(window, {1, 3});
  ASSERT_EQ(view->selectionModel()->selectedRows().size(), 2);
  int offered = 0;
  {
    kilntest::ModalAnswers answers({[&offered](QWidget* widget) {
      auto* input = qobject_cast<QInputDialog*>(widget);
      if (!input) return kilntest::ModalAnswers::reject(widget);
      offered = input->intValue();
      input->setIntValue(50);
      input->accept();
    }});
    ASSERT_TRUE(trigger(view, "Prioritize"));
    EXPECT_EQ(answers.answered(), 1);
  }
  EXPECT_EQ(offered, 10) << "the first job's priority, read through the farm's package";
  EXPECT_EQ(info(1)->priority(), 50);
  EXPECT_EQ(info(3)->priority(), 50);
  EXPECT_EQ(info(2)->priority(), 10);
}

// What the user may do with another user's job is what the farm grants the user, the same before
// the user's first submission and after it, once the users have been read again.
TEST_F(GuiJobActionsFarm, AnotherUsersJobOffersTheSameActionsBeforeAndAfterASubmission) {
  struct Case {
    const char* what;
    int word;  // the farm's default entry, the user's while the farm does not list the user
    bool administrator;
    bool kill;
    bool shove;
  };
  const Case cases[] = {
      {"an administrator", 0x40000001, true, true, true},
      {"a user who may kill", 0x1 | 0x10, false, true, false},
      {"a user who may only submit", 0x1, false, false, false},
  };
  KilnUIMainWindow::setDeferredRun([](int, std::function<void()>) {});
  const auto undefer = qScopeGuard([] { KilnUIMainWindow::setDeferredRun({}); });
  PythonQtObjectPtr python = util::getMainKilnPythonContext();
  const std::string login = util::username().toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A farm of its own, past the job list's cached pull and the users read for the case before.
    util::Clock::fix(util::Clock::now().addSecs(11));
    options.users.defaultAccess = c.word;
    options.users.admins =
        c.administrator ? std::vector<std::string>{login} : std::vector<std::string>{};
    restart();
    kilntest::ScopedAdministrator administrator(c.administrator);
    ASSERT_TRUE(kilntest::pointZxAtFarm(python, dir.path().c_str() + QStringLiteral("/zx"),
                                        server->port(), server->subPort(), server->workerPort(0)));
    const auto release = qScopeGuard([&python] { kilntest::releaseZx(python); });
    ZxJob* theirs = job("theirs", 4, 1);
    theirs->user("ann");
    ASSERT_EQ(submit({theirs}), std::vector<int>{1});

    KilnUIMainWindow window;
    window.init();
    ASSERT_TRUE(kilntest::holdsRows(window.mainJobDock(), 1));
    const QStringList before = jobMenu(select(window, {1}));
    EXPECT_EQ(before.contains("Kill"), c.kill) << before.join(", ").toStdString();
    EXPECT_EQ(before.contains("Shove"), c.shove) << before.join(", ").toStdString();
    EXPECT_TRUE(before.contains("Save As")) << before.join(", ").toStdString();

    FakePrompter prompter;
    ui::dialog::ScopedPrompter prompting{prompter};
    kilntest::BatchSampleForm form;
    ASSERT_EQ(form.submit("1-3"), 2) << prompter.asked.join('\n').toStdString();
    EXPECT_EQ(jobMenu(select(window, {1})), before);
    // The users as the farm lists them after the submission.
    util::Clock::fix(util::Clock::now().addSecs(11));
    EXPECT_EQ(jobMenu(select(window, {1})), before);
  }
}

// A Kill chosen from the menu of a running job is one record "job killed" in its history.
TEST_F(GuiJobActionsFarm, AKillFromTheMenuIsOneRecordInTheJobsHistory) {
  ASSERT_EQ(submit({job("lit", 4, 2), job("comp", 2, 1)}), (std::vector<int>{1, 2}));
  advance(1);
  ASSERT_EQ(status(1), "running");
  KilnUIMainWindow window;
  window.resize(1400, 900);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.init();
  ASSERT_TRUE(kilntest::holdsRows(window.mainJobDock(), 2));
  window.form()->jobInternalsDock->show();
  window.form()->jobInternalsDock->raise();
  window.form()->jobInternalsTabWidget->setCurrentWidget(window.form()->jobHistory);
  const auto history = [&window] { return window.form()->jobHistoryText->text(); };
  QTreeView* view = select(window, {1});
  ASSERT_TRUE(QTest::qWaitFor([&] { return history().contains("1 - job submitted"); }, 10000))
      << history().toStdString();
  {
    kilntest::ModalAnswers answers({yes()});
    ASSERT_TRUE(trigger(view, "Kill"));
    EXPECT_EQ(answers.answered(), 1);
  }
  ASSERT_EQ(status(1), "killed");
  // The other job, then this one again: its panels read the farm anew.
  view->clearSelection();
  select(window, {2});
  ASSERT_TRUE(QTest::qWaitFor([&] { return history().contains("2 - job submitted"); }, 10000))
      << history().toStdString();
  view->clearSelection();
  select(window, {1});
  ASSERT_TRUE(QTest::qWaitFor([&] { return history().contains(" - job killed"); }, 10000))
      << history().toStdString();
  EXPECT_EQ(history().count(QStringLiteral("1 - job killed")), 1) << history().toStdString();
}

}  // namespace job_actions_farm_test
