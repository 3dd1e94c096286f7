// The log panes of the main window against the simulated farm's logs: instance and frame forms,
// the recorded origin, what a hidden pane shows when it comes into view, the newest request
// winning, and the size limit.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTest>

#include "KilnFarmTest.h"
#include "cache/CacheManager.h"
#include "config/Constants.h"
#include "config/impl/MemoryConfig.h"
#include "model/FrameItem.h"
#include "model/InstanceItem.h"
#include "model/JobHistory.h"
#include "type/KilnJob.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/panel/JobDetailPanels.h"
#include "ui/util/JobLogCache.h"
#include "ui/widget/BookmarkText.h"

namespace job_log_panes_test {

using cache::impl::LogCacheable;
using cache::impl::StandardError;
using cache::impl::StandardOutput;
using ui::KilnUIMainWindow;
using ui::widget::BookmarkText;

QString text(BookmarkText* pane) {
  return pane->textPane()->toPlainText();
}

// The columns hold the job id and then the instance number; the tests read the instance back
// through id().
std::shared_ptr<model::InstanceItem> instanceItem(int jobId, int instance) {
  return std::make_shared<model::InstanceItem>(QList<QVariant>{jobId, instance}, jobId);
}

// Only the work id and the job id are set, so a pane given such a frame has to learn from the
// job's history which instance ran it.
std::shared_ptr<model::FrameItem> frameItem(int jobId, const QString& work) {
  return std::make_shared<model::FrameItem>(QList<QVariant>{}, work, QString(), jobId, nullptr);
}

// Each test gets a farm and a window of its own. The window is constructed but not shown, so its
// docks stay hidden and a test emits visibilityChanged itself when a pane is to come into view.
class GuiJobLogPanes : public kilntest::FarmTest {
 protected:
  // Runs a job of `frames` frames to its end; the application's record of it.
  std::shared_ptr<type::KilnJob> runJob(int frames) {
    // The last argument asks for as many instances as there are frames, so runJob(4) gives the
    // tests that need a second instance more than one to choose from.
    const std::vector<int> ids = submit({job("logs", frames, frames)});
    EXPECT_EQ(ids.size(), 1u);
    // At most 30 steps of 5 simulated seconds, 150 in all. "failed" ends the loop as well, because
    // one test runs a farm on which the frames fail.
    for (int i = 0; i < 30 && status(ids[0]) != "complete" && status(ids[0]) != "failed"; ++i)
      advance(5);
    const std::unique_ptr<ZxJob> farmJob = info(ids[0]);
    // The record gets just the id, the frame count and the instance ids. The agenda stays empty,
    // so the panes can't take a frame's instance from it.
    auto kept = std::make_shared<type::KilnJob>();
    kept->id = farmJob->id();
    kept->todo = farmJob->agenda().length();
    for (int i = 0; i < farmJob->subjobs().length(); ++i) {
      type::KilnSubJob sub;
      sub.id = farmJob->subjobs().get(i)->id();
      kept->subJobs.append(sub);
    }
    // The registry outlives each farm, whose job ids start again: fresh caches for this one.
    for (auto type : {StandardOutput, StandardError})
      cache::CacheManager::addCache(
          LogCacheable::logCacheName(),
          QStringLiteral("%1-%2").arg(kept->id).arg(type == StandardOutput ? "stdout" : "stderr"),
          ui::makeLogCache(kept, model::JobHistory(), type));
    return kept;
  }

  // The farm's history of the job with each work start written as the farm's instances log
  // it: "running subjob: <job>.<instance> on <host>".
  model::JobHistory history(int jobId, const std::vector<std::pair<QString, int>>& extra = {},
                            bool extraFirst = true) {
    // The order of the records matters: where a work was started more than once, the panes go by
    // its last start.
    ZxHistoryList list;
    const auto add = [&list, jobId](const QString& work, int instance) {
      auto* record = new ZxHistory;
      record->jobid(jobId);
      record->subid(instance);
      record->workid(ZxString(work.toUtf8().constData()));
      record->comment(ZxString(QStringLiteral("running subjob: %1.%2 on host")
                                   .arg(jobId)
                                   .arg(instance)
                                   .toUtf8()
                                   .constData()));
      list.append(record);
    };
    // With extraFirst the added starts come before the farm's, so the farm's own start of a work
    // is its last one. Without it the added start is the last and decides which instance's log is
    // read.
    if (extraFirst)
      for (const auto& [work, instance] : extra) add(work, instance);
    // rfind with position 0 can match only at the very beginning, so this is a test for the
    // prefix. Entries without a work id, such as state changes of the job, are left out.
    for (const farmsim::HistoryEntry& entry : farm->history(jobId))
      if (!entry.workid.empty() && entry.comment.rfind("running subjob: ", 0) == 0)
        add(QString::fromStdString(entry.workid), entry.subid);
    if (!extraFirst)
      for (const auto& [work, instance] : extra) add(work, instance);
    return model::JobHistory(list);
  }

