// The main window while the farm changes, its batches pushed through the simulator's proxy
// service: the panels of the selected job follow a kill and a completion, a double click and the
// side-update loop re-read it, and show no job once it is removed; the log panes show what is
// selected whichever dock was in front; the job list stays where the user scrolled it, its rows
// in view where they were when jobs come and go above them; the list's ETA is the record's,
// worked out again from each record; and a worker's lock shows wherever the window shows the
// worker.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <ostream>

#include "../plugin/PluginFixtures.h"
#include "../plugin/internal/JobActionFixtures.h"
#include "FarmPushes.h"
#include "ListFarmTest.h"
#include "ModalAnswers.h"
#include "ZxPythonAtFarm.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "farm/RecordConversion.h"
#include "model/DataModelManager.h"
#include "model/FrameModel.h"
#include "plugin/PluginManager.h"
#include "plugin/internal/WorkerListInternalPlugins.h"
#include "proxy/KilnSupervisorProxyClient.h"
#include "type/KilnItem.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/dialog/PartialLockWorkerDialog.h"
#include "ui/panel/JobDetailPanels.h"
#include "ui/widget/BookmarkText.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/DependencyGraphWidget.h"
#include "ui/widget/FixedWidthText.h"
#include "ui/widget/LightToolButton.h"
#include "ui/widget/PropertiesWidget.h"
#include "ui/widget/TimeGraphWidget.h"
#include "util/Clock.h"
#include "util/DateText.h"
#include "util/PythonContext.h"
#include "util/Strings.h"
#include "zxadmin.h"

namespace main_window_farm_changes_test {

namespace constants = config::constants;
using proxy::KilnSupervisorProxyClient;
using ui::KilnUIMainWindow;
using ui::KilnUIMainWindowForm;
using ui::widget::CustomModelViewDock;

class GuiWindowFarmChanges : public kilntest::ListFarmTest {
 protected:
  void SetUp() override {
    ListFarmTest::SetUp();
    openOnFarm();
  }
  // The window on the farm, its client handed the farm's pushes.
  void openOnFarm() {
    kilntest::clearWindowState();
    useFarmForMainWindow();
    python = util::getMainKilnPythonContext();
    ASSERT_TRUE(kilntest::pointZxAtFarm(python, root.path(), server->port(), server->subPort(),
                                        server->workerPort(0)));
    // The farm's changes as the proxy service pushes them, handed to the window's own client as
    // if it had received them: the window's client is bound to the fixed proxy port.
    QString error;
    ASSERT_TRUE(pushes.start(*farm, error)) << error.toStdString();
    window = std::make_unique<KilnUIMainWindow>();
    forward();
  }
  void TearDown() override {
    KilnUIMainWindow::setActiveWindowTest({});
    window.reset();
    pushes.stop();
    kilntest::releaseZx(python);
    kilntest::clearWindowState();
    ListFarmTest::TearDown();
  }

  void forward() {
    const auto client = KilnUIMainWindow::webSocketClient();
    forwarding = QObject::connect(pushes.client.get(), &KilnSupervisorProxyClient::jobsUpdated,
                                  client.get(), &KilnSupervisorProxyClient::jobsUpdated);
    QObject::connect(pushes.client.get(), &KilnSupervisorProxyClient::jobsRemoved, client.get(),
                     &KilnSupervisorProxyClient::jobsRemoved);
    QObject::connect(pushes.client.get(), &KilnSupervisorProxyClient::jobsUpdated, window.get(),
                     [this](const type::KilnItemModelData& rows) { pushed.append(rows.keys()); });
    QObject::connect(pushes.client.get(), &KilnSupervisorProxyClient::workersUpdated, client.get(),
                     &KilnSupervisorProxyClient::workersUpdated);
    QObject::connect(pushes.client.get(), &KilnSupervisorProxyClient::workersUpdated, window.get(),
                     [this](const type::KilnItemModelData& rows) { pushed.append(rows.keys()); });
  }

