// The main window's detail panels filled in the real window against the simulated farm: the
// host properties of the selected worker, the worker menu's panel entries, the running
// instances with their filter, reload and header menu, the dependency graph of the current job
// when its dock shows, the instance timelines of a complete job, and the job details of the main
// list's selection.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "ClusterFarmDatabase.h"
#include "ListFarmTest.h"
#include "ScopedConfigValue.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "farm/JobListRow.h"
#include "farm/KilnDB.h"
#include "farm/RecordConversion.h"
#include "model/DataModelManager.h"
#include "model/RunningInstanceFilterProxyModel.h"
#include "plugin/IPlugin.h"
#include "plugin/PluginManager.h"
#include "type/KilnItem.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/DependencyGraphWidget.h"
#include "ui/widget/PropertiesWidget.h"
#include "ui/widget/RunningInstancesWidget.h"
#include "ui/widget/TimeGraphWidget.h"
#include "ui/widget/util/HostPropertySections.h"
#include "zxquery.h"

namespace main_window_panels_test {

namespace constants = config::constants;
using ui::KilnUIMainWindow;
using ui::widget::CustomModelViewDock;

using kilntest::holdsRows;
using kilntest::jobRow;
using kilntest::workerRow;

// The table's rows as "key|value", blank rows as "".
QStringList tableRows(ui::widget::PropertiesWidget* widget) {
  QStringList rows;
  const QTableWidget* table = widget->propertiesTable();
  for (int row = 0; row < table->rowCount(); ++row) {
    const QTableWidgetItem* key = table->item(row, 0);
    const QTableWidgetItem* value = table->item(row, 1);
    rows.append(key ? key->text() + '|' + (value ? value->text() : QString()) : QString());
  }
  return rows;
}

// The rows of a view's model, one column's texts.
QStringList columnTexts(QTreeView* view, int column) {
  QStringList texts;
  QAbstractItemModel* model = view->model();
  for (int row = 0; model && row < model->rowCount(); ++row)
    texts.append(model->index(row, column).data().toString());
  return texts;
}

QStringList actionTexts(const QList<QAction*>& actions) {
  QStringList texts;
  for (QAction* action : actions)
    if (!action->isSeparator()) texts << action->text();
  return texts;
}

class GuiMainWindowPanels : public kilntest::MainWindowFarmTest {
 protected:
  void SetUp() override {
    MainWindowFarmTest::SetUp();
    for (const QString& key : databaseKeys())
      saved.append(config::InternalConfigManager::config(key));
  }
  void TearDown() override {
    window.reset();
    // The farm database's settings as they were, and a connection made with them.
    for (int i = 0; i < saved.size(); ++i)
      config::InternalConfigManager::setConfig(databaseKeys().at(i), saved.at(i));
    farm::KilnDB::setWait(nullptr);
    farm::KilnDB::me().reset();
    MainWindowFarmTest::TearDown();
  }
  static QStringList databaseKeys() {
    return {constants::configInternalFarmDatabasePort, constants::configInternalFarmDatabaseUser,
            constants::configInternalFarmDatabasePasswordFile,
            constants::configInternalFarmDatabaseAttempts};
  }

