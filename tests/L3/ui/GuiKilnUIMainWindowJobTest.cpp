// The main window's job details against the simulated farm: the selected job's re-read, the
// panels it fills, the pending marks of hidden panes, results of an older selection dropped,
// the thumbnail fill overtaken by a newer one, the frame and instance selections and the
// fixed-pitch text pane.

#include <gtest/gtest.h>

#include <QDir>
#include <QDockWidget>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "FarmsimMainWindow.h"
#include "ListFarmTest.h"
#include "ZxPythonAtFarm.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "model/DataModelManager.h"
#include "model/FrameModel.h"
#include "model/InstanceItem.h"
#include "model/InstanceModel.h"
#include "proxy/KilnSupervisorProxyClient.h"
#include "type/KilnItem.h"
#include "type/KilnJob.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/panel/JobDetailPanels.h"
#include "ui/util/JobDetails.h"
#include "ui/widget/BookmarkText.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/FixedWidthText.h"
#include "ui/widget/PropertiesWidget.h"
#include "ui/widget/ThumbnailViewer.h"
#include "ui/widget/TimeGraphWidget.h"
#include "util/PythonContext.h"

namespace main_window_job_test {

namespace constants = config::constants;
using cache::impl::StandardError;
using cache::impl::StandardOutput;
using ui::KilnUIMainWindow;

// Reads the table's first two columns as key and value. Rows without a key are skipped, a missing
// value cell counts as empty text, and the table's order is kept, so contains() can look for an
// exact pair.
QList<QPair<QString, QString>> tableRows(ui::widget::PropertiesWidget* widget) {
  QList<QPair<QString, QString>> rows;
  const QTableWidget* table = widget->propertiesTable();
  for (int row = 0; row < table->rowCount(); ++row) {
    const QTableWidgetItem* key = table->item(row, 0);
    const QTableWidgetItem* value = table->item(row, 1);
    if (key && !key->text().isEmpty()) rows.append({key->text(), value ? value->text() : ""});
  }
  return rows;
}

// Every line names the job right after its time stamp.
bool historyOf(const QStringList& lines, int id) {
  // The character after the id must be a colon, a dot or a space, so for job 12 a line going on
  // with "12.0" or "12:" matches and one with "120.0" does not.
  const QRegularExpression named(QStringLiteral("^\\[[^]]*\\]\\s+%1[:. ]").arg(id));
  for (const QString& line : lines)
    if (!named.match(line).hasMatch()) return false;
  // An empty list is refused, as a history that was never filled would otherwise pass for that of
  // any job.
  return !lines.isEmpty();
}

QString paneText(ui::widget::BookmarkText* pane) {
  return pane->textPane()->toPlainText();
}

// Holds the simulated farm, the Python context that asks it and the main window, made in that
// order. The window starts out hidden; tests about docks show it first, then close or raise the
// dock they need.
class GuiJobDetails : public kilntest::ListFarmTest {
 protected:
  void SetUp() override {
    ListFarmTest::SetUp();
    // The window must find the farm's addresses and the Python side must point at the same farm
    // before the window is constructed. If the assertion fails, the test body is skipped and
    // TearDown() meets a null window.
    useFarmForMainWindow();
    python = util::getMainKilnPythonContext();
    ASSERT_TRUE(kilntest::pointZxAtFarm(python, root.path(), server->port(), server->subPort(),
                                        server->workerPort(0)));
    window = std::make_unique<KilnUIMainWindow>();
  }
  void TearDown() override {
    // The window goes first, so results that settle() still delivers find no panels to write to.
    // Tasks that query the farm have to end before the Python side is released and the farm is
    // stopped.
    window.reset();
    settle();
    // The current job is shared by the whole process and would otherwise be there when the next
    // test starts.
    model::DataModelManager::currentJob().reset();
    kilntest::releaseZx(python);
    ListFarmTest::TearDown();
  }

  // A job of `frames` frames with a label, run a little; its application record as the job
  // list holds it before the re-read: no agenda, instances or label.
  std::shared_ptr<type::KilnJob> farmJob(int frames, int seconds = 1) {
    // this-> is needed because the local variable hides the method of the same name. The job asks
    // for two instances.
    ZxJob* job = this->job("details", frames, 2);
    job->label(ZxString("farm label"));
    const std::vector<int> ids = submit({job});
    EXPECT_EQ(ids.size(), 1u);
    advance(seconds);
    auto record = std::make_shared<type::KilnJob>();
    // A failed submission leaves the id at -1 and the test goes on to its own checks instead of
    // reading past the end of ids.
    record->id = ids.empty() ? -1 : ids[0];
    if (const std::unique_ptr<ZxJob> found = info(record->id)) {
      kilntest::copyJob(*found, *record);
      // Cleared after the copy, so a label or callback seen in the record later can only come from
      // the re-read.
      record->label.clear();
      record->callbacks.clear();
    }
    record->todo = frames;
    // A text no farm reports: if it is still there after a re-read, the re-read left the status
    // alone.
    record->status = QStringLiteral("as the list left it");
    return record;
  }