  // The window open on the farm's jobs, `shown` docks in front and on screen.
  void open(int jobs, std::initializer_list<QDockWidget*> shown = {}) {
    window->resize(1400, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->init();
    ASSERT_TRUE(kilntest::holdsRows(window->mainJobDock(), jobs));
    // Each in a place of its own: a panel behind another's tab is not filled.
    for (QDockWidget* dock : shown) {
      window->addDockWidget(window->dockWidgetArea(dock), dock, Qt::Vertical);
      dock->show();
      dock->raise();
    }
  }

  // The window open on 80 jobs, more than its list shows at once; their ids.
  std::vector<int> openOnALongList() {
    std::vector<ZxJob*> jobs;
    for (int i = 0; i < 80; ++i) jobs.push_back(job("listed " + std::to_string(i), 3, 1));
    const std::vector<int> ids = submit(jobs);
    if (ids.size() != jobs.size()) return ids;
    advance(1);
    open(80);
    return ids;
  }

  // Moves the farm on until `done`, a second at a time; the pushes reach the window meanwhile.
  bool runFarmUntil(const std::function<bool()>& done, int seconds = 60) {
    for (int s = 0; s < seconds; ++s) {
      if (QTest::qWaitFor(done, 200)) return true;
      advance(1);
    }
    return QTest::qWaitFor(done, 5000);
  }
  // Waits for a push that holds the job or worker, applied by the window.
  bool pushedAgain(const QString& key) {
    pushed.clear();
    return QTest::qWaitFor([&] { return pushed.contains(key); }, 10000) &&
           (QCoreApplication::processEvents(), true);
  }
  bool pushedAgain(int id) { return pushedAgain(QString::number(id)); }

  QString properties() const { return window->form()->jobPropertiesText->toPlainText(); }
  QString graphStatusOf(int id) const {
    for (const auto& node : window->form()->dependencyGraph->nodes())
      if (node->id == id) return node->status;
    return {};
  }
  QStringList frameStatuses() const {
    QStringList statuses;
    for (const auto& frame : window->form()->timeGraph->frameTimes()) statuses << frame.status;
    return statuses;
  }
  QStringList framePanelStatuses() const {
    QStringList statuses;
    const auto frames = model::DataModelManager::frameModel();
    for (int row = 0; row < frames->rowCount(QModelIndex()); ++row)
      statuses << frames->index(row, 4).data().toString();  // Status
    return statuses;
  }
  bool showsStatus(const QString& status) const {
    return properties().contains(QStringLiteral("\nStatus: %1\n").arg(status));
  }
  QString etaProperty() const {
    const QString text = properties();
    const qsizetype at = text.indexOf(QStringLiteral("\nETA: "));
    return at < 0 ? QString() : text.mid(at + 6).section('\n', 0, 0);
  }
  // The ETA cell the list shows, in the view's row of the job.
  QString etaCell(int id) const {
    QAbstractItemModel* shown = window->mainJobDock()->treeView()->model();
    const QModelIndexList rows = shown->match(shown->index(0, 0), Qt::DisplayRole, id, 1,
                                              Qt::MatchExactly | Qt::MatchRecursive);
    return rows.isEmpty()
               ? QString()
               : rows.first().siblingAtColumn(constants::jobListETAColumn).data().toString();
  }
  QString stdoutText() const {
    return window->form()->stdoutBookmarkText->textPane()->toPlainText();
  }
  QString timeGraphTitle(const char* name) const {
    const auto* label = window->form()->timeGraph->findChild<QLabel*>(name);
    return label ? label->text() : QString();
  }
  // The job of the list's row at the top of its view.
  int topRowJob() const {
    QTreeView* view = window->mainJobDock()->treeView();
    return view->indexAt(QPoint(0, 0)).siblingAtColumn(0).data().toInt();
  }
  // Gives an instance's whole log, read on the pool for the Stdout Log, the time to arrive.
  void letLogArrive() {
    QSignalSpy read(&window->detailPanels().logs, &ui::panel::LogPanes::stdoutRead);
    read.wait(1000);
  }

  QTemporaryDir root;
  PythonQtObjectPtr python;
  kilntest::FarmPushes pushes;
  QMetaObject::Connection forwarding;
  std::unique_ptr<KilnUIMainWindow> window;
  QStringList pushed;
};

// ---- the selected job's panels --------------------------------------------------------------

TEST_F(GuiWindowFarmChanges, AKillAndACompletionReachEveryPanelWithTheirBatch) {
  const std::vector<int> ids = submit({job("killed one", 4, 1), job("completed one", 2, 1)});
  ASSERT_EQ(ids.size(), 2u);
  advance(1);
  open(2, {window->form()->jobPropertiesDock, window->form()->dependencyGraphDock,
           window->form()->timeGraphDock});

  struct Change {
    const char* what;
    int job;
    std::function<void()> make;
    QString status;
  };
  const Change changes[] = {
      // In the second of the selection's re-read, which the window keeps for 5 s.
      {"kill", ids[0], [&] { ASSERT_TRUE(command(207, {ZxJobId(ids[0])})); }, "killed"},
      {"completion", ids[1], [&] { runFarmUntil([&] { return status(ids[1]) == "complete"; }); },
       "complete"},
  };
  for (const Change& change : changes) {
    window->selectJob(change.job);
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsStatus("running"); }, 10000))
        << change.what << ": " << properties().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frameStatuses().contains("running"); }, 10000))
        << change.what;
    EXPECT_EQ(graphStatusOf(change.job), QStringLiteral("running")) << change.what;

    change.make();
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsStatus(change.status); }, 10000))
        << change.what << ": " << properties().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return graphStatusOf(change.job) == change.status; }, 5000))
        << change.what << ": " << graphStatusOf(change.job).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frameStatuses().contains("running"); }, 5000))
        << change.what << ": " << frameStatuses().join(' ').toStdString();
    EXPECT_FALSE(framePanelStatuses().contains("running"))
        << change.what << ": " << framePanelStatuses().join(' ').toStdString();
    EXPECT_EQ(model::DataModelManager::currentJob(), window->currentJob()) << change.what;
    EXPECT_EQ(window->currentJob()->status, change.status) << change.what;
  }
}