  void openWindow() {
    window = std::make_unique<KilnUIMainWindow>();
    window->init();
    window->resize(1400, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  // Jobs 1 .. n of frames each, run a little.
  void submitJobs(int n, int frames, int cpus = 2) {
    std::vector<ZxJob*> jobs;
    for (int i = 1; i <= n; ++i) jobs.push_back(job("job " + std::to_string(i), frames, cpus));
    ASSERT_EQ(submit(jobs).size(), size_t(n));
    advance(1);
  }

  // The dock shown, in front of its tab group.
  static void showDock(QDockWidget* dock) {
    dock->show();
    dock->raise();
    QCoreApplication::processEvents();
  }

  std::unique_ptr<KilnUIMainWindow> window;
  QStringList saved;
};

// ---- host properties ------------------------------------------------------------------------

TEST_F(GuiMainWindowPanels, ASelectedWorkerFillsTheHostPropertiesWhileTheyShow) {
  openWindow();
  CustomModelViewDock* workers = window->mainWorkerDock();
  ASSERT_TRUE(holdsRows(workers, int(options.workers)));
  ui::widget::PropertiesWidget* panel = window->form()->hostPropertiesWidget;
  showDock(window->form()->hostPropertiesDock);

  const auto selected = workerRow(workers, "sim-w02");
  ASSERT_TRUE(selected);
  const type::KilnWorker& worker = *selected->element()->asWorker();
  workers->setSelection({selected});
  const QStringList rows = tableRows(panel);
  const QStringList details{"Details|",
                            "Name|sim-w02",
                            "State|idle",
                            "Cluster|/sim",
                            "Groups|sim",
                            "Restrictions|",
                            "IP Address|" + worker.address,
                            "MAC Address|" + worker.macAddress,
                            "Description|simulated worker",
                            "Flags|" + worker.flags,
                            "Last Updated|" + worker.lastUpdate.toString(Qt::TextDate),
                            "Last Contact|" + util::Clock::now().toString(Qt::TextDate),
                            ""};
  ASSERT_GE(rows.size(), details.size());
  EXPECT_EQ(rows.mid(0, details.size()), details);
  EXPECT_FALSE(worker.address.isEmpty());
  // The host properties and the resources in key order, the job types in list order.
  EXPECT_EQ(rows.mid(details.size()),
            QStringList({"Host Properties|", "host.kiln_version|8.1-0", "host.memory|16384",
                         "host.os|linux", "host.processors|2", "", "Resources (Used/Total)|",
                         "host.cores|0/2", "host.memory|0/16384", "host.processors|0/2", "",
                         "Job Types|", "cmdline|", "cmdrange|", ""}));

  // Hidden, the panel is left as it was.
  window->form()->hostPropertiesDock->hide();
  workers->setSelection({workerRow(workers, "sim-w03")});
  EXPECT_EQ(tableRows(panel), rows);
  EXPECT_EQ(window->activeWorkerDock(), workers);
}

TEST(HostPropertySections, AWorkerWithoutJobTypesGivesTheTitleAlone) {
  type::KilnWorker worker;
  worker.name = QStringLiteral("w");
  worker.properties = {{"b", "2"}, {"a", "1"}};
  const QList<ui::widget::PropertySection> sections = ui::widget::hostPropertySections(worker);
  ASSERT_EQ(sections.size(), 4);
  EXPECT_EQ(sections[1].properties, (QList<QPair<QString, QString>>{{"a", "1"}, {"b", "2"}}));
  EXPECT_TRUE(sections[2].properties.isEmpty());
  EXPECT_EQ(sections[3].title, "Job Types");
  EXPECT_TRUE(sections[3].properties.isEmpty());
}

// ---- the worker menu's panel entries ---------------------------------------------------------

class GuiWorkerMenuPanels : public GuiMainWindowPanels {
 protected:
  void SetUp() override {
    GuiMainWindowPanels::SetUp();
    ASSERT_TRUE(QDir().mkpath(root.filePath("panels")));
    for (const QString& name :
         {QStringLiteral("Config On Supervisor"), QStringLiteral("Lock Schedule")}) {
      QFile file(root.filePath("panels/" + QString(name).remove(' ') + ".py"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(QStringLiteral("from PythonQt import QtGui\n"
                                "class UserUIPlugin:\n"
                                "    name = '%1'\n"
                                "    type = 'panel'\n"
                                "    context = 'host'\n"
                                "    def build_layout(self):\n"
                                "        layout = QtGui.QVBoxLayout()\n"
                                "        layout.addWidget(QtGui.QLabel('%1'))\n"
                                "        return layout\n")
                     .arg(name)
                     .toUtf8());
    }
    roots = std::make_unique<kilntest::ScopedConfigValue>(constants::configAdditionalPluginPaths,
                                                          QStringList{root.path()});
  }
  void TearDown() override {
    GuiMainWindowPanels::TearDown();
    roots.reset();
  }

  // The entries of the worker menu opened over the selected worker; the menu closed again.
  QList<QAction*> workerMenu() {
    QTreeView* tree = window->mainWorkerDock()->treeView();
    emit tree->customContextMenuRequested(QPoint(5, 5));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return {};
    const QList<QAction*> actions = menu->actions();
    menu->hide();
    return actions;
  }

  QTemporaryDir root;
  std::unique_ptr<kilntest::ScopedConfigValue> roots;
};

TEST_F(GuiWorkerMenuPanels, EntriesShowTheirPanelsOnlyWhenEnabled) {
  openWindow();
  CustomModelViewDock* workers = window->mainWorkerDock();
  ASSERT_TRUE(holdsRows(workers, int(options.workers)));
  workers->setSelection({workerRow(workers, "sim-w01")});
  const auto registry = plugin::PluginManager::me();
  const auto config = registry->plugin("panel", "host", "Config On Supervisor");
  const auto lock = registry->plugin("panel", "host", "Lock Schedule");
  ASSERT_TRUE(config && lock);
  auto* lockDock = window->findChild<QDockWidget*>("Lock Schedule");
  ASSERT_TRUE(lockDock);
  lockDock->hide();

  QList<QAction*> entries = workerMenu();
  QStringList texts = actionTexts(entries);
  ASSERT_GE(texts.size(), 2);
  EXPECT_EQ(texts.mid(texts.size() - 2),
            QStringList({"Config On Supervisor panel", "Lock schedule panel"}));
  entries.last()->trigger();
  EXPECT_TRUE(lockDock->isVisible());

  // Each entry by its own kind of enablement: the plug-in's flag, the action's state.
  const QStringList both{"Config On Supervisor panel", "Lock schedule panel"};
  struct Case {
    bool configFlag, lockAction;
    QStringList entries;
  };
  for (const Case& c :
       {Case{false, true, {"Lock schedule panel"}},
        Case{true, false, {"Config On Supervisor panel"}}, Case{false, false, {}}}) {
    config->setEnabled(c.configFlag);
    static_cast<QAction*>(lock.get())->setEnabled(c.lockAction);
    QStringList shown = actionTexts(workerMenu());
    shown.removeIf([&both](const QString& text) { return !both.contains(text); });
    EXPECT_EQ(shown, c.entries) << c.configFlag << c.lockAction;
  }
  config->setEnabled(true);
  static_cast<QAction*>(lock.get())->setEnabled(true);
}

// ---- running instances ------------------------------------------------------------------------

TEST_F(GuiMainWindowPanels, RunningInstancesFollowTheFarmAndTheirFilter) {
  submitJobs(2, 3);
  openWindow();
  ASSERT_TRUE(holdsRows(window->mainJobDock(), 2));
  ui::widget::RunningInstancesWidget* panel = window->form()->runningInstancesWidget;
  QTreeView* list = panel->runningInstancesList();
  showDock(window->form()->runningInstancesDock);
  // The panel reads the farm again as the current job's instances are reloaded.
  window->selectJob(1);
  const QStringList running = columnTexts(list, 2);
  ASSERT_EQ(running.size(), 4) << "two instances of each job";
  EXPECT_EQ(columnTexts(list, 4), QStringList(4, "1")) << "Slots Allocated: one slot each";

  window->setRunningInstanceFilter(QStringLiteral("SIM-W01"));
  EXPECT_EQ(panel->workerFilter()->text(), "SIM-W01");
  const QStringList filtered = columnTexts(list, 2);
  EXPECT_EQ(filtered, QStringList(filtered.size(), "sim-w01"));
  EXPECT_EQ(int(filtered.size()), int(running.count("sim-w01")));
  EXPECT_GT(filtered.size(), 0);
  window->setRunningInstanceFilter(QString());

  // Hidden behind the frames, the panel waits; shown, it reads what the farm runs now.
  showDock(window->form()->framesDock);
  for (int s = 0; s < 60 && (status(1) != "complete" || status(2) != "complete"); ++s) advance(1);
  ASSERT_EQ(status(2), "complete");
  model::DataModelManager::updateInstances(window->currentJob());
  EXPECT_EQ(columnTexts(list, 2).size(), 4);
  showDock(window->form()->runningInstancesDock);
  EXPECT_TRUE(columnTexts(list, 2).isEmpty()) << "the jobs have finished";
}

TEST_F(GuiMainWindowPanels, RunningInstancesHeaderMenuHidesAndShowsColumns) {
  openWindow();
  showDock(window->form()->runningInstancesDock);
  QTreeView* list = window->form()->runningInstancesWidget->runningInstancesList();
  QStringList offered;
  const auto answer = [&offered] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    offered = actionTexts(menu->actions());
    for (QAction* action : menu->actions())
      if (action->text() == "Hide Worker") action->trigger();
    menu->close();
  };
  QTimer::singleShot(50, answer);
  emit list->header()->customContextMenuRequested(QPoint(5, 5));
  ASSERT_FALSE(offered.isEmpty()) << "no menu opened";
  EXPECT_EQ(offered.first(), "Hide Job ID");
  EXPECT_TRUE(offered.contains("Hide Worker"));
  EXPECT_TRUE(list->isColumnHidden(2));

  QTimer::singleShot(50, answer);
  emit list->header()->customContextMenuRequested(QPoint(5, 5));
  EXPECT_TRUE(offered.contains("Show Worker"));
}

// ---- dependency graph -----------------------------------------------------------------------

TEST_F(GuiMainWindowPanels, TheGraphOfTheCurrentJobIsDrawnWhenItsDockShows) {
  submitJobs(2, 3);
  openWindow();
  ASSERT_TRUE(holdsRows(window->mainJobDock(), 2));
  QDockWidget* dock = window->form()->dependencyGraphDock;
  ui::widget::DependencyGraphWidget* graph = window->form()->dependencyGraph;
  dock->hide();
  window->selectJob(2);
  EXPECT_EQ(graph->shownJobId(), -1);
  EXPECT_EQ(graph->titleText()->text(), "Select A Job");

  window->addDockWidget(Qt::RightDockWidgetArea, dock);
  showDock(dock);
  EXPECT_EQ(graph->shownJobId(), 2);
  EXPECT_EQ(graph->titleText()->text(), "Dependency Graph For Job 2");
  ASSERT_EQ(graph->nodes().size(), 1u);
  EXPECT_EQ(graph->nodes().front()->id, 2);
}

// Of a job with 2 of its 3 frames complete and the third failed, the list's Progress column
// counts the complete frames and the graph's box the done ones, the failed frame among them.
TEST_F(GuiMainWindowPanels, TheGraphCountsAFailedFrameDoneWhereTheListCountsItIncomplete) {
  const std::vector<int> ids = submit({job("fails last", 3, 1)});
  ASSERT_EQ(ids.size(), 1u);
  const int id = ids[0];
  for (int s = 0; s < 120 && status(id) != "failed"; ++s) {
    advance(1);
    // The second frame runs with the odds it was started with; the third starts failing.
    if (info(id)->todotally().complete() == 1) farm->failRate(1);
  }
  ASSERT_EQ(status(id), "failed");
  ASSERT_EQ(info(id)->todotally().complete(), 2);

  openWindow();
  ASSERT_TRUE(holdsRows(window->mainJobDock(), 1));
  showDock(window->form()->dependencyGraphDock);
  window->selectJob(id);
  ui::widget::DependencyGraphWidget* graph = window->form()->dependencyGraph;
  ASSERT_EQ(graph->nodes().size(), 1u);
  const auto row = jobRow(window->mainJobDock(), id);
  EXPECT_EQ(row->data(constants::jobListProgressColumn).toString(), "66%");
  EXPECT_EQ(graph->nodes().front()->progress, "100% 3/3");
}

// ---- time graphs ------------------------------------------------------------------------------

// The farm's own history of a job run to its end: each instance's events on the timeline.
TEST_F(GuiMainWindowPanels, ACompleteJobsInstancesAreDrawnOnTheTimeline) {
  const std::vector<int> ids = submit({job("timed", 4, 2)});
  ASSERT_EQ(ids.size(), 1u);
  const int id = ids[0];
  for (int s = 0; s < 120 && status(id) != "complete"; ++s) advance(1);
  ASSERT_EQ(status(id), "complete");

  openWindow();
  ASSERT_TRUE(holdsRows(window->mainJobDock(), 1));
  showDock(window->form()->timeGraphDock);
  window->selectJob(id);
  ui::widget::TimeGraphWidget* graph = window->form()->timeGraph;
  auto* title = graph->findChild<QLabel*>(QStringLiteral("instanceTitleText"));
  ASSERT_TRUE(title);
  const QString drawn = QStringLiteral("Instance Timeline for Job %1").arg(id);
  EXPECT_TRUE(QTest::qWaitFor([&] { return title->text() == drawn; }, 10000))
      << title->text().toStdString();
  EXPECT_EQ(graph->instanceEvents().size(), 4) << "two instances, each submitted and complete";
  EXPECT_FALSE(graph->timelineScene()->items().isEmpty());
}

// ---- job details of the main list's selection -------------------------------------------------

TEST_F(GuiMainWindowPanels, CurrentSelectedJobDetailsFillThePanelsWithTheMainListsJob) {
  submitJobs(2, 2);
  openWindow();
  ASSERT_TRUE(holdsRows(window->mainJobDock(), 2));
  CustomModelViewDock* extra = window->addCustomJobDock(QStringLiteral("Other"), true);
  ASSERT_TRUE(holdsRows(extra, 2));
  window->mainJobDock()->setSelection({jobRow(window->mainJobDock(), 1)});
  extra->setSelection({jobRow(extra, 2)});
  ASSERT_EQ(window->currentJob()->id, 2);

  window->getCurrentSelectedJobDetails(false);
  EXPECT_EQ(window->currentJob()->id, 1);
  // Nothing selected in the main list: the panels keep their job.
  extra->setSelection({jobRow(extra, 2)});
  window->mainJobDock()->setSelection({});
  window->getCurrentSelectedJobDetails(false);
  EXPECT_EQ(window->currentJob()->id, 2);
}

// ---- the worker list's running jobs ----------------------------------------------------------

// A worker row as the proxy service pushes it: converted from the farm's host, without the farm
// database.
type::KilnItemModelData pushedWorker(const QString& name) {
  ZxQuery all;
  ZxHostList hosts;
  zxhostinfo(all, hosts);
  type::KilnItemModelData rows;
  for (int i = 0; i < hosts.length(); ++i) {
    const auto worker = farm::zxHostToKilnWorker(hosts.get(i));
    if (worker->name == name) rows.insert(name, farm::workerListRow(worker));
  }
  return rows;
}

QString runningJobsCell(CustomModelViewDock* dock, const QString& name) {
  const auto row = workerRow(dock, name);
  return row ? row->data(constants::workerListRunningJobsColumn).toString() : "<no row>";
}

// Without a farm database a push is applied as it comes, and waits for no connection.
TEST_F(GuiMainWindowPanels, APushedWorkerWaitsForNoDatabase) {
  config::InternalConfigManager::setConfig(constants::configInternalFarmDatabasePort,
                                           QString::number(zxtest::closedPort()));
  config::InternalConfigManager::setConfig(constants::configInternalFarmDatabaseAttempts, "2");
  QList<int> waits;
  farm::KilnDB::setWait([&waits](int ms) { waits.append(ms); });
  farm::KilnDB::me().reset();
  openWindow();
  ASSERT_TRUE(holdsRows(window->mainWorkerDock(), int(options.workers)));
  EXPECT_FALSE(waits.isEmpty()) << "the pull tried the database";
  waits.clear();
  emit KilnUIMainWindow::webSocketClient()->workersUpdated(pushedWorker("sim-w01"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(waits.isEmpty());
  EXPECT_EQ(runningJobsCell(window->mainWorkerDock(), "sim-w01"), "");
}

// The simulator's farm database behind the window: the running instances of a worker show in
// the list when it is pulled and stay current as pushes of that worker arrive.
class PgMainWindowRunningJobs : public GuiMainWindowPanels {};

TEST_F(PgMainWindowRunningJobs, TheWorkerListShowsRunningJobsAfterPullsAndPushes) {
  KILN_REQUIRE_POSTGRES();
  kilntest::PostgresCluster* cluster = kilntest::PostgresCluster::get();
  options.workers = 1;
  restart();
  const std::vector<int> ids = submit({job("runs", 3, 2)});
  ASSERT_EQ(ids.size(), 1u);
  advance(1);
  kilntest::ClusterFarmDatabase database(*cluster);
  const std::string written = database.write(*farm);
  ASSERT_TRUE(written.empty()) << written;
  const QString owner = database.readAsOwner();
  ASSERT_TRUE(owner.isEmpty()) << owner.toStdString();

  openWindow();
  CustomModelViewDock* workers = window->mainWorkerDock();
  ASSERT_TRUE(holdsRows(workers, 1));
  const QString running = QStringLiteral("%1.0, %1.1").arg(ids[0]);
  EXPECT_EQ(runningJobsCell(workers, "sim-w01"), running);

  // The pushed row carries none; the list reads them for it.
  const auto client = KilnUIMainWindow::webSocketClient();
  emit client->workersUpdated(pushedWorker("sim-w01"));
  QCoreApplication::processEvents();
  EXPECT_EQ(runningJobsCell(workers, "sim-w01"), running);
  EXPECT_EQ(workerRow(workers, "sim-w01")->element()->asWorker()->runningJobs, running);

  // Done, the job's instances leave the worker's cell at the next push.
  for (int s = 0; s < 60 && status(ids[0]) != "complete"; ++s) advance(1);
  ASSERT_EQ(status(ids[0]), "complete");
  ASSERT_TRUE(database.write(*farm).empty());
  emit client->workersUpdated(pushedWorker("sim-w01"));
  QCoreApplication::processEvents();
  EXPECT_EQ(runningJobsCell(workers, "sim-w01"), "");
}

}  // namespace main_window_panels_test
