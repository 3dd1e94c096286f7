// The worker list's built-in actions chosen from the main window's worker menu, and the banned
// hosts' Un-Ban from the banned-hosts panel's menu, acting on the simulated farm as an
// administrator.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "../../ui/ListFarmTest.h"
#include "JobActionFixtures.h"
#include "ModalAnswers.h"
#include "ZxPythonAtFarm.h"
#include "config/InternalConfigManager.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/MenuPlugin.h"
#include "plugin/impl/MenuPluginBannedHostsContext.h"
#include "plugin/internal/InstanceListInternalPlugins.h"
#include "plugin/internal/WorkerListInternalPlugins.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/dialog/PartialLockWorkerDialog.h"
#include "ui/widget/BannedHostsWidget.h"
#include "ui/widget/CustomModelViewDock.h"
#include "util/PythonContext.h"

namespace worker_actions_farm_test {

using plugin::PluginManager;
using plugin::impl::MenuPlugin;

// Opens context menus in the real main window and in a banned-hosts panel, answers the dialogs
// they raise, and checks the outcome on the simulated farm as well as in the widgets. The fixture
// fills the application-wide plug-in manager with the built-in worker and banned-host actions, so
// these three groups are cleared before registration and again in teardown. A test first fills the
// worker list with showWithEveryWorker, then picks an entry with triggerOnWorker, while a
// ModalAnswers object that is already alive deals with the modal dialog.
const QStringList groups{"Admin", "Host", "BannedHost"};

class GuiWorkerActionsFarm : public kilntest::MainWindowFarmTest {
 protected:
  void SetUp() override {
    MainWindowFarmTest::SetUp();
    for (const QString& group : groups) PluginManager::me()->clearInternalPluginContext(group);
    plugin::internal::addWorkerListInternalPlugins();
    plugin::internal::addBannedHostListInternalPlugins();
    // A false stored under such a key by an earlier run would suppress the question, and the count
    // of one answered dialog would then fail.
    for (const char* key : {"showDialog/KILNUI_HOST_BAN", "showDialog/KILNUI_HOST_UNBAN"})
      config::InternalConfigManager::settings(false)->remove(key);
    // The window registers the banned-host context with the menu plug-ins, 3 s after its start.
    savedContext = MenuPlugin::contexts().value("bannedHost");
    MenuPlugin::addContext("bannedHost",
                           std::make_shared<plugin::impl::MenuPluginBannedHostsContext>());
  }
  void TearDown() override {
    // savedContext is null when no banned-host context was registered before the test; the entry
    // is then just removed, otherwise the earlier context goes back in its place.
    MenuPlugin::contexts().remove("bannedHost");
    if (savedContext) MenuPlugin::addContext("bannedHost", savedContext);
    for (const QString& group : groups) PluginManager::me()->clearInternalPluginContext(group);
    MainWindowFarmTest::TearDown();
  }

  // Initialises and shows the window; false when its worker list did not fill.
  bool showWithEveryWorker(ui::KilnUIMainWindow& window) {
    window.init();
    window.resize(1200, 800);
    window.show();
    auto dock = window.mainWorkerDock();
    // Polls up to 200 times with 25 ms between, about 5 s in total, because the list fills while
    // the event loop runs.
    for (int i = 0; i < 200 && dock->items().size() != int(options.workers); ++i) QTest::qWait(25);
    return dock->items().size() == int(options.workers);
  }
  // Selects the worker alone in the main worker list and opens the menu over it.
  static bool triggerOnWorker(ui::KilnUIMainWindow& window, const QString& worker,
                              const QString& name) {
    auto dock = window.mainWorkerDock();
    // The Select flag adds to what is already selected, so the old selection goes first. The row
    // count below then proves that exactly one row matched the name; a missing worker gives false
    // rather than a menu over the wrong row.
    dock->treeView()->clearSelection();
    dock->selectByColumn(0, worker, QItemSelectionModel::Select | QItemSelectionModel::Current,
                         true);
    QTreeView* view = dock->treeView();
    if (view->selectionModel()->selectedRows().size() != 1) return false;
    return kilntest::triggerMenuEntry(
        view, view, view->visualRect(view->selectionModel()->selectedRows().first()).center(),
        name);
  }
  // Clicks Yes on a message box and rejects a dialog of another type, so that an unexpected dialog
  // closes and the test fails on its checks instead of waiting for input.
  static kilntest::ModalAnswers::Step yes() {
    return [](QWidget* widget) {
      if (auto* box = qobject_cast<QMessageBox*>(widget))
        return box->button(QMessageBox::Yes)->click();
      kilntest::ModalAnswers::reject(widget);
    };
  }