// Without a batch (the proxy service silent), a double click on the list and the side-update
// loop, once the re-read is old, read the frames as they are now.
TEST_F(GuiWindowFarmChanges, ADoubleClickAndTheSideUpdateLoopReReadTheJob) {
  const std::vector<int> ids = submit({job("long", 6, 1)});
  ASSERT_EQ(ids.size(), 1u);
  advance(1);
  open(1, {window->form()->framesDock, window->form()->timeGraphDock});
  window->selectJob(ids[0]);
  ASSERT_TRUE(QTest::qWaitFor([&] { return frameStatuses().contains("running"); }, 10000));
  QObject::disconnect(forwarding);
  const auto completeFrames = [&] { return frameStatuses().count("complete"); };
  const int before = completeFrames();

  struct Reread {
    const char* what;
    std::function<void()> ask;
  };
  const Reread rereads[] = {
      {"double click",
       [&] {
         QTreeView* view = window->mainJobDock()->treeView();
         const QModelIndex row = view->currentIndex();
         ASSERT_TRUE(row.isValid());
         emit view->doubleClicked(row);
       }},
      {"side-update loop",
       [&] {
         KilnUIMainWindow::setActiveWindowTest(
             [this](const QWidget* w) { return w == window.get(); });
         const int age =
             config::ConfigManager::config(constants::configUISelectedJobAutoUpdateSeconds)
                 ->value()
                 .toInt();
         util::Clock::fix(util::Clock::now().addSecs(age + 1));
       }},
  };
  int seen = before;
  for (const Reread& reread : rereads) {
    // A frame done on the farm, which no batch tells; past the re-read's 5 s cache.
    const int farmComplete = seen + 1;
    ASSERT_TRUE(runFarmUntil([&] {
      std::unique_ptr<ZxJob> record = info(ids[0]);
      return record && record->todotally().complete() >= farmComplete;
    })) << reread.what;
    util::Clock::fix(util::Clock::now().addMSecs(5001));
    EXPECT_LT(completeFrames(), farmComplete) << reread.what << ": nothing told the window yet";
    reread.ask();
    EXPECT_TRUE(QTest::qWaitFor([&] { return completeFrames() >= farmComplete; }, 5000))
        << reread.what << ": " << frameStatuses().join(' ').toStdString();
    EXPECT_GE(framePanelStatuses().count("complete"), farmComplete) << reread.what;
    seen = completeFrames();
  }
}

// The panels follow the current job out of the list: none shown, as before any selection, and
// nothing of it arrives later, nor of a row the list makes current by itself.
TEST_F(GuiWindowFarmChanges, ARemovedJobLeavesThePanelsAsAtStart) {
  const std::vector<int> ids = submit({job("removed", 4, 1), job("stays", 4, 1)});
  ASSERT_EQ(ids.size(), 2u);
  advance(3);
  KilnUIMainWindowForm* form = window->form();
  open(2, {form->framesDock, form->jobPropertiesDock, form->jobInternalsDock, form->timeGraphDock,
           form->dependencyGraphDock, form->stdoutDock});
  const QString graphTitle = form->dependencyGraph->titleText()->text();
  const QString frameTitle = timeGraphTitle("frameTitleText");
  const QString timelineTitle = timeGraphTitle("instanceTitleText");

  const int removed = ids[0];
  window->selectJob(removed);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return form->framesTree->model()->rowCount() == 4 &&
               !form->jobHistoryText->text().isEmpty() && !frameStatuses().isEmpty() &&
               properties().startsWith(QStringLiteral("Job ID: %1\n").arg(removed)) &&
               !stdoutText().isEmpty();
      },
      10000));
  ASSERT_EQ(form->dependencyGraph->titleText()->text(),
            QStringLiteral("Dependency Graph For Job %1").arg(removed));

  ASSERT_TRUE(command(201, {ZxJobId(removed)}));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !kilntest::jobRow(window->mainJobDock(), removed); }, 10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->currentJob() == nullptr; }, 5000));
  EXPECT_EQ(model::DataModelManager::currentJob(), nullptr);
  EXPECT_EQ(form->framesTree->model()->rowCount(), 0);
  EXPECT_EQ(form->instancesTree->model()->rowCount(), 0);
  EXPECT_EQ(form->jobHistoryText->text(), QString());
  EXPECT_EQ(properties(), QString());
  EXPECT_EQ(stdoutText(), QString());
  EXPECT_TRUE(frameStatuses().isEmpty());
  EXPECT_EQ(timeGraphTitle("frameTitleText"), frameTitle);
  EXPECT_EQ(timeGraphTitle("instanceTitleText"), timelineTitle);
  EXPECT_EQ(form->dependencyGraph->titleText()->text(), graphTitle);
  EXPECT_TRUE(form->dependencyGraph->nodes().empty());

  // The list takes the focus back, as when the confirmation before a removal closes: its first
  // row becomes the current one, which nobody chose, so the panels stay empty.
  QTreeView* list = window->mainJobDock()->treeView();
  QFocusEvent focusBack(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(list, &focusBack);
  ASSERT_TRUE(list->currentIndex().isValid());
  QCoreApplication::processEvents();
  EXPECT_EQ(window->currentJob(), nullptr);
  EXPECT_EQ(form->framesTree->model()->rowCount(), 0);

  // The other job is selected as any first one.
  window->selectJob(ids[1]);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return properties().startsWith(QStringLiteral("Job ID: %1\n").arg(ids[1])); }, 10000));
  EXPECT_EQ(form->framesTree->model()->rowCount(), 4);
}

// ---- the log panes ------------------------------------------------------------------------------