  // Waits for the pool and the queued results; the list docks' tasks hand work to this thread
  // while they run. Not after init(): the job list's catch-up runs on the pool as long as the
  // window lives.
  void settle() {
    // A result delivered in one round may start another task, so one round is not enough. The pool
    // is waited for in slices of 20 ms with events in between, because a task that needs this
    // thread to go on would never finish during one long wait.
    for (int i = 0; i < 3; ++i) {
      while (!QThreadPool::globalInstance()->waitForDone(20)) QCoreApplication::processEvents();
      QCoreApplication::processEvents();
    }
  }

  // Connections served to the end, once none is open: the count follows each hang-up.
  long long served() {
    // The farm counts a connection when it is closed, so a count taken while one is open would be
    // too low. After 5 s the count is returned as it stands.
    QTest::qWaitFor([this] { return server->active() == 0; }, 5000);
    return server->served();
  }

  QString properties() const { return window->form()->jobPropertiesText->toPlainText(); }
  QString history() const { return window->form()->jobHistoryText->text(); }

  QTemporaryDir root;
  PythonQtObjectPtr python;
  std::unique_ptr<KilnUIMainWindow> window;
};

// ---- the re-read --------------------------------------------------------------------------

TEST_F(GuiJobDetails, QuietReReadUpdatesTheRecordAndTheTimeButNoPanel) {
  const auto job = farmJob(3);
  // The second argument makes the re-read a quiet one: it updates the record and the time of the
  // last refresh, but neither selects the job nor fills a panel.
  window->refreshJob(job, true);
  settle();
  EXPECT_EQ(job->label, QStringLiteral("farm label"));
  EXPECT_EQ(job->agenda.size(), 3);
  // The re-read fills in the label and the agenda but keeps the status, which stays as the job
  // list set it.
  EXPECT_EQ(job->status, QStringLiteral("as the list left it"));
  EXPECT_TRUE(window->lastJobRefresh().isValid());
  EXPECT_EQ(window->currentJob(), nullptr);
  EXPECT_TRUE(properties().isEmpty());
}

TEST_F(GuiJobDetails, ASelectionFillsEveryPanelFromOneReRead) {
  // Twenty simulated seconds give the job some history, so the history panel has lines to show.
  const auto job = farmJob(3, 20);
  window->refreshJob(job, false);
  settle();
  EXPECT_EQ(window->currentJob(), job);
  EXPECT_TRUE(properties().startsWith(
      QStringLiteral("Job ID: %1\nStatus: as the list left it\n\nJob Times\n").arg(job->id)))
      << properties().toStdString();
  EXPECT_TRUE(properties().contains(QStringLiteral("\nTasks / Frames: ")));
  EXPECT_EQ(window->form()->jobPropertiesText->font().family(),
            config::InternalConfigManager::fixedFont().family());

  const QStringList lines = window->detailPanels().history.history().jobHistory();
  EXPECT_TRUE(historyOf(lines, job->id)) << lines.value(0).toStdString();
  // The pane's text and the history kept by the panel must come from the same read, so they are
  // compared with each other and not with the farm, which might have moved on.
  EXPECT_EQ(history(), lines.join('\n'));

  const auto internals = tableRows(window->form()->jobInternalDetailsText);
  EXPECT_TRUE(internals.contains({QStringLiteral("label"), QStringLiteral("farm label")}))
      << internals.size();
  bool dated = false;
  // The status and the id are not expected in this table. The last update has to be written as a
  // date and time such as 2024-01-05 09:03:07, not as a bare number.
  for (const auto& [key, value] : internals) {
    EXPECT_NE(key, QStringLiteral("status"));
    EXPECT_NE(key, QStringLiteral("id"));
    if (key == QStringLiteral("lastupdate"))
      dated = QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)").match(value).hasMatch();
  }
  EXPECT_TRUE(dated) << "the farm's last update as a local date and time";
  EXPECT_EQ(model::DataModelManager::frameModel()->rowCount(QModelIndex()), 3);

  // Again within 5 s: nothing is asked of the supervisor for the record; later, one query.
  const long long before = served();
  // The clock is where the first re-read left it, so this one falls within the 5 s and the number
  // of served connections must not move.
  window->refreshJob(job, true);
  EXPECT_EQ(served(), before);
  // One millisecond past the 5 s: the record counts as old, and asking again must cost exactly one
  // connection.
  util::Clock::fix(util::Clock::now().addMSecs(5001));
  window->refreshJob(job, true);
  EXPECT_EQ(served(), before + 1);

  // The frames shown are the window's: they go with it.
  window.reset();
  EXPECT_EQ(model::DataModelManager::frameModel()->rowCount(QModelIndex()), 0);
}