  // The instance the farm ran the work on.
  int ranOn(int jobId, const QString& work) {
    // Gives the instance of the first start found in the farm's history, or -1 when the work was
    // never started there; callers check for that before using it as an instance number.
    for (const farmsim::HistoryEntry& entry : farm->history(jobId))
      if (QString::fromStdString(entry.workid) == work &&
          entry.comment.rfind("running subjob: ", 0) == 0)
        return entry.subid;
    return -1;
  }

  void SetUp() override {
    kilntest::FarmTest::SetUp();
    window = std::make_unique<KilnUIMainWindow>();
    // The tests compare the text of a pane from its first character on, so the line numbers are
    // switched off.
    for (BookmarkText* pane : {out(), err()}) pane->lineNumbersBox()->setChecked(false);
  }
  void TearDown() override {
    // The order matters: the pool's reads end first, then their queued results are delivered while
    // the window still exists, and the farm goes down after the window that talks to it.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    window.reset();
    kilntest::FarmTest::TearDown();
  }

  BookmarkText* out() { return window->form()->stdoutBookmarkText; }
  BookmarkText* err() { return window->form()->stderrBookmarkText; }

  bool waitForOrigin() {
    // The origin is recorded when a read's result is put into the pane, so a non-null origin job
    // means the text has arrived. The wait runs the event loop, without which the result would not
    // be delivered.
    return QTest::qWaitFor([this] { return window->detailPanels().logs.originJob() != nullptr; },
                           20000);
  }

  std::unique_ptr<KilnUIMainWindow> window;
};

TEST_F(GuiJobLogPanes, AJobShowsInstanceZeroOfBothStreams) {
  // With this rate the frames fail and write to stderr too, which gives both panes something to
  // wait for. It is set before restart() so that the new farm runs with it.
  options.failRate = 1;
  restart();
  const auto shown = runJob(2);
  ui::panel::LogPanes& logs = window->detailPanels().logs;
  // Another job selected while both panes were hidden (the window is not shown).
  logs.showJob(std::make_shared<type::KilnJob>());
  // showJob() on hidden panes reads nothing and leaves a mark on each; the fills below have to
  // clear both marks.
  ASSERT_TRUE(logs.pending(StandardOutput));
  ASSERT_TRUE(logs.pending(StandardError));
  // The null pointer has the instance type on purpose: it selects the instance form of fill(), and
  // no instance means instance 0 of the job.
  logs.fill(shown, std::shared_ptr<model::InstanceItem>(), StandardOutput, out());
  logs.fill(shown, std::shared_ptr<model::InstanceItem>(), StandardError, err());
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return !text(out()).isEmpty() && !text(err()).isEmpty(); }, 20000));
  // For job 7 this gives a line of 40 dashes, "  Job Instance: 7.0" and the dashes again: the
  // first arg() replaces both %1, the second the %2.
  const QString header =
      QStringLiteral("%1\n  Job Instance: %2.0\n%1\n").arg(QString(40, '-')).arg(shown->id);
  EXPECT_TRUE(text(out()).startsWith(header + QStringLiteral("got work: %1:").arg(shown->id)))
      << text(out()).toStdString();
  EXPECT_TRUE(text(err()).startsWith(header + "ERROR: frame ")) << text(err()).toStdString();
  EXPECT_EQ(logs.originJob(), shown);
  EXPECT_EQ(logs.originInstance(), nullptr);
  EXPECT_EQ(logs.originFrame(), nullptr);
  EXPECT_FALSE(logs.pending(StandardOutput));
  EXPECT_FALSE(logs.pending(StandardError));
}