// A frame of the second instance chosen with the Stdout Log in front, or behind another tab and
// brought forward afterwards, shows its own lines either way, and still does after the job is
// read again.
TEST_F(GuiWindowFarmChanges, TheLogShowsTheChosenFrameWhicheverTabWasInFront) {
  const std::vector<int> ids = submit({job("in front", 6, 2), job("behind", 6, 2)});
  ASSERT_EQ(ids.size(), 2u);
  ASSERT_TRUE(
      runFarmUntil([&] { return status(ids[0]) == "complete" && status(ids[1]) == "complete"; }));
  KilnUIMainWindowForm* form = window->form();
  open(2, {form->framesDock, form->jobPropertiesDock, form->jobInternalsDock});
  window->tabifyDockWidget(form->jobPropertiesDock, form->stdoutDock);
  const auto bringForward = [&](QDockWidget* dock) {
    dock->raise();
    QCoreApplication::processEvents();
  };

  struct Case {
    const char* what;
    int job;
    bool behind;
  };
  for (const Case& c : {Case{"in front", ids[0], false}, Case{"behind", ids[1], true}}) {
    bringForward(c.behind ? form->jobPropertiesDock : form->stdoutDock);
    ASSERT_EQ(form->stdoutBookmarkText->visibleRegion().isEmpty(), c.behind) << c.what;
    window->selectJob(c.job);
    // The frame's instance is read from the job's history.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return form->framesTree->model()->rowCount() == 6 &&
                 form->jobHistoryText->text().contains(QStringLiteral("%1:").arg(c.job));
        },
        10000))
        << c.what;
    QAbstractItemModel* frames = form->framesTree->model();
    QModelIndex second;
    for (int row = 0; row < frames->rowCount() && !second.isValid(); ++row) {
      if (frames->index(row, 8).data().toInt() == 1) second = frames->index(row, 0);
    }
    ASSERT_TRUE(second.isValid()) << c.what << ": no frame ran on instance 1";
    const QString work = second.siblingAtColumn(3).data().toString();
    const QString frameLines = QStringLiteral("got work: %1:%2 - running").arg(c.job).arg(work);
    form->framesTree->setCurrentIndex(second);
    bringForward(form->stdoutDock);
    letLogArrive();
    EXPECT_TRUE(stdoutText().contains(frameLines)) << c.what << ": " << stdoutText().toStdString();
    EXPECT_FALSE(stdoutText().contains("Job Instance")) << c.what;

    // Read again (a double click on the list) while the log is behind, then brought forward.
    bringForward(form->jobPropertiesDock);
    emit window->mainJobDock()->treeView()->doubleClicked(
        window->mainJobDock()->treeView()->currentIndex());
    bringForward(form->stdoutDock);
    letLogArrive();
    EXPECT_TRUE(stdoutText().contains(frameLines))
        << c.what << ", read again: " << stdoutText().toStdString();
  }
}

// ---- the job list under the pointer -----------------------------------------------------------

TEST_F(GuiWindowFarmChanges, ABatchLeavesTheListWhereTheUserScrolledItAndTheSelectionAsItWas) {
  const std::vector<int> ids = openOnALongList();
  ASSERT_EQ(ids.size(), 80u);
  CustomModelViewDock* list = window->mainJobDock();
  QTreeView* view = list->treeView();
  // Wider than the view, so that it scrolls sideways too.
  view->header()->resizeSection(constants::jobListNameColumn, 3 * view->viewport()->width());
  QScrollBar* vertical = view->verticalScrollBar();
  QScrollBar* horizontal = view->horizontalScrollBar();
  ASSERT_GT(vertical->maximum(), 0);
  ASSERT_GT(horizontal->maximum(), 0);

  // A running job near the top, selected.
  const int selected = ids[1];
  ASSERT_EQ(status(selected), "running");
  window->selectJob(selected);
  ASSERT_TRUE(window->currentJob());
  ASSERT_EQ(window->currentJob()->id, selected);

  // Scrolled away from the selected row, both ways.
  vertical->setValue(vertical->maximum());
  horizontal->setValue(horizontal->maximum() / 2);
  const int down = vertical->value();
  const int across = horizontal->value();
  // The farm moves on: the batch updates the selected job and others.
  advance(3);
  ASSERT_TRUE(pushedAgain(selected));
  EXPECT_GT(pushed.size(), 1);
  EXPECT_EQ(vertical->value(), down);
  EXPECT_EQ(horizontal->value(), across);
  const auto chosen = list->selectedItems();
  ASSERT_EQ(chosen.size(), 1);
  EXPECT_EQ(chosen.first()->element()->asJob()->id, selected);
  EXPECT_EQ(window->currentJob()->id, selected);

  // Selecting a job keeps the columns where they are: a click on a row in view (on the wide
  // cell in the middle), and a selection made for the user (the dependency graph's box).
  vertical->setValue(0);
  const int rowHeight = view->sizeHintForRow(0);
  const QPoint click(view->viewport()->width() / 2, 3 * rowHeight + rowHeight / 2);
  const QModelIndex other = view->indexAt(click);
  ASSERT_TRUE(other.isValid());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, click);
  QCoreApplication::processEvents();
  ASSERT_TRUE(window->currentJob());
  EXPECT_NE(window->currentJob()->id, selected);
  EXPECT_EQ(horizontal->value(), across);
  const int last = view->model()->index(view->model()->rowCount() - 1, 0).data().toInt();
  window->selectJob(last);
  EXPECT_EQ(window->currentJob()->id, last);
  EXPECT_EQ(horizontal->value(), across);
  EXPECT_GT(vertical->value(), 0) << "down to the row";
}