TEST_F(GuiJobDetails, AJobTheFarmDoesNotAnswerKeepsItsListsAndStillFillsThePanels) {
  // The farm has a job of its own, so it is up and answering; it just doesn't know job 9999.
  farmJob(1);
  auto job = std::make_shared<type::KilnJob>();
  job->id = 9999;
  job->todo = 2;
  // Two empty frames and one callback for the record to hold: a re-read without an answer must not
  // replace them with empty lists.
  job->agenda = {type::KilnWork(), type::KilnWork()};
  type::KilnCallback callback;
  callback.id = 5;
  callback.ready = QStringLiteral("done");
  callback.triggers = QStringLiteral("done");
  callback.language = QStringLiteral("python");
  job->callbacks = {callback};
  const QDateTime before = window->lastJobRefresh();
  // Moves the clock on by a second, since otherwise the time of this refresh could equal the one
  // noted before and the comparison below would fail.
  util::Clock::fix(util::Clock::now().addSecs(1));
  window->refreshJob(job, false);
  settle();
  EXPECT_EQ(job->agenda.size(), 2);
  EXPECT_EQ(job->callbacks.size(), 1);
  EXPECT_GT(window->lastJobRefresh(), before);
  EXPECT_TRUE(window->form()->jobCallbacksText->text().contains(
      QStringLiteral("id        : 5\ncount     : 0\nready     : done\n")))
      << window->form()->jobCallbacksText->text().toStdString();
  // The properties are built from the record in hand, so they name the job although the farm has
  // no answer for it.
  EXPECT_TRUE(properties().startsWith(QStringLiteral("Job ID: 9999\n")));
}

// ---- panels of one selection agree -------------------------------------------------------

TEST_F(GuiJobDetails, ResultsOfAnOlderSelectionNeverReachThePanes) {
  const auto first = farmJob(2, 10);
  const auto second = farmJob(3, 10);
  // Made first: making it lets events run, and the first selection's results would then
  // arrive while it is still the newest.
  window->detailPanels().preview.ensureWidget();
  QSignalSpy propertiesTexts(window.get(), &KilnUIMainWindow::zxjobsFinished);
  QSignalSpy historyTexts(window.get(), &KilnUIMainWindow::zxhistFinished);
  // The two selections follow each other without any events in between, so the first one's results
  // can only arrive when the second is already the newest.
  window->refreshJob(first, false);
  window->refreshJob(second, false);
  settle();
  // One signal and not two: the first selection's text is dropped before it is announced, not just
  // overwritten by the second. The single text must name the second job.
  ASSERT_EQ(propertiesTexts.size(), 1);
  EXPECT_TRUE(
      propertiesTexts[0][0].toString().startsWith(QStringLiteral("Job ID: %1\n").arg(second->id)));
  ASSERT_EQ(historyTexts.size(), 1);
  const QStringList lines = window->detailPanels().history.history().jobHistory();
  EXPECT_TRUE(historyOf(lines, second->id)) << lines.value(0).toStdString();
  EXPECT_EQ(history(), lines.join('\n'));
  EXPECT_EQ(properties(), propertiesTexts[0][0].toString());
}

TEST_F(GuiJobDetails, TheTimeGraphsNeverShowTheHistoryOfAnotherJob) {
  // The history is built by hand, so the test knows exactly which events belong to job 4711: one
  // for each of two instances, a second apart.
  ZxHistoryList records;
  for (int instance = 0; instance < 2; ++instance) {
    auto* record = new ZxHistory;
    record->jobid(4711);
    record->subid(instance);
    record->stamp(ZxTime(1704445387 + instance, 1));
    record->comment(ZxString("subjob state: running"));
    records.append(record);
  }
  auto held = std::make_shared<type::KilnJob>();
  held->id = 4711;
  // The first instance keeps its default number and the second is given 1, matching the subid
  // values of the two records.
  held->subJobs.resize(2);
  held->subJobs[1].id = 1;
  window->detailPanels().history.setHistory(model::JobHistory(records), held->id);
  window->detailPanels().timeGraphs.draw(held);
  // The graph has to show the two events first; on an empty graph the check below would prove
  // nothing.
  ASSERT_EQ(window->form()->timeGraph->instanceEvents().size(), 2);

  // The panel still holds the history of job 4711 when another job is selected. The graph must go
  // empty until that job's own history arrives, not draw the one at hand.
  window->updateJobsTree(farmJob(1));
  EXPECT_TRUE(window->form()->timeGraph->instanceEvents().isEmpty())
      << "fed the history held for job 4711";
}

TEST_F(GuiJobDetails, TheAverageIsWrittenBackToTheSelectedRecord) {
  // A minute is enough for frames of a few seconds to finish, so there is something to average.
  const auto job = farmJob(2, 60);
  window->refreshJob(job, false);
  settle();
  // The farm's frames take 2 to 4 s.
  EXPECT_GE(job->averageFrameTime, 2.0);
  EXPECT_LE(job->averageFrameTime, 4.0);
  // The panel must print the figure that is now in the record. Both use up to six significant
  // digits, so an average of 2.5 reads "2.5" in both places.
  EXPECT_TRUE(properties().contains(
      QStringLiteral("Average Frame: %1\n").arg(job->averageFrameTime, 0, 'g', 6)));
}

TEST_F(GuiJobDetails, AFailingInternalsQueryEmptiesTheTable) {
  const auto job = farmJob(1);
  window->refreshJob(job, false);
  settle();
  // The table must hold rows first, or the check at the end would pass on a table that was never
  // filled.
  ASSERT_FALSE(tableRows(window->form()->jobInternalDetailsText).isEmpty());
  // No job with this id was submitted, so the query for its internals fails. The rows of the
  // previous job must then go, or they would pass for those of this one.
  auto gone = std::make_shared<type::KilnJob>();
  gone->id = 9999;
  window->refreshJob(gone, false);
  settle();
  EXPECT_TRUE(tableRows(window->form()->jobInternalDetailsText).isEmpty());
}