  std::shared_ptr<plugin::impl::IMenuPluginContext> savedContext;
};

TEST_F(GuiWorkerActionsFarm, PartiallyLockingOneSlotFromTheWorkerMenu) {
  PythonQtObjectPtr python = util::getMainKilnPythonContext();
  ASSERT_TRUE(kilntest::pointZxAtFarm(python, dir.path().c_str() + QStringLiteral("/zx"),
                                      server->port(), server->subPort(), server->workerPort(0)));
  // Declared before the window, so it runs after the window is destroyed: the Python side stays
  // pointed at the farm for as long as the window lives. The lambda holds a reference to python,
  // which is declared earlier still.
  const auto release = qScopeGuard([&python] { kilntest::releaseZx(python); });
  ui::KilnUIMainWindow window;
  ASSERT_TRUE(showWithEveryWorker(window));

  int offered = 0;
  {
    // The step has to be in place before the menu is triggered, since the modal dialog blocks
    // until it is closed. If another dialog appears, offered keeps its 0 and the later check
    // fails.
    kilntest::ModalAnswers answers({[&offered](QWidget* widget) {
      auto* dialog = qobject_cast<ui::dialog::PartialLockWorkerDialog*>(widget);
      if (!dialog) return kilntest::ModalAnswers::reject(widget);
      offered = dialog->lockSlotsSpin()->maximum();
      dialog->lockSlotsSpin()->setValue(1);
      dialog->accept();
    }});
    ASSERT_TRUE(triggerOnWorker(window, "sim-w01", "Partially lock"));
    EXPECT_EQ(answers.answered(), 1);
  }
  EXPECT_EQ(offered, 2) << "the worker's two slots";
  // Reads the locks back from the farm, not from the window's model. With one of two slots locked,
  // only processor_0 is reported; the free slot does not appear, and the untouched worker has an
  // empty text.
  python.evalScript("kilnLocks = {h['name']: h.get('locks', '') for h in _zx.hostinfo()}");
  const QVariantMap locks = python.getVariable("kilnLocks").toMap();
  EXPECT_EQ(locks.value("sim-w01").toString(), "host.processor_0=1");
  EXPECT_EQ(locks.value("sim-w02").toString(), "");
  window.close();
}

TEST_F(GuiWorkerActionsFarm, BanFromTheWorkerMenuThenUnbanFromTheBannedHosts) {
  ui::KilnUIMainWindow window;
  ASSERT_TRUE(showWithEveryWorker(window));
  {
    kilntest::ModalAnswers answers({yes()});
    ASSERT_TRUE(triggerOnWorker(window, "sim-w02", "Ban host"));
    EXPECT_EQ(answers.answered(), 1);
  }
  ui::widget::BannedHostsWidget panel;
  panel.resize(600, 300);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  // The row count is read directly after the click with no wait, so the refresh has to be finished
  // when the click returns.
  QTest::mouseClick(panel.refreshButton(), Qt::LeftButton);
  QTreeView* tree = panel.bannedHostsTree();
  ASSERT_EQ(tree->model()->rowCount(), 1);
  EXPECT_EQ(tree->model()->index(0, 0).data().toString(), "sim-w02");

  // No work reaches the banned worker, while instances wait for a slot.
  const int id = submit({job("while banned", 16, 8)})[0];
  // Index 1 is the second worker, sim-w02, the one just banned. The job is still waiting at this
  // point, so a count of zero is due to the ban and not to a lack of work.
  advance(1);
  EXPECT_EQ(farm->dispatchedTo(1), 0);

  tree->selectionModel()->select(tree->model()->index(0, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // The menu action works on the window's banned-host selection, and this panel was created
  // outside the window; the check makes sure the window finds the selection there before the menu
  // is opened.
  ASSERT_EQ(window.getSelectedBannedHosts().size(), 1);
  {
    kilntest::ModalAnswers answers({yes()});
    ASSERT_TRUE(kilntest::triggerMenuEntry(
        &panel, tree, tree->visualRect(tree->model()->index(0, 0)).center(), "Un-Ban host"));
    EXPECT_EQ(answers.answered(), 1);
  }
  EXPECT_EQ(tree->model()->rowCount(), 0) << "the banned list reloaded";
  // Long enough for the whole job to finish, so the same job that waited during the ban shows both
  // that sim-w02 gets instances again and that the job completes.
  advance(200);
  EXPECT_GT(farm->dispatchedTo(1), 0) << "the worker takes work again";
  EXPECT_EQ(status(id), "complete");
  panel.close();
  window.close();
}

}  // namespace worker_actions_farm_test