// Newest first, as the list starts: a job coming or going above the rows in view leaves them
// where they are on the screen; at the very top the new job comes into view there.
TEST_F(GuiWindowFarmChanges, JobsComingAndGoingAboveTheViewLeaveItsRowsInPlace) {
  const std::vector<int> ids = openOnALongList();
  ASSERT_EQ(ids.size(), 80u);
  CustomModelViewDock* list = window->mainJobDock();
  QTreeView* view = list->treeView();
  ASSERT_EQ(view->header()->sortIndicatorSection(), 0);
  ASSERT_EQ(view->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  QScrollBar* vertical = view->verticalScrollBar();
  ASSERT_GT(vertical->maximum(), 0);

  int rows = 80;
  struct Change {
    const char* what;
    bool atTop;
    std::function<int()> make;  // the job that came or went
  };
  const Change changes[] = {
      {"a new job", false, [&] { return submit({job("new", 3, 1)}).at(0); }},
      {"the newest removed", false,
       [&] {
         const int newest = view->model()->index(0, 0).data().toInt();
         EXPECT_TRUE(command(201, {ZxJobId(newest)}));
         return newest;
       }},
      {"a new job, at the top", true, [&] { return submit({job("newer", 3, 1)}).at(0); }},
  };
  for (const Change& change : changes) {
    vertical->setValue(change.atTop ? 0 : vertical->maximum() / 2);
    QCoreApplication::processEvents();
    const int top = topRowJob();
    const int above = view->model()->index(0, 0).data().toInt();
    const int id = change.make();
    const bool added = id > above;
    rows += added ? 1 : -1;
    ASSERT_TRUE(kilntest::holdsRows(list, rows)) << change.what;
    QCoreApplication::processEvents();
    if (change.atTop) {
      EXPECT_EQ(vertical->value(), 0) << change.what;
      EXPECT_EQ(topRowJob(), id) << change.what;
    } else {
      EXPECT_EQ(topRowJob(), top) << change.what;
      EXPECT_EQ(view->visualRect(view->indexAt(QPoint(0, 0))).top(), 0) << change.what;
    }
  }
}

// ---- the lists stay readable through their status buttons ------------------------------------

// What a list shows of its columns: the header's sections, their titles and widths, the view's
// columns and how far it scrolls sideways.
struct ColumnsLook {
  int sections = 0;
  int columns = 0;
  QStringList titles;
  QList<int> widths;
  int range = 0;
  bool operator==(const ColumnsLook&) const = default;
};

void PrintTo(const ColumnsLook& look, std::ostream* out) {
  *out << look.sections << " sections, " << look.columns << " columns, range " << look.range << ": "
       << look.titles.join(',').toStdString() << " /";
  for (const int width : look.widths) *out << ' ' << width;
}

ColumnsLook columnsOf(QTreeView* view) {
  ColumnsLook look;
  QHeaderView* header = view->header();
  look.sections = header->count();
  look.columns = view->model()->columnCount();
  for (int section = 0; section < header->count(); ++section) {
    look.titles << view->model()->headerData(section, Qt::Horizontal).toString();
    look.widths << header->sectionSize(section);
  }
  look.range = view->horizontalScrollBar()->maximum();
  return look;
}

// A status button pressed and released again, a few times, leaves the header, the columns and
// the horizontal range as they were, and the list scrolled sideways still shows its titles and
// cells; for jobs and for workers alike.
TEST_F(GuiWindowFarmChanges, AStatusButtonOnAndOffLeavesTheColumnsAsTheyWere) {
  std::vector<ZxJob*> jobs;
  for (int i = 0; i < 12; ++i) jobs.push_back(job("filtered " + std::to_string(i), 6, 1));
  ASSERT_EQ(submit(jobs).size(), jobs.size());
  advance(1);
  open(12);
  ASSERT_TRUE(kilntest::holdsRows(window->mainWorkerDock(), int(options.workers)));

  // More jobs than slots: some jobs wait, and every worker runs (none idle).
  struct List {
    const char* what;
    CustomModelViewDock* dock;
    const char* status;
  };
  const List lists[] = {{"jobs", window->mainJobDock(), "running"},
                        {"workers", window->mainWorkerDock(), "idle"}};
  for (const List& list : lists) {
    list.dock->show();
    list.dock->raise();
    QCoreApplication::processEvents();
    QTreeView* view = list.dock->treeView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window())) << list.what;
    const int rows = view->model()->rowCount();
    ASSERT_GT(rows, 1) << list.what;
    ui::widget::LightToolButton* button = list.dock->statusButtons().value(list.status);
    ASSERT_TRUE(button) << list.what;
    const ColumnsLook before = columnsOf(view);
    ASSERT_GT(before.sections, 1) << list.what;

    for (int round = 0; round < 3; ++round) {
      QTest::mouseClick(button, Qt::LeftButton);
      QCoreApplication::processEvents();
      ASSERT_TRUE(button->isChecked()) << list.what;
      EXPECT_LT(view->model()->rowCount(), rows) << list.what << ": some rows are filtered out";
      EXPECT_EQ(columnsOf(view), before) << list.what << ", filtered, round " << round;
      QTest::mouseClick(button, Qt::LeftButton);
      QCoreApplication::processEvents();
      ASSERT_FALSE(button->isChecked()) << list.what;
      EXPECT_EQ(view->model()->rowCount(), rows) << list.what;
      EXPECT_EQ(columnsOf(view), before) << list.what << ", round " << round;
    }

    // Scrolled sideways, a section with its title stands at the left edge over cells that show
    // text.
    QScrollBar* horizontal = view->horizontalScrollBar();
    horizontal->setValue(horizontal->maximum() / 2);
    QCoreApplication::processEvents();
    const int section = view->header()->logicalIndexAt(1);
    ASSERT_GE(section, 0) << list.what;
    EXPECT_FALSE(view->model()->headerData(section, Qt::Horizontal).toString().isEmpty())
        << list.what;
    const QModelIndex cell = view->indexAt(QPoint(1, 1));
    ASSERT_TRUE(cell.isValid()) << list.what;
    EXPECT_EQ(cell.column(), section) << list.what;
    horizontal->setValue(0);
  }
}

