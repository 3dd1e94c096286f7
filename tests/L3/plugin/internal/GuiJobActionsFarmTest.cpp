// The job list's built-in actions chosen from the main window's job context menu, acting on the
// simulated farm: Kill, then Retry, and Prioritize through the farm's Python package.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTreeView>

#include "../../ui/ListFarmTest.h"
#include "FarmsimMainWindow.h"
#include "JobActionFixtures.h"
#include "ModalAnswers.h"
#include "ZxPythonAtFarm.h"
#include "config/InternalConfigManager.h"
#include "plugin/PluginManager.h"
#include "plugin/internal/JobListInternalPlugins.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/widget/CustomModelViewDock.h"
#include "util/PythonContext.h"

namespace job_actions_farm_test {

using plugin::PluginManager;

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

}  // namespace job_actions_farm_test