// ---- hidden panes ------------------------------------------------------------------------

TEST_F(GuiJobDetails, AHiddenLogPaneIsMarkedAndFilledWhenShownWithoutANewReRead) {
  window->show();
  // Closed before the selection, so the pane is hidden when the job's results arrive: it gets a
  // mark instead of a text.
  window->form()->stdoutDock->close();
  const auto job = farmJob(2, 10);
  window->refreshJob(job, false);
  settle();
  EXPECT_TRUE(window->detailPanels().logs.pending(StandardOutput));
  EXPECT_TRUE(paneText(window->form()->stdoutBookmarkText).isEmpty());
  const QDateTime refreshed = window->lastJobRefresh();
  // Thirty seconds are well past the 5 s for which a record counts as fresh. If showing the dock
  // asked for the job again, the time of the last refresh would change and the last check would
  // fail.
  util::Clock::fix(util::Clock::now().addSecs(30));

  window->form()->stdoutDock->show();
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return !paneText(window->form()->stdoutBookmarkText).isEmpty(); }, 20000));
  EXPECT_TRUE(paneText(window->form()->stdoutBookmarkText)
                  .contains(QStringLiteral("Job Instance: %1.0").arg(job->id)));
  EXPECT_FALSE(window->detailPanels().logs.pending(StandardOutput));
  EXPECT_EQ(window->lastJobRefresh(), refreshed);
}

// A job of `frames` frames whose outputs are named, without the farm.
std::shared_ptr<type::KilnJob> framesJob(int id, const QString& folder, int frames) {
  auto job = std::make_shared<type::KilnJob>();
  job->id = id;
  job->todo = frames;
  for (int i = 1; i <= frames; ++i) {
    type::KilnWork work;
    // Frame ids and names both count from 1, so job after job has frames "1", "2" and so on.
    work.id = i;
    work.name = QString::number(i);
    // For folder /tmp/a and frame 2 the result reads "done (outputPaths=/tmp/a/f2.png)". The image
    // itself need not exist; the slider test is the one that writes real files.
    work.result = QStringLiteral("done (outputPaths=%1/f%2.png)").arg(folder).arg(i);
    job->agenda.append(work);
  }
  return job;
}

// Counts the captions in the scene, one for each thumbnail. The cast gives null for items that are
// not text, and texts ending in a colon are left out of the count.
int thumbnailCaptions(ui::widget::ThumbnailViewer* viewer) {
  int captions = 0;
  for (QGraphicsItem* item : viewer->scene()->items()) {
    auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
    if (text && !text->toPlainText().endsWith(':')) ++captions;
  }
  return captions;
}

TEST_F(GuiJobDetails, ANewerSelectionStopsTheThumbnailFillBeforeItsLayout) {
  window->show();
  window->form()->thumbnailsDock->show();
  window->form()->thumbnailsDock->raise();
  // The viewer is made and the pending events are run beforehand, so the timer set below is not
  // used up before the first fill starts.
  window->detailPanels().preview.ensureWidget();
  QCoreApplication::processEvents();
  const auto first = framesJob(9001, root.path() + "/first", 6);
  const auto second = framesJob(9002, root.path() + "/second", 2);
  // Runs inside the first fill, when it lets events run after its first thumbnail.
  QTimer::singleShot(0, window.get(), [this, second] { window->updateJobsTree(second); });
  window->updateJobsTree(first);
  settle();
  EXPECT_EQ(window->currentJob(), second);
  // The second job has two frames and the first six, so a first fill that went on after being
  // overtaken would leave a different number of captions.
  EXPECT_EQ(thumbnailCaptions(window->form()->thumbnailViewer), 2)
      << "the first fill went on after the second";
  EXPECT_FALSE(window->detailPanels().thumbnails.pending());
}

TEST_F(GuiJobDetails, HiddenThumbnailsAreMarkedAndFilledWhenShown) {
  window->show();
  window->form()->thumbnailsDock->close();
  window->updateJobsTree(framesJob(9003, root.path() + "/frames", 3));
  settle();
  EXPECT_TRUE(window->detailPanels().thumbnails.pending());
  // While the dock is closed no thumbnail is made at all; the mark is the one trace of the
  // selection.
  EXPECT_EQ(thumbnailCaptions(window->form()->thumbnailViewer), 0);
  // Showing the dock clears the mark and fills the viewer from the job selected while it was
  // hidden, with one caption for each of its three frames.
  window->form()->thumbnailsDock->show();
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->detailPanels().thumbnails.pending());
  EXPECT_EQ(thumbnailCaptions(window->form()->thumbnailViewer), 3);
}

// Where the captions of the thumbnails stand, left to right, top to bottom.
QList<QPointF> captionPlaces(ui::widget::ThumbnailViewer* viewer) {
  QList<QPointF> places;
  for (QGraphicsItem* item : viewer->scene()->items()) {
    auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
    if (text && !text->toPlainText().endsWith(':')) places.append(text->pos());
  }
  // The scene returns its items in stacking order, not by place. Sorting by row and then by column
  // makes the lists from before and after comparable.
  std::sort(places.begin(), places.end(), [](const QPointF& a, const QPointF& b) {
    return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
  });
  return places;
}