// Newest first at the very top: while the pointer rests on a row, or a menu opened on it is
// open, a new job leaves that row under the pointer; once the pointer has gone, the list shows
// the newest job at its top again.
TEST_F(GuiWindowFarmChanges, AtTheTopTheRowUnderThePointerStaysUntilThePointerLeaves) {
  const std::vector<int> ids = openOnALongList();
  ASSERT_EQ(ids.size(), 80u);
  CustomModelViewDock* list = window->mainJobDock();
  QTreeView* view = list->treeView();
  QWidget* rowsArea = view->viewport();
  ASSERT_EQ(view->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  QScrollBar* vertical = view->verticalScrollBar();
  auto* search = list->findChild<QLineEdit*>(QStringLiteral("searchText"));
  ASSERT_TRUE(search);
  const QPoint away = search->mapToGlobal(search->rect().center());
  const int rowHeight = view->sizeHintForRow(0);
  const QPoint point(rowsArea->width() / 2, 4 * rowHeight + rowHeight / 2);
  const auto underPointer = [&] { return view->indexAt(point).siblingAtColumn(0).data().toInt(); };

  // A menu entry for the rows' menu, for the length of the test.
  const QString group = QStringLiteral("Rows held");
  const auto unregister =
      qScopeGuard([&] { plugin::PluginManager::me()->clearInternalPluginContext(group); });
  int rows = 80;
  struct Hold {
    const char* what;
    bool menu;
  };
  const Hold holds[] = {{"the pointer on a row", false}, {"a menu open on the row", true}};
  for (const Hold& hold : holds) {
    QCursor::setPos(away);
    vertical->setValue(0);
    QCoreApplication::processEvents();
    QCursor::setPos(rowsArea->mapToGlobal(point));
    QCoreApplication::processEvents();
    const int under = underPointer();
    ASSERT_NE(under, 0) << hold.what;
    QWidget* menu = nullptr;
    if (hold.menu) {
      plugin::PluginManager::me()->addInternalPlugin(
          group, std::make_shared<kilntest::RecordingPlugin>(kilntest::PluginSpec{"Kill"}));
      plugin::PluginManager::me()->initInternalPlugins(group);
      window->selectJob(under);
      emit view->customContextMenuRequested(point);
      QCoreApplication::processEvents();
      menu = QApplication::activePopupWidget();
      ASSERT_TRUE(menu) << hold.what;
      // Into the menu: the rows stay held while it is open.
      QCursor::setPos(menu->mapToGlobal(menu->rect().center()));
      QCoreApplication::processEvents();
    }

    const int id = submit({job("arrived", 3, 1)}).at(0);
    ASSERT_TRUE(kilntest::holdsRows(list, ++rows)) << hold.what;
    QCoreApplication::processEvents();
    EXPECT_EQ(underPointer(), under) << hold.what;
    EXPECT_NE(topRowJob(), id) << hold.what;

    if (menu) menu->hide();
    QCursor::setPos(away);
    QCoreApplication::processEvents();
    EXPECT_EQ(vertical->value(), 0) << hold.what;
    EXPECT_EQ(topRowJob(), id) << hold.what;
  }
}

// ---- the ETA the list shows is the record's ----------------------------------------------------

TEST_F(GuiWindowFarmChanges, TheListsEtaIsWhatThePropertiesReadOfTheRecord) {
  // A job with frames done, so that the list has an average and so an estimate; a complete one,
  // with none.
  const std::vector<int> ids = submit({job("estimated", 12, 1), job("done", 1, 1)});
  ASSERT_EQ(ids.size(), 2u);
  ASSERT_TRUE(runFarmUntil([&] {
    std::unique_ptr<ZxJob> record = info(ids[0]);
    return record && record->todotally().complete() >= 2 && status(ids[1]) == "complete";
  }));
  open(2, {window->form()->jobPropertiesDock});

  struct Case {
    const char* what;
    int job;
    bool estimated;
  };
  for (const Case& c : {Case{"estimated", ids[0], true}, Case{"none", ids[1], false}}) {
    window->selectJob(c.job);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return properties().startsWith(QStringLiteral("Job ID: %1\n").arg(c.job)); }, 10000))
        << c.what;
    // The average comes with the properties, and the estimate with it: the farm stands still.
    if (c.estimated) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return etaCell(c.job) != "--"; }, 10000)) << c.what;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return etaProperty() == etaCell(c.job); }, 10000))
        << c.what << ": list " << etaCell(c.job).toStdString() << ", properties "
        << etaProperty().toStdString();
    const QVariant eta = window->currentJob()->eta;
    if (c.estimated) {
      EXPECT_EQ(eta.typeId(), QMetaType::Double) << c.what;
      EXPECT_GT(eta.toDouble(), 0) << c.what;
    } else {
      EXPECT_EQ(eta, QVariant(QStringLiteral("--"))) << c.what;
      EXPECT_EQ(etaCell(c.job), QStringLiteral("--")) << c.what;
    }
  }
}

// ---- a worker's lock, wherever the window shows the worker -----------------------------------

// Workers of four slots, idle, and the worker list's built-in actions.
class GuiWindowWorkerLocks : public GuiWindowFarmChanges {
 protected:
  void SetUp() override {
    ListFarmTest::SetUp();
// The farm's options name a field after a word Qt takes as a keyword.
#pragma push_macro("slots")
#undef slots
    options.slots = 4;
#pragma pop_macro("slots")
    restart();
    openOnFarm();
    plugin::PluginManager::me()->clearInternalPluginContext("Admin");
    plugin::PluginManager::me()->clearInternalPluginContext("Host");
    plugin::internal::addWorkerListInternalPlugins();
  }
  void TearDown() override {
    plugin::PluginManager::me()->clearInternalPluginContext("Admin");
    plugin::PluginManager::me()->clearInternalPluginContext("Host");
    GuiWindowFarmChanges::TearDown();
  }

