// A menu plug-in file read from a plug-in root, run from the job list's context menu of the main
// window over two jobs, acting on the simulated farm through the farm's Python package.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "FarmsimMainWindow.h"
#include "ListFarmTest.h"
#include "ScopedConfigValue.h"
#include "ZxPythonAtFarm.h"
#include "plugin/PluginManager.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/widget/CustomModelViewDock.h"
#include "util/PythonContext.h"

namespace menu_plugin_farm_test {

// Writes a small Python menu plug-in into a temporary plug-in root, points the Python package zx
// at the simulated farm and submits three jobs. The main window then loads its menu plug-ins, the
// first two jobs are selected, and the plug-in's action is triggered from the job list's context
// menu. The result is read from the farm itself, not from the window. The root has to be
// configured before loadMenuPlugins runs, and zx has to be pointed at the farm before the action
// runs.
const char* const suspendPlugin = R"(
import zx

class UserUIPlugin:
    name = 'Suspend Them'
    type = 'menu'
    context = 'job'
    group = 'Farm'

    def run(self, jobs, user_response):
        zx.suspend(','.join(str(job.id) for job in jobs))
        return {}
)";

class GuiMenuPluginFarm : public kilntest::MainWindowFarmTest {};

TEST_F(GuiMenuPluginFarm, AFilePluginSuspendsTheSelectedJobs) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  // Mode 0755 lets others read and enter the root but leaves writing to the owner.
  ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
  // The folder and the plug-in's group are both called Farm, and that is also the submenu text
  // looked up below.
  ASSERT_TRUE(QDir().mkpath(root.filePath("menus/jobList/Farm")));
  QFile file(root.filePath("menus/jobList/Farm/suspend.py"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(suspendPlugin);
  // Closing flushes the buffered text, so the whole script is on disk before the window reads it.
  file.close();
  kilntest::ScopedConfigValue roots(config::constants::configAdditionalPluginPaths,
                                    QStringList{root.path()});
  PythonQtObjectPtr python = util::getMainKilnPythonContext();
  ASSERT_TRUE(kilntest::pointZxAtFarm(python, root.filePath("zx"), server->port(),
                                      server->subPort(), server->workerPort(0)));
  // Declared before the window, so on leaving the test the window is destroyed first and zx is
  // released after it.
  const auto release = qScopeGuard([&python] { kilntest::releaseZx(python); });
  ASSERT_EQ(submit({job("lit", 4, 2), job("comp", 4, 2), job("other", 4, 2)}).size(), 3u);

  ui::KilnUIMainWindow window;
  window.init();
  window.loadMenuPlugins();
  auto dock = window.mainJobDock();
  // Runs the event loop for up to 200 x 25 ms, five seconds, and stops as soon as the three rows
  // are there.
  for (int i = 0; i < 200 && dock->items().size() != 3; ++i) QTest::qWait(25);
  ASSERT_EQ(dock->items().size(), 3);
  window.selectJob(1);
  QTreeView* view = dock->treeView();
  const QModelIndexList rows = view->selectionModel()->selectedRows();
  ASSERT_EQ(rows.size(), 1);
  // Add the second job's row to the selection, as a Ctrl-click does.
  window.selectJob(2);
  // selectedRows counts a row once its columns are all selected, so the single index needs the
  // Rows flag to widen it.
  view->selectionModel()->select(rows.first(),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ASSERT_EQ(view->selectionModel()->selectedRows().size(), 2);

  QMenu* menu = view->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  // The handler must return with the menu still open, because the lookups below run after the
  // emit.
  emit view->customContextMenuRequested(QPoint(1, 1));
  const auto close = qScopeGuard([menu] { menu->hide(); });
  QAction* folder = nullptr;
  // An action counts as the folder when it carries a submenu, so a plain entry called Farm would
  // be passed over.
  for (QAction* action : menu->actions())
    if (action->menu() && action->text() == QLatin1String("Farm")) folder = action;
  ASSERT_NE(folder, nullptr);
  QAction* suspend = nullptr;
  for (QAction* action : folder->menu()->actions())
    if (action->text() == QLatin1String("Suspend Them")) suspend = action;
  ASSERT_NE(suspend, nullptr);
  suspend->trigger();

  ZxJobList jobs;
  ASSERT_TRUE(kilntest::queryJobs("1,2,3", jobs));
  QStringList statuses;
  for (int i = 0; i < jobs.length(); ++i)
    statuses << QStringLiteral("%1:%2")
                    .arg(jobs.get(i)->id())
                    .arg(kilntest::qtext(jobs.get(i)->status().value()));
  ASSERT_EQ(statuses.size(), 3);
  // Entries look like "1:suspended". The third job was not selected, so its status may be anything
  // but suspended.
  EXPECT_EQ(statuses.mid(0, 2), (QStringList{"1:suspended", "2:suspended"}));
  EXPECT_NE(statuses.at(2), "3:suspended");
}

}  // namespace menu_plugin_farm_test