TEST_F(GuiJobDetails, TheThumbnailSizeSliderLaysTheThumbnailsOutAgainAtItsSize) {
  window->show();
  window->form()->thumbnailsDock->show();
  window->form()->thumbnailsDock->raise();
  QCoreApplication::processEvents();
  const QString folder = root.path() + "/sized";
  ASSERT_TRUE(QDir().mkpath(folder));
  // Real images under the names framesJob() gives its frames, f1.png to f3.png, so the viewer has
  // pictures to scale.
  for (int i = 1; i <= 3; ++i) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QStringLiteral("%1/f%2.png").arg(folder).arg(i)));
  }
  window->updateJobsTree(framesJob(9005, folder, 3));
  settle();
  ui::widget::ThumbnailViewer* viewer = window->form()->thumbnailViewer;
  const QList<QPointF> before = captionPlaces(viewer);
  ASSERT_EQ(before.size(), 3);

  QSlider* slider = window->form()->thumbnailSizeSlider;
  // Takes whichever end of the slider is not the present width, since setting a slider to the
  // value it already has emits no signal and nothing would be laid out.
  const int width =
      viewer->thumbnailWidth() == slider->minimum() ? slider->maximum() : slider->minimum();
  slider->setValue(width);
  // The new width takes effect some time after the slider moved, so the test waits for the viewer
  // to report it and then lets the new layout finish.
  ASSERT_TRUE(QTest::qWaitFor([viewer, width] { return viewer->thumbnailWidth() == width; }, 5000));
  settle();
  const QList<QPointF> after = captionPlaces(viewer);
  ASSERT_EQ(after.size(), 3);
  EXPECT_NE(after, before) << "laid out again at the new width";
}

// Fitting measures cells, which costs more than the refresh of a big job: a shown frames tree
// fits every column for another job and for a changed row, none when a refresh of the job
// changed no cell (a column narrowed by hand stays so); a hidden one fits once its dock shows.
TEST_F(GuiJobDetails, TheFramesTreeFitsItsChangedColumnsWhenShown) {
  window->show();
  window->form()->framesDock->show();
  window->form()->framesDock->raise();
  QCoreApplication::processEvents();
  QTreeView* tree = window->form()->framesTree;
  constexpr int name = 3;
  const auto job = framesJob(9005, root.path() + "/frames", 3);
  window->updateJobsTree(job);
  const int fitted = tree->columnWidth(name);
  // Forty pixels off the fitted width, so a column left alone can be told from one that was fitted
  // again.
  const int byHand = fitted + 40;

  tree->setColumnWidth(name, byHand);
  // Another object with the same cells, as a refresh delivers it: the tree must compare contents
  // and not pointers to see that nothing changed.
  const auto again = std::make_shared<type::KilnJob>(*job);
  window->updateJobsTree(again);
  EXPECT_EQ(tree->columnWidth(name), byHand) << "nothing changed";
  // The change is in the status, but the width checked is that of another column: one changed row
  // has all columns fitted.
  again->agenda[1].status = QStringLiteral("complete");
  window->updateJobsTree(again);
  EXPECT_EQ(tree->columnWidth(name), fitted) << "a row changed";

  window->form()->framesDock->close();
  QCoreApplication::processEvents();
  tree->setColumnWidth(name, byHand);
  // Another job would make a shown tree fit its columns. Here the dock is closed, so the width set
  // by hand must stay until it shows.
  window->updateJobsTree(framesJob(9006, root.path() + "/frames", 3));
  EXPECT_EQ(tree->columnWidth(name), byHand) << "fitted while hidden";
  window->form()->framesDock->show();
  window->form()->framesDock->raise();
  QCoreApplication::processEvents();
  // The same width as at the start, because the frames of both jobs are named 1 to 3.
  EXPECT_EQ(tree->columnWidth(name), fitted);
}

// A bar and a label per frame: the graphs are drawn when their dock shows, from the job selected
// last, and a hidden graph never keeps another job's events.
TEST_F(GuiJobDetails, HiddenTimeGraphsAreMarkedAndDrawnWhenShown) {
  window->show();
  ZxHistoryList records;
  auto* record = new ZxHistory;
  record->jobid(4711);
  record->subid(0);
  record->stamp(ZxTime(1704445387, 1));
  record->comment(ZxString("subjob state: running"));
  records.append(record);
  auto held = framesJob(4711, root.path() + "/held", 2);
  // One instance with its default number, to go with the single record of instance 0.
  held->subJobs.resize(1);
  window->detailPanels().history.setHistory(model::JobHistory(records), held->id);
  window->detailPanels().timeGraphs.draw(held);
  ui::widget::TimeGraphWidget* graph = window->form()->timeGraph;
  // The graph has to hold an event of job 4711 before its dock is closed, so that its removal can
  // be seen.
  ASSERT_EQ(graph->instanceEvents().size(), 1);

  window->form()->timeGraphDock->close();
  const auto shown = framesJob(9004, root.path() + "/frames", 3);
  window->updateJobsTree(shown);
  EXPECT_TRUE(window->detailPanels().timeGraphs.pending());
  // The events of the old job go at once, even while the graph is hidden. Its two frame bars stay
  // until the dock shows, which is how the next line sees that no drawing took place.
  EXPECT_TRUE(graph->instanceEvents().isEmpty());
  EXPECT_EQ(graph->frameTimes().size(), 2) << "drawn while hidden";

  window->form()->timeGraphDock->show();
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->detailPanels().timeGraphs.pending());
  // Drawing on show uses the job selected while the dock was closed: three bars for its three
  // frames in place of the two.
  EXPECT_EQ(graph->frameTimes().size(), 3);
}