TEST_F(GuiJobLogPanes, ShowingAPaneFillsItForTheJobSelectedWhileItWasHidden) {
  const auto shown = runJob(2);
  ui::panel::LogPanes& logs = window->detailPanels().logs;
  // Coming into view with no job selected must leave nothing behind: the stderr pane is still
  // expected to be empty, and marked, at the end.
  emit window->form()->stderrDock->visibilityChanged(true);  // nothing selected yet
  logs.showJob(shown);  // both panes hidden: the window is not shown
  emit window->form()->stdoutDock->visibilityChanged(false);
  // Any read started by mistake would be finished and delivered here, so the empty panes below
  // show that none was started.
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  EXPECT_TRUE(text(out()).isEmpty());
  EXPECT_TRUE(text(err()).isEmpty());
  EXPECT_EQ(logs.originJob(), nullptr);

  // Only the pane that came into view is filled and loses its mark; stderr keeps its own for the
  // time it is shown.
  emit window->form()->stdoutDock->visibilityChanged(true);
  ASSERT_TRUE(waitForOrigin());
  EXPECT_TRUE(text(out()).contains(QStringLiteral("Job Instance: %1.0").arg(shown->id)));
  EXPECT_EQ(logs.originJob(), shown);
  EXPECT_EQ(logs.originInstance(), nullptr);
  EXPECT_FALSE(logs.pending(StandardOutput));
  EXPECT_TRUE(logs.pending(StandardError));
  EXPECT_TRUE(text(err()).isEmpty());
}

// What a pane shows when it comes into view is what was chosen last, whether it was hidden
// then or not: a frame chosen after the job, and still that frame once the job is read again.
TEST_F(GuiJobLogPanes, AShownPaneFollowsTheLastChoiceNotTheJobAlone) {
  const auto shown = runJob(4);
  // A frame's lines are cut from the log of the instance it ran on, and the history is what names
  // that instance.
  window->detailPanels().history.setHistory(history(shown->id), shown->id);
  ui::panel::LogPanes& logs = window->detailPanels().logs;
  const auto frame = frameItem(shown->id, "3");
  const QString frameLines = QStringLiteral("got work: %1:3 - running").arg(shown->id);
  const auto showsTheFrame = [&](const char* what) {
    emit window->form()->stdoutDock->visibilityChanged(true);
    QThreadPool::globalInstance()->waitForDone();
    // Gives the result of a job read, had one been started, time to arrive and overwrite the
    // frame's lines; the check for "Job Instance" would then catch it.
    QTest::qWait(50);
    EXPECT_TRUE(text(out()).startsWith(frameLines)) << what << ": " << text(out()).toStdString();
    EXPECT_FALSE(text(out()).contains("Job Instance")) << what;
    EXPECT_EQ(logs.originFrame(), frame) << what;
    EXPECT_FALSE(logs.pending(StandardOutput)) << what;
  };
  logs.showJob(shown);  // both panes hidden: the window is not shown
  logs.showFrame(shown, frame);
  showsTheFrame("a frame after the job");
  // A new object with the same id, as a re-read of the job delivers. The id is unchanged, so the
  // frame chosen before remains the last choice.
  logs.showJob(std::make_shared<type::KilnJob>(*shown));
  showsTheFrame("the job read again");

  // Another job: its first instance.
  const auto other = runJob(1);
  // A different id ends the frame's claim on the pane, which goes back to the job form and marks
  // itself as pending.
  logs.showJob(other);
  EXPECT_TRUE(logs.pending(StandardOutput));
  emit window->form()->stdoutDock->visibilityChanged(true);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return text(out()).contains(QStringLiteral("Job Instance: %1.0").arg(other->id)); },
      20000))
      << text(out()).toStdString();
  EXPECT_EQ(logs.originFrame(), nullptr);
}

TEST_F(GuiJobLogPanes, AnInstanceShowsItsWholeLogAndIsTheOrigin) {
  const auto shown = runJob(4);
  ASSERT_GE(shown->subJobs.size(), 2);
  // The second instance, to tell this form from that of a job, which shows instance 0.
  const int instance = shown->subJobs[1].id;
  const auto item = instanceItem(shown->id, instance);
  window->detailPanels().logs.fill(shown, item, StandardOutput, out());
  ASSERT_TRUE(waitForOrigin());
  EXPECT_TRUE(
      text(out()).contains(QStringLiteral("  Job Instance: %1.%2\n").arg(shown->id).arg(instance)));
  EXPECT_EQ(window->detailPanels().logs.originInstance(), item);
}