  CustomModelViewDock* workers() const {
    return window->mainWorkerDock();
  }

  // "Partially lock" from the worker's menu, the dialog answered by `answer`; the count of slots
  // to lock the dialog showed when it opened, -1 when none opened.
  int lockFromTheMenu(const QString& worker,
                      const std::function<void(ui::dialog::PartialLockWorkerDialog*)>& answer) {
    int shown = -1;
    kilntest::ModalAnswers answers({[&](QWidget* widget) {
      auto* dialog = qobject_cast<ui::dialog::PartialLockWorkerDialog*>(widget);
      if (!dialog) return kilntest::ModalAnswers::reject(widget);
      shown = dialog->lockSlotsRadio()->isChecked() ? dialog->lockSlotsSpin()->value() : -2;
      answer(dialog);
    }});
    QTreeView* view = workers()->treeView();
    view->clearSelection();
    workers()->selectByColumn(0, worker, QItemSelectionModel::Select | QItemSelectionModel::Current,
                              true);
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    if (rows.size() != 1) return -1;
    if (!kilntest::triggerMenuEntry(view, view, view->visualRect(rows.first()).center(),
                                    "Partially lock"))
      return -1;
    return shown;
  }

  // The group the list files the worker under, by its level.
  QString groupOf(const QString& level, const QString& worker) {
    workers()->setLevelState({level});
    QString found;
    QAbstractItemModel* shown = workers()->treeView()->model();
    for (int g = 0; g < shown->rowCount(); ++g) {
      const QModelIndex group = shown->index(g, 0);
      for (int r = 0; r < shown->rowCount(group); ++r)
        if (shown->index(r, 0, group).data().toString() == worker) {
          const QString text = group.data().toString();
          found = text.left(text.lastIndexOf(QStringLiteral(" (")));
        }
    }
    workers()->setLevelState({});
    return found;
  }

  // The names the list shows with only the "locked" state button pressed.
  QStringList shownWhenLockedOnly() {
    ui::widget::LightToolButton* locked = workers()->statusButtons().value("locked");
    if (!locked) return {"no locked button"};
    locked->setChecked(true);
    QStringList names;
    QAbstractItemModel* shown = workers()->treeView()->model();
    for (int r = 0; r < shown->rowCount(); ++r) names << shown->index(r, 0).data().toString();
    locked->setChecked(false);
    return names;
  }
};

// Locked in part, wholly, from the dialog and from elsewhere, and freed again: once the batch
// has come, the worker's row, its "Locks" group, the "locked" filter and the dialog opened
// again agree with what the farm reports.
TEST_F(GuiWindowWorkerLocks, ALockShowsInTheListTheFilterAndTheDialogWithItsBatch) {
  open(0);
  ASSERT_TRUE(kilntest::holdsRows(workers(), int(options.workers)));
  using Dialog = ui::dialog::PartialLockWorkerDialog;
  const auto lockSlots = [](int n) {
    return [n](Dialog* dialog) {
      dialog->lockSlotsSpin()->setValue(n);
      dialog->accept();
    };
  };
  const auto allBut = [](int n) {
    return [n](Dialog* dialog) {
      dialog->lockAllSlotsExceptRadio()->setChecked(true);
      dialog->lockAllSlotsExceptSpin()->setValue(n);
      dialog->accept();
    };
  };
  const QString all4 =
      "host.processor_0=1,host.processor_1=1,host.processor_2=1,host.processor_3=1";
  struct Step {
    const char* what;
    std::function<void(Dialog*)> answer;  // none: locked elsewhere, with `elsewhere`
    const char* elsewhere;
    int dialogShows;  // as it opens: the slots locked before
    QString state;
    QString slotTexts;
    QString locks;
  };
  const Step steps[] = {
      {"two slots", lockSlots(2), nullptr, 0, "idle", "0/2",
       "host.processor_0=1,host.processor_1=1"},
      {"freed", lockSlots(0), nullptr, 2, "idle", "0/4", ""},
      {"whole", allBut(0), nullptr, 0, "locked", "0/0", all4},
      {"freed again", lockSlots(0), nullptr, 4, "idle", "0/4", ""},
      {"whole, elsewhere", {}, "host.processor_all=1", -1, "locked", "0/0", "host.processor_all=1"},
      {"kept as it was", [](Dialog* dialog) { dialog->accept(); }, nullptr, 4, "locked", "0/0",
       all4},
      {"freed from the dialog", lockSlots(0), nullptr, 4, "idle", "0/4", ""},
  };
  const QString name = "sim-w02";
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    pushed.clear();
    if (step.answer) {
      EXPECT_EQ(lockFromTheMenu(name, step.answer), step.dialogShows);
    } else {
      ZxString lock(step.elsewhere);
      ASSERT_TRUE(zxworkerlock(lock, util::toZxString(name)));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.contains(name); }, 10000));
    QCoreApplication::processEvents();

    const std::unique_ptr<ZxHost> record = host(name.toStdString());
    ASSERT_TRUE(record);
    const std::shared_ptr<type::KilnWorker> farmWorker = farm::zxHostToKilnWorker(record.get());
    EXPECT_EQ(farmWorker->locks, step.locks);
    const auto row = kilntest::workerRow(workers(), name);
    ASSERT_TRUE(row);
    const type::KilnWorker& shown = *row->element()->asWorker();
    EXPECT_EQ(row->data(constants::workerListStateColumn).toString(), step.state);
    EXPECT_EQ(row->data(constants::workerListSlotsColumn).toString(), step.slotTexts);
    EXPECT_EQ(shown.locks, step.locks);
    EXPECT_EQ(shown.state, farmWorker->state);
    EXPECT_EQ(shown.slot, farmWorker->slot);
    EXPECT_EQ(groupOf("Locks", name), step.locks.isEmpty() ? "None" : step.locks);
    EXPECT_EQ(groupOf("State", name), step.state);
    EXPECT_EQ(shownWhenLockedOnly().contains(name), step.state == "locked")
        << shownWhenLockedOnly().join(' ').toStdString();
  }
  // Opened once more on the free worker: nothing to keep, and Cancel sends nothing.
  pushed.clear();
  EXPECT_EQ(lockFromTheMenu(name, [](Dialog* dialog) { dialog->reject(); }), 0);
  QTest::qWait(200);
  EXPECT_FALSE(pushed.contains(name));
}