// ---- frames and instances ----------------------------------------------------------------

TEST_F(GuiJobDetails, AFrameFillsStdoutThenStderrAndIsAnnouncedAfterwards) {
  window->show();
  const auto job = farmJob(2, 30);
  window->refreshJob(job, false);
  // The selection handlers take the job from the shared current job, which refreshJob() alone is
  // not relied on to set here.
  model::DataModelManager::setCurrentJob(job);
  settle();
  // Notes each change of either pane in the order it happens. The connections are made after
  // settle(), so the fills of the job selection are not among them.
  QStringList order;
  for (auto* pane : {window->form()->stdoutBookmarkText, window->form()->stderrBookmarkText}) {
    QObject::connect(pane->textPane(), &QPlainTextEdit::textChanged, window.get(),
                     [&order, pane, this] {
                       order.append(pane == window->form()->stdoutBookmarkText ? "out" : "err");
                     });
  }
  QStringList announced;
  // Copies the list at the moment of the signal. If it equals the full list at the end, no pane
  // was written to after the announcement.
  QObject::connect(window.get(), &KilnUIMainWindow::frameSelectionChanged, window.get(),
                   [&] { announced = order; });
  QTreeView* frames = window->form()->framesTree;
  ASSERT_EQ(frames->model()->rowCount(), 2);
  frames->setCurrentIndex(frames->model()->index(0, 0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !announced.isEmpty(); }, 5000));
  // At least two and not exactly two, because setting one pane may change its text more than once.
  ASSERT_GE(order.size(), 2);
  EXPECT_EQ(order.first(), "out");
  EXPECT_TRUE(order.contains("err"));
  EXPECT_EQ(announced, order) << "announced after both panes";
  EXPECT_EQ(window->detailPanels().logs.originJob(), job);
  ASSERT_NE(window->detailPanels().logs.originFrame(), nullptr);
}

TEST_F(GuiJobDetails, AnInstanceShowsItsHistoryAndLogsAndIsAnnouncedAfterwards) {
  window->show();
  const auto job = farmJob(2, 30);
  window->refreshJob(job, false);
  model::DataModelManager::setCurrentJob(job);
  settle();
  QTreeView* instances = window->form()->instancesTree;
  ASSERT_GE(instances->model()->rowCount(), 1);
  // Taken inside the signal's handler, so it shows what the history pane held at the announcement,
  // not what it came to hold later.
  QString historyWhenAnnounced;
  QObject::connect(window.get(), &KilnUIMainWindow::instanceSelectionChanged, window.get(),
                   [&] { historyWhenAnnounced = history(); });
  instances->setCurrentIndex(instances->model()->index(0, 0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !historyWhenAnnounced.isEmpty(); }, 5000));
  // value(0) gives a null pointer for an empty selection, which the next line catches before item
  // is used.
  const auto* item = window->selectedInstanceItems().value(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(historyWhenAnnounced,
            window->detailPanels().history.history().instanceHistory(item->id()).join('\n'));
  // Makes sure the pane was narrowed to the instance; if both texts were equal, the check before
  // it would not tell the two apart.
  EXPECT_NE(historyWhenAnnounced, window->detailPanels().history.history().jobHistory().join('\n'));
  // The log is read on the pool and may come after the announcement, so it has a wait of its own.
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return window->detailPanels().logs.originInstance() != nullptr; }, 20000));
  EXPECT_EQ(window->detailPanels().logs.originInstance()->id(), item->id());
}

TEST_F(GuiJobDetails, WorkerOfTheSelectedInstanceOnlyForExactlyOne) {
  const auto job = farmJob(4, 10);
  // init() fills the lists, and the worker list has to hold its rows before a worker can be
  // selected in it; the wait below sees to that.
  window->init();
  window->refreshJob(job, false);
  model::DataModelManager::setCurrentJob(job);
  QTreeView* instances = window->form()->instancesTree;
  ASSERT_GE(instances->model()->rowCount(), 2);
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return !window->mainWorkerDock()->items().isEmpty(); }, 10000));
  QItemSelectionModel* selection = instances->selectionModel();
  const auto rows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
  // Select without Clear adds to the selection, so after the second call two instances are
  // selected.
  selection->select(instances->model()->index(0, 0), rows);
  selection->select(instances->model()->index(1, 0), rows);
  window->selectWorkerFromCurrentInstance();
  EXPECT_TRUE(window->selectedWorkerNames().isEmpty()) << "two instances: nothing";

  selection->clearSelection();
  selection->select(instances->model()->index(0, 0), rows);
  // Column 3 of the instance holds the name of its host, which is the name the worker list has to
  // have selected afterwards.
  const QString host = window->selectedInstanceItems().value(0)->data(3).toString();
  ASSERT_FALSE(host.isEmpty());
  window->selectWorkerFromCurrentInstance();
  EXPECT_EQ(window->selectedWorkerNames(), QStringList{host});
}

