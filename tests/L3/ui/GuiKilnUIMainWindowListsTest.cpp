// The main window's second construction step and its lists against the simulated farm: the
// pool, the settings hooks, the plug-in roots, the title, the job and worker docks, the
// selections read from them, extra docks, the mini window and the dependency graph.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <tuple>

#include "FarmSeed.h"
#include "ListFarmTest.h"
#include "ModalAnswers.h"
#include "ScopedAdministrator.h"
#include "ScopedConfigValue.h"
#include "TreeModelStore.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "model/DataModelManager.h"
#include "plugin/IPlugin.h"
#include "plugin/PluginManager.h"
#include "proxy/KilnSupervisorProxyClient.h"
#include "type/KilnItem.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "type/ValueTypes.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/MiniJobsView.h"
#include "ui/SettingsView.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/DependencyGraphWidget.h"
#include "ui/widget/GraphScene.h"
#include "ui/widget/HostConfigurationWidget.h"
#include "util/PythonContext.h"
#include "util/Username.h"

namespace main_window_lists_test {

namespace constants = config::constants;
using ui::KilnUIMainWindow;
using ui::widget::CustomModelViewDock;

using kilntest::holdsRows;
using kilntest::jobRow;
using kilntest::workerRow;

// Drives a real KilnUIMainWindow in-process and reads the outcome from its docks, form widgets,
// signals and stored settings. A typical test fills the farm with submitJobs, builds a window,
// calls init and waits in holdsRows before it selects anything, because a row can be selected only
// once the list has been read. Pushes from the farm are imitated by emitting the web socket
// client's signals by hand. The thread pool, configuration catalogue, preference store, settings
// and clock belong to the process rather than to a window, so whatever a test changes there has to
// be put back or set again before it can mislead a later one.
class GuiMainWindowLists : public kilntest::MainWindowFarmTest {
 protected:
  // Jobs 1 .. n of frames each, a little run.
  void submitJobs(int n, int frames = 4) {
    std::vector<ZxJob*> jobs;
    // Names count from 1 so that "job 3" is also the job with id 3 when the farm starts empty; the
    // tests select by id.
    for (int i = 1; i <= n; ++i) jobs.push_back(job("job " + std::to_string(i), frames, 2));
    // A failed ASSERT returns from this helper only, not from the calling test. The caller notices
    // through its own holdsRows check, which then finds too few rows.
    ASSERT_EQ(submit(jobs).size(), size_t(n));
    advance(2);
  }
};

// ---- initialisation -------------------------------------------------------------------------

TEST_F(GuiMainWindowLists, PoolRaisedToEightAtLeast) {
  QThreadPool* pool = QThreadPool::globalInstance();
  const int saved = pool->maxThreadCount();
  // Each pair is the pool size before init and the size expected after it: 4 is raised to 8, 8
  // stays, and 9 and 12 are left alone. The values above 8 show that init sets a lower bound and
  // does not simply assign 8.
  for (const auto& [before, after] : {std::pair{4, 8}, {8, 8}, {9, 9}, {12, 12}}) {
    pool->setMaxThreadCount(before);
    // A new window for each pass, destroyed at the end of it, so every starting size meets a first
    // init.
    KilnUIMainWindow window;
    window.init();
    EXPECT_EQ(pool->maxThreadCount(), after) << before;
  }
  // The pool is global; without this, later tests would run with the 12 threads of the last pass.
  pool->setMaxThreadCount(saved);
}

TEST_F(GuiMainWindowLists, ListsStartWithTheUsersFirstPresetOfTheirKind) {
  // The preset rows are static and outlive a test, so leftovers could otherwise come first and be
  // taken as the user's first preset.
  kilntest::TreeModelStore::clear();
  for (const auto& [kind, name, state] :
       {std::tuple{"job", "by user", QStringList{"User", "Status"}},
        std::tuple{"job", "by status", QStringList{"Status"}},
        std::tuple{"worker", "by state", QStringList{"State"}}}) {
    // Rows are kept in order under the current user's name. Of the two job presets "by user" comes
    // first and must win over "by status"; the worker preset shows that the kind is matched as
    // well.
    kilntest::TreeModelStore::presetRows.append({util::username(), {name, kind, state}});
  }
  // Installed before the window exists, so that its construction and init both find this store.
  // The factory makes a new object for each call, but the rows are static and therefore the same
  // in all of them.
  config::IPreferenceStore::install([] { return std::make_shared<kilntest::TreeModelStore>(); });
  // The guard also runs when an assertion leaves the test early. It is declared before the window,
  // so the window is destroyed first and never outlives the store it was set up with.
  const auto restore = qScopeGuard([] { config::IPreferenceStore::install({}); });
  KilnUIMainWindow window;
  window.init();
  EXPECT_EQ(window.mainJobDock()->levelState(), QList<QString>({"User", "Status"}));
  EXPECT_EQ(window.mainWorkerDock()->levelState(), QList<QString>{"State"});
}

TEST_F(GuiMainWindowLists, InitPullsBothListsAndDefersThePlugins) {
  submitJobs(3);
  KilnUIMainWindow window;
  window.init();
  ASSERT_TRUE(holdsRows(window.mainJobDock(), 3));
  ASSERT_TRUE(holdsRows(window.mainWorkerDock(), int(options.workers)));
  EXPECT_EQ(window.mainJobDock()->windowTitle(), QStringLiteral("  Jobs   "));
  EXPECT_EQ(window.mainWorkerDock()->windowTitle(), QStringLiteral("  Workers   "));
  EXPECT_NE(window.dockWidgetArea(window.mainJobDock()), Qt::NoDockWidgetArea);
  // Not submitting from the command line: the menu and submission plug-ins come 3 s later.
  EXPECT_FALSE(window.form()->preferencesAction->isEnabled());
  // The mini window's list is set up like the main one.
  EXPECT_TRUE(holdsRows(window.miniJobsView()->jobDock(), 3));
}

TEST_F(GuiMainWindowLists, PanelPluginsOfEveryNonEmptyRootInOrder) {
  // The same panel in two roots, an empty root between them: the later root's file is the one
  // registered.
  QTemporaryDir one, two;
  for (QTemporaryDir* root : {&one, &two}) {
    ASSERT_TRUE(QDir().mkpath(root->filePath("panels")));
    // The file object lives for one pass of the loop, and its destructor closes it; both panels
    // are therefore completely on disk before init looks for them.
    QFile panel(root->filePath("panels/same.py"));
    ASSERT_TRUE(panel.open(QIODevice::WriteOnly));
    panel.write(
        "class UserUIPlugin:\n"
        "    name = 'Same Panel'\n"
        "    type = 'panel'\n"
        "    context = 'job'\n");
  }
  // The empty string between the two paths must be skipped without ending the walk, or the panel
  // of the second root would not be reached.
  kilntest::ScopedConfigValue roots(constants::configAdditionalPluginPaths,
                                    QStringList{one.path(), "", two.path()});
  kilntest::ScopedConfigValue shortcut(constants::configUIMiniUIShortcut, QString());
  KilnUIMainWindow window;
  window.init();
  const auto panel = plugin::PluginManager::me()->plugin("panel", "job", "Same Panel");
  ASSERT_TRUE(panel);
  // Both files have the same content, so the source path is the one thing that tells which of them
  // was registered.
  EXPECT_EQ(panel->sourcePath(), two.filePath("panels/same.py"));
  // The panels are set up before the saved state (here none: "Wrangler") places them.
  auto* dock = window.findChild<QDockWidget*>("Same Panel");
  ASSERT_TRUE(dock);
  EXPECT_TRUE(window.form()->menuPanels->actions().contains(dock->toggleViewAction()));
  EXPECT_TRUE(window.form()->jobPropertiesDock->isVisibleTo(&window));
  EXPECT_FALSE(window.form()->consoleDock->isVisibleTo(&window));
}

TEST_F(GuiMainWindowLists, PanelFilesAreDockedAndAnEmptyInstallersMenuIsHidden) {
  QTemporaryDir root;
  ASSERT_TRUE(QDir().mkpath(root.filePath("panels")));
  QFile panel(root.filePath("panels/probe.py"));
  ASSERT_TRUE(panel.open(QIODevice::WriteOnly));
  panel.write(
      "from PythonQt import QtGui\n"
      "class UserUIPlugin:\n"
      "    name = 'Window Probe'\n"
      "    type = 'panel'\n"
      "    context = 'job'\n"
      "    def build_layout(self):\n"
      "        layout = QtGui.QVBoxLayout()\n"
      "        layout.addWidget(QtGui.QLabel('probe'))\n"
      "        return layout\n");
  // Closed by hand because this file object lives until the end of the test; its buffered text
  // might otherwise not be on disk when init reads the panel.
  panel.close();
  kilntest::ScopedConfigValue roots(constants::configAdditionalPluginPaths,
                                    QStringList{root.path()});
  KilnUIMainWindow window;
  window.init();
  // The dock is found by its object name, which is the bare plug-in name; only the window title
  // carries the padding of two spaces before and three after.
  auto* dock = window.findChild<QDockWidget*>("Window Probe");
  ASSERT_TRUE(dock);
  EXPECT_EQ(dock->windowTitle(), "  Window Probe   ");
  EXPECT_EQ(window.dockWidgetArea(dock), Qt::RightDockWidgetArea);
  EXPECT_TRUE(window.form()->menuPanels->actions().contains(dock->toggleViewAction()));

  // Called directly instead of waiting for the deferred start, so the installer menu can be
  // checked at once.
  window.initPlugins();
  EXPECT_TRUE(window.form()->installAppUIMenu->isEmpty());
  // This reads the action's own visible flag, which does not depend on the window being shown; it
  // never is here.
  EXPECT_FALSE(window.form()->installAppUIMenu->menuAction()->isVisible());
}

TEST_F(GuiMainWindowLists, HooksOnlyForCatalogedEntriesRunOnEverySettingsEnd) {
  // An entry the catalogue does not hold gets no hook, and asking for it is no failure.
  for (const type::ConfigDetail* detail :
       {&constants::configUIFontSize, &constants::configUIPanelTabPosition,
        &constants::configUIExternalViewers, &constants::configKilnAutoRefreshLogs,
        &constants::configUIEnabledSubmissionPlugins}) {
    config::ConfigManager::config(*detail);  // made on first use
  }
  // The external viewers are made into job actions once, at init.
  kilntest::ScopedConfigValue viewers(constants::configUIExternalViewers,
                                      QVariantMap{{"probe", "true%SEPARATOR%/probe%SEPARATOR%"}});
  KilnUIMainWindow window;  // its construction reads the font size
  // Held by reference, since the removal and the later insertion must change the manager's own
  // catalogue and not a copy.
  auto& catalog = config::ConfigManager::catalog();
  const auto& font = constants::configUIFontSize;
  // Takes the font size entry out and keeps it for putting back after the dialog. An absent key
  // would give an empty value, so the next check proves that there was an entry to remove.
  const auto removed = catalog[font.area].take(font.key);
  ASSERT_TRUE(removed);
  window.init();
  const auto registry = plugin::PluginManager::me();
  EXPECT_TRUE(registry->pluginExists("menu", "job", "Open in probe"));

  // A cancelled Preferences dialog applies every entry's settings alike when it goes: each
  // catalogued entry's hook shows in what it applies; the font size, not catalogued, in nothing.
  const QStringList choices{"Top", "Bottom", "Left", "Right", "Outer Sides"};
  kilntest::ScopedConfigValue tabs(constants::configUIPanelTabPosition,
                                   QVariant::fromValue(ChoiceValue{choices, "Left"}));
  const int fontSize = QApplication::font().pointSize();
  // Makes a wrongly installed hook visible: with a 10 point application font the entry now says
  // 13, and the font must still be 10 at the end.
  kilntest::ScopedConfigValue size(font, fontSize + 3);
  // A marker. If the submission hook rebuilds the menu when the settings end, this action
  // disappears with the old contents.
  window.form()->menuSubmit->addAction("stale");
  QStringList seen;
  // The answer is prepared before showSettings because the dialog is modal and the call does not
  // return until it is closed. It notes the tab the dialog opened on, then cancels.
  kilntest::ModalAnswers answers({[&seen](QWidget* dialog) {
    if (auto* view = qobject_cast<ui::SettingsView*>(dialog))
      seen.append(view->tabWidget()->tabText(view->tabWidget()->currentIndex()));
    kilntest::ModalAnswers::reject(dialog);
  }});
  QSignalSpy ended(&window, &KilnUIMainWindow::endSettings);
  window.showSettings(QStringLiteral("Kiln"));
  catalog[font.area].insert(font.key, removed);

  EXPECT_EQ(seen, QStringList{"Kiln"});
  EXPECT_EQ(ended.count(), 1);
  // Says whether an entry is in the catalogue. The effects below are expected only for entries
  // that are, matching the rule that others get no hook. Looking up a missing area here yields an
  // empty map and adds nothing.
  const auto held = [&catalog](const type::ConfigDetail& detail) {
    return catalog.value(detail.area).contains(detail.key);
  };
  // "Left" in the choice value corresponds to West, Qt's name for tabs on the left side.
  if (held(constants::configUIPanelTabPosition))
    EXPECT_EQ(window.tabPosition(Qt::LeftDockWidgetArea), QTabWidget::West);
  if (held(constants::configUIEnabledSubmissionPlugins)) {
    QStringList submit;
    for (QAction* action : window.form()->menuSubmit->actions()) submit << action->text();
    EXPECT_FALSE(submit.contains("stale"));
  }
  EXPECT_EQ(QApplication::font().pointSize(), fontSize);
}

TEST_F(GuiMainWindowLists, TitleTaskOutlivedByNoWindow) {
  {
    // The window is destroyed while its title task may still be queued or running, which is the
    // case under test.
    auto window = std::make_unique<KilnUIMainWindow>();
    window->updateWindowTitle();
  }  // gone before its tasks end: nothing reaches it
  // The order matters: once the pool is idle, whatever the task posted to this thread is already
  // queued, and processEvents then delivers it. A result aimed at the destroyed window would show
  // up here.
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();

  KilnUIMainWindow window;
  QSignalSpy titles(&window, &KilnUIMainWindow::titleStringChanged);
  window.updateWindowTitle();
  QThreadPool::globalInstance()->waitForDone();
  // wait() notices only signals that arrive after it starts, so the count covers one that came
  // earlier.
  ASSERT_TRUE(titles.wait(5000) || titles.count() > 0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.windowTitleText().startsWith("Kiln"));
  EXPECT_EQ(window.windowTitle(), window.windowTitleText());
}

// ---- selections and refreshes ---------------------------------------------------------------

TEST_F(GuiMainWindowLists, AJobSelectedTwiceIsRefreshedOnce) {
  submitJobs(3);
  KilnUIMainWindow window;
  window.init();
  ASSERT_TRUE(holdsRows(window.mainJobDock(), 3));
  QSignalSpy announced(&window, &KilnUIMainWindow::jobSelectionChanged);
  QSignalSpy madeCurrent(model::DataModelManager::get(), &model::DataModelManager::jobSelected);
  window.selectJob(2);
  ASSERT_TRUE(window.currentJob());
  EXPECT_EQ(window.currentJob()->id, 2);
  const QDateTime first = window.lastJobRefresh();
  // Clearing the selection in between makes the second selectJob a real change of selection, so it
  // is the job being current already that prevents another refresh.
  window.mainJobDock()->setSelection({});
  window.selectJob(2);
  EXPECT_EQ(window.lastJobRefresh(), first);
  // Checked before the event loop runs again: the model's current job is set within selectJob
  // itself, whereas the window's own announcement comes later and is waited for below. The two
  // selections give one announcement.
  EXPECT_EQ(madeCurrent.count(), 1);
  EXPECT_EQ(model::DataModelManager::currentJob(), window.currentJob());
  EXPECT_TRUE(announced.wait(1000));
  EXPECT_EQ(announced.count(), 1);
  EXPECT_EQ(window.selectedJobIds(), QList<int>{2});
}

TEST_F(GuiMainWindowLists, APushHoldingTheCurrentJobRereadsIt) {
  submitJobs(2);
  KilnUIMainWindow window;
  window.init();
  ASSERT_TRUE(holdsRows(window.mainJobDock(), 2));
  window.selectJob(1);
  ASSERT_TRUE(window.currentJob());
  const auto client = KilnUIMainWindow::webSocketClient();
  const auto pushed = [](int id) {
    type::KilnItemModelData rows;
    auto job = std::make_shared<type::KilnJob>();
    job->id = id;
    job->status = QStringLiteral("killed");
    // A pushed row is keyed by the id as text and carries both the job object and its column
    // values, here the id in column 0 and the status in column 3.
    type::KilnItemData& row = rows[QString::number(id)];
    row.element = job;
    row.columns = {{0, id}, {3, QStringLiteral("killed")}};
    return rows;
  };
  // Moves the clock on by a minute, so that a re-read leaves a refresh time later than the one
  // noted next.
  util::Clock::fix(util::Clock::now().addSecs(60));
  const QDateTime before = window.lastJobRefresh();
  // The other job is pushed first, while any change of the refresh time could only come from it.
  // The push for job 1 afterwards has to move the time.
  emit client->jobsUpdated(pushed(2));
  QCoreApplication::processEvents();
  EXPECT_EQ(window.lastJobRefresh(), before) << "another job";
  emit client->jobsUpdated(pushed(1));
  QCoreApplication::processEvents();
  EXPECT_GT(window.lastJobRefresh(), before);
}

TEST_F(GuiMainWindowLists, JobIdsOnTheClipboardInSelectionOrder) {
  submitJobs(12, 1);
  KilnUIMainWindow window;
  window.init();
  ASSERT_TRUE(holdsRows(window.mainJobDock(), 12));
  // Job 12 is selected before job 7, so the expected "12 7" differs from what sorting by id or by
  // number would give.
  window.mainJobDock()->setSelection(
      {jobRow(window.mainJobDock(), 12), jobRow(window.mainJobDock(), 7)});
  window.copyJobIdsToClipboard();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12 7"));
  // With nothing selected the copy must empty the clipboard, not leave the earlier "12 7" on it.
  window.mainJobDock()->setSelection({});
  window.copyJobIdsToClipboard();
  EXPECT_EQ(QApplication::clipboard()->text(), QString());
}

TEST_F(GuiMainWindowLists, SelectedFramesOnceEachInAgendaOrder) {
  submitJobs(2, 5);
  KilnUIMainWindow window;
  window.init();
  ASSERT_TRUE(holdsRows(window.mainJobDock(), 2));
  auto job = jobRow(window.mainJobDock(), 2)->element()->asJob();
  // The agenda is replaced by frames with ids 1 to 5, giving the ids in the table below something
  // known to be matched against.
  job->agenda.clear();
  for (int id = 1; id <= 5; ++id) {
    type::KilnWork work;
    work.id = id;
    job->agenda.append(work);
  }
  // Frame rows: thumbnail, job, agenda id; bottom-up, one named twice.
  QStandardItemModel frames(0, 3);
  // The table rows name frames 4, 2, 4, 1, and selecting from the bottom gives 1, 4, 2, 4. The
  // result must be 1, 2, 4: agenda order, with the repeated 4 once.
  for (const auto& [jobId, work] : {std::pair{2, 4}, {2, 2}, {2, 4}, {2, 1}}) {
    frames.appendRow({new QStandardItem(), new QStandardItem(QString::number(jobId)),
                      new QStandardItem(QString::number(work))});
  }
  auto* proxy = qobject_cast<QSortFilterProxyModel*>(window.form()->framesTree->model());
  ASSERT_NE(proxy, nullptr);
  // The window's own proxy is kept and only its source is exchanged, so the real frames tree and
  // its selection model stay in use. Selection indexes must be mapped through the proxy for that
  // reason.
  proxy->setSourceModel(&frames);
  QItemSelectionModel* selection = window.form()->framesTree->selectionModel();
  for (int row = frames.rowCount() - 1; row >= 0; --row)
    selection->select(proxy->mapFromSource(frames.index(row, 0)),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);

  EXPECT_TRUE(window.selectedFrames().isEmpty()) << "job 2 is not selected";
  // The ids come from the selected rows alone, so the repeated frame counts twice and no job needs
  // to be selected. Turning them into frames needs the job, as the check before this shows.
  EXPECT_EQ(window.selectedFrameIds().size(), 4);
  window.selectJob(2);
  QList<int> ids;
  for (type::KilnWork* work : window.selectedFrames()) ids.append(work->id);
  EXPECT_EQ(ids, QList<int>({1, 2, 4}));
  // The local model is destroyed before the window, which was declared earlier, so the proxy lets
  // go of it first.
  proxy->setSourceModel(nullptr);
}

// ---- extra docks, menus ---------------------------------------------------------------------

TEST_F(GuiMainWindowLists, ExtraDocksHaveTheirOwnSelectionAndGoWithTheirPanelsEntry) {
  submitJobs(3);
  KilnUIMainWindow window;
  window.init();
  QMenu* panels = window.form()->menuPanels;
  // An action with the same text as the dock but no connection to it. Entries are removed by their
  // text, so it goes together with the dock's own toggle.
  QAction* unrelated = panels->addAction(QStringLiteral("Mine"));
  CustomModelViewDock* extra = window.addCustomJobDock(QStringLiteral("Mine"), true);
  ASSERT_TRUE(holdsRows(extra, 3));
  EXPECT_EQ(window.customDocks().value("Mine"), extra);
  EXPECT_EQ(window.activeJobDock(), window.mainJobDock()) << "before any selection";
  // A selection in the extra dock makes it the active one, and selectedJobIds then reads from it
  // instead of from the main list.
  extra->setSelection({jobRow(extra, 3)});
  EXPECT_EQ(window.activeJobDock(), extra);
  EXPECT_EQ(window.selectedJobIds(), QList<int>{3});

  const int before = int(panels->actions().size());
  emit extra->removeDockRequested(QStringLiteral("Mine"));
  EXPECT_TRUE(window.customDocks().isEmpty());
  EXPECT_EQ(panels->actions().size(), before - 2) << "the toggle and the other 'Mine'";
  EXPECT_FALSE(panels->actions().contains(unrelated));
  // Emitting from the dock again relies on its removal not deleting the object on the spot.
  emit extra->removeDockRequested(QStringLiteral("Mine"));  // no longer there: nothing
  EXPECT_EQ(panels->actions().size(), before - 2);
}

// The host configuration panel follows the worker selection only while the host properties are
// shown.
TEST_F(GuiMainWindowLists, SelectedWorkerGoesToTheHostConfigurationWhileItsPropertiesShow) {
  KilnUIMainWindow window;
  window.init();
  CustomModelViewDock* workers = window.mainWorkerDock();
  ASSERT_TRUE(holdsRows(workers, int(options.workers)));
  QTableWidget* table = window.form()->hostConfigurationWidget->form().hostConfigurationTable;
  // With the properties hidden, selecting a worker must leave the configuration table without
  // rows.
  window.form()->hostPropertiesDock->hide();
  workers->setSelection({workerRow(workers, "sim-w01")});
  EXPECT_EQ(table->rowCount(), 0);

  // A dock inside a window that is not shown does not count as visible in Qt, so showing the dock
  // alone would not be enough.
  window.show();
  window.form()->hostPropertiesDock->show();
  // A different worker than before, so that the selection really changes. The single row checked
  // next is the placeholder put there at once, before any reply is awaited.
  workers->setSelection({workerRow(workers, "sim-w02")});
  ASSERT_EQ(table->rowCount(), 1);
  ASSERT_TRUE(table->item(0, 0));
  EXPECT_EQ(table->item(0, 0)->text(), "Connecting to worker...");
  window.close();
}

TEST_F(GuiMainWindowLists, HeaderMenuOffersEveryColumnByItsState) {
  QTreeView view;
  QStandardItemModel model(1, 3);
  model.setHorizontalHeaderLabels({"", "Job", "Order"});
  view.setModel(&model);
  view.setColumnHidden(2, true);
  QMenu menu;
  // Needs no main window, just a menu, a view and the model with the header labels. The column
  // with the empty label is offered as "Thumbnail", and the hidden column 2 gets "Show" instead of
  // "Hide".
  KilnUIMainWindow::fillHeaderMenu(&menu, &view, &model);
  QStringList texts;
  for (QAction* action : menu.actions()) texts.append(action->text());
  EXPECT_EQ(texts, QStringList({"Hide Thumbnail", "Hide Job", "Show Order"}));
  // The actions follow the column order, so the action at index 2 belongs to column 2.
  menu.actions().at(2)->trigger();
  EXPECT_FALSE(view.isColumnHidden(2));
}

// ---- mini window ----------------------------------------------------------------------------

TEST_F(GuiMainWindowLists, HiddenMiniWindowFollowsPushesAndReloadsOnReconnection) {
  submitJobs(3);
  KilnUIMainWindow window;
  window.init();
  CustomModelViewDock* mini = window.miniJobsView()->jobDock();
  ASSERT_TRUE(holdsRows(mini, 3));
  EXPECT_FALSE(window.miniJobsView()->isVisible());
  EXPECT_EQ(window.miniJobsView()->size(), QSize(933, 438));
  const auto client = KilnUIMainWindow::webSocketClient();
  // Only the signal is sent; the simulated farm still has job 2. Both lists must therefore drop
  // the row because of the push itself, not because of a new query.
  emit client->jobsRemoved({QVariant(2)});
  QCoreApplication::processEvents();
  EXPECT_TRUE(holdsRows(mini, 2));
  EXPECT_EQ(jobRow(mini, 2), nullptr);
  EXPECT_TRUE(holdsRows(window.mainJobDock(), 2));

  // A removal missed during an outage: the reconnection reads the list again.
  submitJobs(1);
  util::Clock::fix(util::Clock::now().addSecs(11));  // past the job query's cache
  emit client->reconnected();
  // Four rows prove a full reading: the farm holds the three first jobs and the new one, and job
  // 2, dropped only by the hand-made signal, returns. Adding just the new job would give three.
  EXPECT_TRUE(holdsRows(mini, 4));
}

TEST_F(GuiMainWindowLists, ClosingTheMiniWindowSavesItsGeometry) {
  KilnUIMainWindow window;
  window.init();
  ui::MiniJobsView* mini = window.miniJobsView();
  const auto settings = config::InternalConfigManager::settings();
  // Keys left by an earlier window would make the check that hiding saves nothing fail.
  settings->remove("mini_geometry");
  settings->remove("mini_windowState");
  window.toggleMiniJobView();
  EXPECT_TRUE(mini->isVisible());
  window.toggleMiniJobView();
  EXPECT_FALSE(mini->isVisible());
  EXPECT_FALSE(settings->contains("mini_geometry")) << "hiding by the hot key saves nothing";
  window.toggleMiniJobView();
  // A size unlike the usual one, so that finding it again in the next window can only come from
  // the saved geometry.
  mini->resize(700, 300);
  mini->close();
  EXPECT_FALSE(mini->isVisible());
  EXPECT_EQ(settings->value("mini_geometry").toByteArray(), mini->saveGeometry());
  EXPECT_TRUE(settings->contains("mini_windowState"));

  KilnUIMainWindow next;
  next.init();
  EXPECT_EQ(next.miniJobsView()->size(), QSize(700, 300));
  // Removed again so that windows in later tests do not open at 700 by 300.
  settings->remove("mini_geometry");
  settings->remove("mini_windowState");
}

// ---- the dependency graph in the real window -------------------------------------------------

TEST_F(GuiMainWindowLists, SelectingAGroupJobDrawsItsGraphInTheWindow) {
  ZxJobList group;
  farmsim::dependencyGroup(1, group);
  // The group's list is emptied from the front into a vector, which keeps the order of the jobs
  // and is the form submit takes.
  std::vector<ZxJob*> jobs;
  while (group.length() > 0) jobs.push_back(group.shift());
  ASSERT_EQ(submit(jobs).size(), 12u);
  advance(5);
  KilnUIMainWindow window;
  window.init();
  ASSERT_TRUE(holdsRows(window.mainJobDock(), 12));
  window.resize(1200, 800);
  window.show();
  window.addDockWidget(Qt::RightDockWidgetArea, window.form()->dependencyGraphDock);
  window.form()->dependencyGraphDock->show();
  // Runs the event loop until the window is on screen, so the graph's dock is laid out before a
  // job is selected.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  ui::widget::DependencyGraphWidget* graph = window.form()->dependencyGraph;
  window.selectJob(9);
  // Selecting one member, job 9, has to bring in the whole group of 12.
  ASSERT_EQ(graph->nodes().size(), 12u);
  // The graph's records were refreshed from the farm in one request: callbacks and labels.
  EXPECT_EQ(jobRow(window.mainJobDock(), 12)->element()->asJob()->label, QStringLiteral("deliver"));

  // A click on a box selects that job in the main list through the window.
  type::KilnJob* clicked = nullptr;
  for (const auto& node : graph->nodes()) {
    if (node->id == 5) {
      QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
      // The box's rectangle is in the item's own coordinates; its centre serves as a scene
      // position as long as the item itself sits at the scene's origin.
      press.setScenePos(node->box->rect().center());
      press.setButton(Qt::LeftButton);
      press.setButtons(Qt::LeftButton);
      // Sent straight to the scene and handled before the call returns, so neither a view nor a
      // mouse position on screen is involved and the result can be checked without waiting.
      QCoreApplication::sendEvent(graph->scene(), &press);
    }
  }
  ASSERT_TRUE(window.currentJob());
  // The current job was 9 before the click, so 5 here can only have come through the graph.
  EXPECT_EQ(window.currentJob()->id, 5);
  EXPECT_EQ(window.selectedJobIds(), QList<int>{5});
  static_cast<void>(clicked);
}

}  // namespace main_window_lists_test