TEST_F(GuiJobLogPanes, AFrameShowsItsPartOfTheInstanceItRanOnLast) {
  const auto shown = runJob(4);
  const int ran = ranOn(shown->id, "3");
  ASSERT_GE(ran, 0);
  // Any other instance will do: if the farm ran the frame on 2 this is 0, if on 0 it is 1.
  const int elsewhere = ran == 0 ? 1 : 0;
  const auto frame = frameItem(shown->id, "3");
  // Started elsewhere first, then where the farm ran it: that log's part.
  window->detailPanels().history.setHistory(history(shown->id, {{"3", elsewhere}}, true));
  window->detailPanels().logs.fill(shown, frame, StandardOutput, out());
  // Checked without a wait: a frame's lines are in the pane when fill() returns, while an instance
  // is read on the pool and arrives later.
  EXPECT_TRUE(text(out()).startsWith(
      QStringLiteral("got work: %1:3 - running\nrendering frame 3").arg(shown->id)))
      << text(out()).toStdString();
  EXPECT_FALSE(text(out()).contains("Job Instance"));
  EXPECT_EQ(window->detailPanels().logs.originFrame(), frame);
  EXPECT_EQ(window->detailPanels().logs.originInstance(), nullptr);

  // Last on an instance whose log holds no part of it: nothing.
  window->detailPanels().history.setHistory(history(shown->id, {{"3", elsewhere}}, false));
  // The pane still holds the frame's lines from before, so the empty text shows that a fill
  // without a result clears it.
  window->detailPanels().logs.fill(shown, frame, StandardOutput, out());
  EXPECT_EQ(text(out()), "");
}

TEST_F(GuiJobLogPanes, AFrameThatNeverStartedShowsNothing) {
  const auto shown = runJob(2);
  window->detailPanels().history.setHistory(history(shown->id));
  out()->setText({"old"});
  const auto frame = frameItem(shown->id, "99");
  // Stream and pane are separate arguments, so stderr may go into the stdout pane. The frame is
  // recorded as the origin although there is nothing to show for it.
  window->detailPanels().logs.fill(shown, frame, StandardError, out());
  EXPECT_EQ(text(out()), "");
  EXPECT_EQ(window->detailPanels().logs.originJob(), shown);
  EXPECT_EQ(window->detailPanels().logs.originFrame(), frame);
}

TEST_F(GuiJobLogPanes, TheNewestRequestOfAPaneWins) {
  const auto shown = runJob(4);
  ASSERT_GE(shown->subJobs.size(), 2);
  window->detailPanels().history.setHistory(history(shown->id));
  {
    // Both reads wait for the cache; they may then finish in either order.
    QMutexLocker hold(&ui::logCacheMutex());
    window->detailPanels().logs.fill(shown, instanceItem(shown->id, shown->subJobs[0].id),
                                     StandardOutput, out());
    window->detailPanels().logs.fill(shown, instanceItem(shown->id, shown->subJobs[1].id),
                                     StandardOutput, out());
  }
  QThreadPool::globalInstance()->waitForDone();
  // Results reach the pane through the event loop, so both are delivered here. That of the first
  // instance must be dropped even if its read finished last.
  QTest::qWait(50);
  ASSERT_NE(window->detailPanels().logs.originInstance(), nullptr);
  EXPECT_EQ(window->detailPanels().logs.originInstance()->id(), shown->subJobs[1].id);
  EXPECT_TRUE(text(out()).contains(
      QStringLiteral("Job Instance: %1.%2\n").arg(shown->id).arg(shown->subJobs[1].id)));

  // A frame shown meanwhile is newer than an instance read still on its way.
  const auto frame = frameItem(shown->id, "99");
  {
    QMutexLocker hold(&ui::logCacheMutex());
    window->detailPanels().logs.fill(shown, instanceItem(shown->id, shown->subJobs[0].id),
                                     StandardOutput, out());
    // Released before the frame's fill, which works on this thread and must not meet a lock the
    // thread itself holds. No events run in between, so the instance's result can't be delivered
    // ahead of the frame.
    hold.unlock();
    window->detailPanels().logs.fill(shown, frame, StandardOutput, out());
  }
  QThreadPool::globalInstance()->waitForDone();
  QTest::qWait(50);
  EXPECT_EQ(text(out()), "");
  EXPECT_EQ(window->detailPanels().logs.originFrame(), frame);
}