// ---- under load --------------------------------------------------------------------------

// Selections in the job list every 10 ms while the farm runs and its changes are pushed.
TEST_F(GuiJobDetails, QuickSelectionsDuringPushesEndOnTheLastOne) {
  for (int i = 0; i < 3; ++i) farmJob(4, 1);
  window->show();
  window->init();
  ui::widget::CustomModelViewDock* list = window->mainJobDock();
  ASSERT_TRUE(QTest::qWaitFor([list] { return list->items().size() == 3; }, 10000));
  const auto client = KilnUIMainWindow::webSocketClient();
  std::shared_ptr<type::KilnItem> last;
  for (int step = 0; step < 60; ++step) {
    // Twelve of the 60 steps let the farm run on for a second and push the jobs, so selections
    // meet a list whose rows are just being replaced.
    if (step % 5 == 0) {
      advance(1);
      type::KilnItemModelData rows;
      for (const auto& item : list->items()) {
        const type::KilnJob* job = item->element()->asJob();
        // The pushed row carries a copy of the record, as a push from the server brings a new
        // object. Its id is the one column sent along.
        auto pushed = std::make_shared<type::KilnJob>(*job);
        type::KilnItemData& row = rows[QString::number(job->id)];
        row.element = pushed;
        row.columns = {{0, job->id}};
      }
      emit client->jobsUpdated(rows);
    }
    // Each job's turn comes every third step, 5.1 s later on this clock and so just past the 5 s
    // for which its record counts as fresh.
    util::Clock::fix(util::Clock::now().addMSecs(1700));
    // The item is kept because a push may change the list; the checks after the loop need the job
    // that was really selected last.
    last = list->items().value(step % 3);
    list->setSelection({last});
    QTest::qWait(10);
  }
  const int id = last->element()->asJob()->id;
  ASSERT_NE(window->currentJob(), nullptr);
  EXPECT_EQ(window->currentJob()->id, id);
  // Both must be the same object, not merely the same job, or panels reading one would miss what a
  // re-read writes to the other.
  EXPECT_EQ(model::DataModelManager::currentJob(), window->currentJob());
  const QString head = QStringLiteral("Job ID: %1\n").arg(id);
  // The current job is set with the selection, but the texts come from tasks that may still run;
  // only they need a wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return properties().startsWith(head); }, 10000));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return historyOf(window->detailPanels().history.history().jobHistory(), id); }, 10000));
}

// ---- the history the time graphs draw ------------------------------------------------------

using Events = std::vector<std::tuple<int, QDateTime, QString, int>>;

// Turns the events into tuples, which compare field by field, so two graphs are equal when they
// have the same events in the same order.
Events eventsOf(const ui::widget::TimeGraphWidget& graph) {
  Events events;
  for (const auto& e : graph.instanceEvents())
    events.emplace_back(e.instance, e.time, e.state, e.duration);
  return events;
}

// The events the time graphs draw for the job from its own history as the farm gives it now.
Events drawnFrom(const std::shared_ptr<type::KilnJob>& job) {
  // Reads the history from the farm on this thread and draws it in a widget of its own, past the
  // window and its tasks. The result holds for the farm as it stands, so it has to be taken again
  // after advance().
  model::JobHistory history;
  EXPECT_TRUE(ui::readJobHistory(job->id, history));
  ui::widget::TimeGraphWidget graph;
  graph.setHistory(history.instanceEventLines());
  graph.setJob(job);
  graph.initGraphs();
  return eventsOf(graph);
}

// The history task only reads: the window's history and the graphs drawn from it change on this
// thread, when its result is delivered, never while the task runs on the pool.
TEST_F(GuiJobDetails, AHistoryTaskHandsItsHistoryOverOnlyThroughTheEventLoop) {
  window->show();
  window->form()->timeGraphDock->show();
  window->form()->timeGraphDock->raise();
  const auto job = farmJob(2, 1);
  window->refreshJob(job, false);
  settle();
  const QStringList running = window->detailPanels().history.history().jobHistory();
  const Events drawnRunning = eventsOf(*window->form()->timeGraph);
  ASSERT_TRUE(historyOf(running, job->id));
  // The starting point: the window's graph agrees with the farm. Any later difference is then due
  // to the job's progress.
  ASSERT_EQ(drawnRunning, drawnFrom(job));

  // The job runs to its end: its history grows by the instances' last states.
  advance(60);
  QSignalSpy changed(&window->detailPanels().history, &ui::panel::JobHistoryPanel::historyChanged);
  window->detailPanels().history.showJobHistory(job->id);
  // Waits for the task without running events, so it is finished but its result is still queued.
  // The window must look as it did before.
  ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
  EXPECT_EQ(window->detailPanels().history.history().jobHistory(), running);
  EXPECT_EQ(eventsOf(*window->form()->timeGraph), drawnRunning);
  EXPECT_EQ(changed.size(), 0);

  // Now the events run and the result is delivered, with exactly one change announced for the one
  // request.
  settle();
  EXPECT_EQ(changed.size(), 1);
  const QStringList complete = window->detailPanels().history.history().jobHistory();
  EXPECT_GT(complete.size(), running.size());
  EXPECT_TRUE(historyOf(complete, job->id));
  const Events drawn = eventsOf(*window->form()->timeGraph);
  EXPECT_GT(drawn.size(), drawnRunning.size());
  EXPECT_EQ(drawn, drawnFrom(job));
}