// The details of a selected worker say when the farm last changed it and when the window last
// heard of it, and follow its batch.
TEST_F(GuiWindowWorkerLocks, HostPropertiesTellWhenTheWorkerChangedAndWasLastHeardOf) {
  const QDateTime pulled = util::Clock::now();  // fixed by the fixture
  open(0, {window->form()->hostPropertiesDock});
  ASSERT_TRUE(kilntest::holdsRows(workers(), int(options.workers)));
  // The value of the first row of that key after the section's title.
  const auto detail = [this](const QString& key, const QString& section = "Details") {
    const QTableWidget* table = window->form()->hostPropertiesWidget->propertiesTable();
    bool in = false;
    for (int row = 0; row < table->rowCount(); ++row) {
      const QString text = table->item(row, 0) ? table->item(row, 0)->text() : QString();
      in = in || text == section;
      if (in && text == key) return table->item(row, 1) ? table->item(row, 1)->text() : QString();
    }
    return QStringLiteral("<no row %1>").arg(key);
  };
  const QString name = "sim-w03";
  const std::unique_ptr<ZxHost> record = host(name.toStdString());
  ASSERT_TRUE(record);
  const QDateTime changed = QDateTime::fromSecsSinceEpoch(record->lastupdate().unixvalue());
  workers()->setSelection({kilntest::workerRow(workers(), name)});
  EXPECT_EQ(detail("Name"), name);
  EXPECT_EQ(detail("Last Updated"), changed.toString(Qt::TextDate));
  EXPECT_EQ(detail("Last Contact"), pulled.toString(Qt::TextDate));
  EXPECT_FALSE(changed.toString(Qt::TextDate).isEmpty());

  // A minute later the worker is locked elsewhere: its batch is the news of that change.
  const QDateTime later = pulled.addSecs(60);
  util::Clock::fix(later);
  pushed.clear();
  ZxString lock("host.processor_0=1");
  ASSERT_TRUE(zxworkerlock(lock, util::toZxString(name)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.contains(name); }, 10000));
  QCoreApplication::processEvents();
  EXPECT_EQ(detail("host.processors", "Resources (Used/Total)"), "0/3");
  EXPECT_EQ(detail("Last Updated"), later.toString(Qt::TextDate));
  EXPECT_EQ(detail("Last Contact"), later.toString(Qt::TextDate));
}

// The estimate follows each record the batches bring, also once the user went on to another
// job: the row's ETA, and its record's, move on with the job's frames, and a job done has none,
// in the list and in the properties.
TEST_F(GuiWindowFarmChanges, TheEtaFollowsEachRecordAndAFinishedJobHasNone) {
  const std::vector<int> ids = submit({job("paced", 16, 2), job("other", 2, 1)});
  ASSERT_EQ(ids.size(), 2u);
  const int id = ids[0];
  ASSERT_TRUE(runFarmUntil([&] {
    std::unique_ptr<ZxJob> record = info(id);
    return record && record->todotally().complete() >= 2;
  }));
  open(2, {window->form()->jobPropertiesDock});
  const auto listed = [&] {
    const auto row = kilntest::jobRow(window->mainJobDock(), id);
    return row ? std::shared_ptr<type::KilnJob>(row->element(), row->element()->asJob()) : nullptr;
  };
  // The cell says what the row's record holds.
  const auto cellIsTheRecords = [&] {
    const QVariant eta = listed()->eta;
    return etaCell(id) == (eta.typeId() == QMetaType::Double ? util::durationText(eta.toDouble())
                                                             : eta.toString());
  };

  window->selectJob(id);
  ASSERT_TRUE(runFarmUntil([&] { return etaCell(id) != "--" && !etaCell(id).isEmpty(); }, 20));
  EXPECT_TRUE(QTest::qWaitFor([&] { return etaProperty() == etaCell(id); }, 10000))
      << etaCell(id).toStdString() << ", properties " << etaProperty().toStdString();

  window->selectJob(ids[1]);
  const QString left = etaCell(id);
  EXPECT_TRUE(
      runFarmUntil([&] { return etaCell(id) != left && listed()->status == "running"; }, 30))
      << "still " << left.toStdString();
  EXPECT_TRUE(cellIsTheRecords()) << etaCell(id).toStdString();

  ASSERT_TRUE(runFarmUntil([&] { return listed()->status == "complete"; }));
  EXPECT_EQ(etaCell(id), QStringLiteral("--"));
  EXPECT_EQ(listed()->eta, QVariant(QStringLiteral("--")));
  window->selectJob(id);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return properties().startsWith(QStringLiteral("Job ID: %1\n").arg(id)) &&
               etaProperty() == "--";
      },
      10000))
      << etaProperty().toStdString();
}

}  // namespace main_window_farm_changes_test