TEST_F(GuiJobLogPanes, RefreshRunsAgainFromTheOrigin) {
  const auto shown = runJob(2);
  // A marker no log contains, so any fill of the pane shows as a change of this text.
  out()->setText({"kept"});
  window->refreshStdout();
  QThreadPool::globalInstance()->waitForDone();
  QTest::qWait(20);
  EXPECT_EQ(text(out()), "kept");  // no origin: nothing

  // With an origin job and no instance the refresh takes the job form and reads instance 0 again.
  window->detailPanels().logs.setOrigin(shown, std::shared_ptr<model::InstanceItem>());
  window->refreshStdout();
  ASSERT_TRUE(QTest::qWaitFor([this] { return text(out()) != "kept"; }, 20000));
  EXPECT_TRUE(text(out()).contains(QStringLiteral("Job Instance: %1.0").arg(shown->id)));
  EXPECT_EQ(text(err()), "");
}

// A megabyte is 1048576 bytes, so 0.5 gives 524288 and the string "1.5" gives 1572864. Zero,
// negative and empty values give -1, as does 0.001, which would be about 1049 bytes. 2048 gives
// 2147483648, one more than an int holds, hence the 64-bit result.
TEST(JobLogLimit, MegabytesToBytes) {
  const std::pair<QVariant, qint64> table[] = {
      {0.5, 524288},
      {1.0, 1048576},
      {QStringLiteral("1.5"), 1572864},
      {0.001, -1},
      {0.0, -1},
      {-3.0, -1},
      {QString(), -1},
      {2048.0, 2147483648LL},
      {3000.0, 3145728000LL},
  };
  for (const auto& [megabytes, bytes] : table)
    EXPECT_EQ(ui::jobLogLimit(megabytes), bytes) << megabytes.toString().toStdString();
}

TEST_F(GuiJobLogPanes, TheLimitReachesExistingCaches) {
  const auto shown = runJob(1);
  auto entry =
      std::make_shared<config::impl::MemoryConfig>(config::constants::configKilnLimitJobLogSize);
  entry->setValue(0.5, true);
  // The cache is given the entry itself along with its present value, so the later setValue()
  // calls reach a cache that already exists.
  const auto cache =
      ui::makeLogCache(shown, model::JobHistory(), StandardOutput, {entry, entry->value()});
  EXPECT_EQ(cache->maxLogSize(), 524288);
  entry->setValue(0.001);
  EXPECT_EQ(cache->maxLogSize(), -1);
  entry->setValue(1);
  EXPECT_EQ(cache->maxLogSize(), 1048576);
  entry->setValue(4096);  // beyond what the cache counts: its largest window
  // 4096 megabytes are 4294967296 bytes, above INT_MAX (2147483647), so the size is cut to that
  // instead of wrapping around.
  EXPECT_EQ(cache->maxLogSize(), INT_MAX);
}

TEST_F(GuiJobLogPanes, OneCachePerJobAndStreamGivenTheNewestHistory) {
  const auto shown = runJob(2);
  const auto first = ui::getJobLogCache(shown, model::JobHistory(), StandardOutput);
  // The same cache comes back although the history differs; the call hands it the new history.
  // Without that, the first call's empty history could not tell where work "1" ran.
  const auto again = ui::getJobLogCache(shown, history(shown->id), StandardOutput);
  EXPECT_EQ(first, again);
  EXPECT_NE(ui::getJobLogCache(shown, model::JobHistory(), StandardError), first);
  EXPECT_TRUE(
      cache::CacheManager::contains("JOB_LOG_CACHE", QStringLiteral("%1-stdout").arg(shown->id)));
  // The newest history tells where work "1" ran.
  EXPECT_FALSE(first->logText("1", ranOn(shown->id, "1")).isEmpty());
}

}  // namespace job_log_panes_test