// Jobs of one, two and three instances, run to their end, selected in turn in the job list while
// the history tasks of earlier selections finish: the time graphs draw nothing or the events
// of the selected job's own history, never another job's.
TEST_F(GuiJobDetails, TheTimeGraphsDrawTheHistoryOfTheSelectedJobWhileTasksFinish) {
  const std::vector<int> ids = submit({job("one", 3, 1), job("two", 4, 2), job("three", 6, 3)});
  ASSERT_EQ(ids.size(), 3u);
  // At most 120 simulated seconds, one at a time. The histories must be complete before the
  // selections start, since the expected events are noted once and compared to the end.
  for (int s = 0; s < 120 && (status(ids[0]) != "complete" || status(ids[1]) != "complete" ||
                              status(ids[2]) != "complete");
       ++s)
    advance(1);
  window->show();
  window->init();
  // Brought forward after init(), which lays the docks out anew: alone in its process the test
  // found the dock behind another.
  window->form()->timeGraphDock->show();
  window->form()->timeGraphDock->raise();
  ui::widget::CustomModelViewDock* list = window->mainJobDock();
  ASSERT_TRUE(QTest::qWaitFor([list] { return list->items().size() == 3; }, 10000));
  ui::widget::TimeGraphWidget* graph = window->form()->timeGraph;
  ASSERT_TRUE(QTest::qWaitFor([graph] { return graph->isVisible(); }, 5000));

  std::map<int, Events> expected;
  // First each job is selected in peace and its events are noted. Waiting for a graph that is not
  // empty is enough, as a new selection removes the events of the job before it.
  for (const int id : ids) {
    const auto row = kilntest::jobRow(list, id);
    ASSERT_NE(row, nullptr);
    list->setSelection({row});
    const auto record = window->currentJob();
    ASSERT_EQ(record->id, id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !graph->instanceEvents().isEmpty(); }, 10000));
    expected[id] = drawnFrom(record);
    EXPECT_EQ(eventsOf(*graph), expected[id]) << id;
  }
  // Were the numbers of events equal, a graph of the wrong job might go unnoticed in the loop
  // below.
  ASSERT_NE(expected[ids[0]].size(), expected[ids[2]].size()) << "jobs told apart by events";

  int selected = -1;
  for (int step = 0; step < 36; ++step) {
    selected = ids[static_cast<size_t>(step % 3)];
    // Past the re-read cache: each selection asks the farm again.
    util::Clock::fix(util::Clock::now().addMSecs(5001));
    list->setSelection({kilntest::jobRow(list, selected)});
    // Waits of 0, 4, 8 and 12 ms let the tasks of earlier selections finish at different moments.
    // With three jobs and four waits each pairing comes up every 12 steps, three times in 36.
    QTest::qWait(step % 4 * 4);
    const Events drawn = eventsOf(*graph);
    // An empty graph is allowed, as the history of the new selection may not have arrived. Events
    // of any other job are not.
    EXPECT_TRUE(drawn.empty() || drawn == expected[selected]) << "step " << step;
    EXPECT_EQ(window->currentJob()->id, selected);
  }
  // Once the selections stop, the last job's history must arrive in full; a graph that stayed
  // empty would have passed every step of the loop.
  EXPECT_TRUE(QTest::qWaitFor([&] { return eventsOf(*graph) == expected[selected]; }, 10000));
}

// ---- the fixed-pitch pane ----------------------------------------------------------------

TEST(GuiFixedWidthText, ANewTextShowsItsTopInTheFixedFont) {
  ui::widget::FixedWidthText pane;
  pane.resize(300, 200);
  pane.show();
  QStringList lines;
  // Far more lines than a pane 200 pixels high can show, so there is something to scroll.
  for (int i = 0; i < 500; ++i) lines << QStringLiteral("line %1").arg(i);
  pane.setText(lines.join('\n'));
  pane.view()->verticalScrollBar()->setValue(pane.view()->verticalScrollBar()->maximum());
  QCoreApplication::processEvents();
  // The same text once more: even an unchanged text has to bring the view and the cursor back to
  // the top.
  pane.setText(lines.join('\n'));
  QCoreApplication::processEvents();
  EXPECT_EQ(pane.view()->verticalScrollBar()->value(), 0);
  EXPECT_EQ(pane.view()->cursorForPosition(QPoint(0, 0)).blockNumber(), 0);
  EXPECT_EQ(pane.view()->textCursor().position(), 0);
  EXPECT_TRUE(pane.view()->isReadOnly());
  EXPECT_EQ(pane.view()->document()->defaultFont().family(),
            config::InternalConfigManager::fixedFont().family());
  pane.clear();
  EXPECT_TRUE(pane.text().isEmpty());
}

}  // namespace main_window_job_test
