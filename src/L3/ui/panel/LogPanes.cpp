/*
 * Fills the two log panes by two routes: a whole instance's log is read on the thread pool and
 * handed back to the GUI thread by a queued call, while a frame's part is read on the spot. Both
 * routes raise the stream's request number, which makes results still under way stale, and clear
 * its pending mark. The job and the frame or instance behind the text are recorded as the origin,
 * one for both streams, from which refresh() reads again.
 */
#include "ui/panel/LogPanes.h"

#include <QApplication>
#include <QPointer>
#include <QThreadPool>

#include "exception/KilnUIError.h"
#include "model/FrameItem.h"
#include "model/InstanceItem.h"
#include "type/KilnJob.h"
#include "ui/panel/JobHistoryPanel.h"
#include "ui/util/JobLogCache.h"
#include "ui/widget/BookmarkText.h"

namespace ui::panel {

namespace {

// Index into `_requests` and `_pending`; the queued result also picks its signal by it, 0 meaning
// stdoutRead.
int streamIndex(cache::impl::LogType logType) {
  return logType == cache::impl::StandardOutput ? 0 : 1;
}

}  // namespace

LogPanes::LogPanes(const JobSelection& selection, const JobHistoryPanel& history,
                   widget::BookmarkText* stdoutPane, widget::BookmarkText* stderrPane)
    : JobPanel(selection), _history(history), _stdout(stdoutPane), _stderr(stderrPane) {}

widget::BookmarkText* LogPanes::pane(cache::impl::LogType logType) const {
  return logType == cache::impl::StandardOutput ? _stdout : _stderr;
}

void LogPanes::showJob(const std::shared_ptr<type::KilnJob>& job) {
  if (!job) {
    _job.reset();
    _partChosen = false;
    for (const auto logType : {cache::impl::StandardOutput, cache::impl::StandardError}) {
      // A read still under way for the last job would otherwise fill the pane again after it was
      // emptied.
      ++_requests[streamIndex(logType)];
      _pending[streamIndex(logType)] = false;
      pane(logType)->setText({}, 0);
    }
    _originJob.reset();
    _originInstance.reset();
    _originFrame.reset();
    return;
  }
  // A re-read of the job shown keeps the frame or the instance the user chose of it, and what
  // the panes show of it (Refresh Log reads it again).
  const bool again = _job && _job->id == job->id;
  // Replaced only after `again` has compared the ids. With job 7 shown and a frame of it chosen, a
  // re-read of 7 stops at the next line; job 8 drops the choice and starts from instance 0.
  _job = job;
  if (again && _partChosen) return;
  _partChosen = false;
  for (const auto logType : {cache::impl::StandardOutput, cache::impl::StandardError}) {
    if (hidden(pane(logType)))
      _pending[streamIndex(logType)] = true;
    else
      fill(job, std::shared_ptr<model::InstanceItem>(), logType, pane(logType));
  }
}

// The fill clears the mark, so a second call for the same selection reads nothing.
void LogPanes::showPending(cache::impl::LogType logType) {
  if (_pending[streamIndex(logType)] && _job)
    fill(_job, std::shared_ptr<model::InstanceItem>(), logType, pane(logType));
}

bool LogPanes::pending(cache::impl::LogType logType) const {
  return _pending[streamIndex(logType)];
}

void LogPanes::refresh(cache::impl::LogType logType) {
  if (!_originJob) return;
  // setOrigin() leaves at most one of the two items set. With neither, the instance form runs with
  // a null item and reads instance 0 again.
  if (_originFrame)
    fill(_originJob, _originFrame, logType, pane(logType));
  else
    fill(_originJob, _originInstance, logType, pane(logType));
}

void LogPanes::fill(const std::shared_ptr<type::KilnJob>& job,
                    const std::shared_ptr<model::InstanceItem>& instanceItem,
                    cache::impl::LogType logType, widget::BookmarkText* pane) {
  const int stream = streamIndex(logType);
  // If request 5 is made while 4 is still reading, the result of 4 finds 5 in `_requests` and is
  // dropped, whichever of them finishes first.
  const quint64 request = ++_requests[stream];
  _pending[stream] = false;
  // The task works on snapshots: the history may be replaced, or the panes gone, meanwhile.
  const model::JobHistory history = _history.history();
  const int instance = instanceItem ? instanceItem->id() : 0;
  const ::ui::LogLimit limit = ::ui::LogLimit::current();
  // The shared record changes on the GUI thread when the job is re-read.
  const auto snapshot = job ? std::make_shared<type::KilnJob>(*job) : job;
  // The task holds the panel and the pane weakly and looks at them only in the queued call on the
  // GUI thread, where a destroyed one reads as null.
  const QPointer<LogPanes> self(this);
  const QPointer<widget::BookmarkText> target(pane);
  QThreadPool::globalInstance()->start([=] {
    QStringList lines;
    try {
      const auto cache = ::ui::getJobLogCache(snapshot, history, logType, limit);
      // Released at the end of the try block, before the result is posted. The frame form takes
      // the same mutex on its caller's thread and waits while a log is being read here.
      QMutexLocker lock(&::ui::logCacheMutex());
      lines = cache->logText(instance);
    } catch (const exception::KilnUIError&) {
      return;  // logged where it was raised; the pane keeps its text
    }
    QMetaObject::invokeMethod(
        qApp,
        [=] {
          // Only the newest request of the stream fills the pane, with its own origin.
          if (!self || !target || self->_requests[stream] != request) return;
          target->setText(lines, 0);
          // Recorded together with the text, so a failed or outdated read leaves the former origin
          // for refresh().
          self->setOrigin(job, instanceItem);
          if (stream == 0)
            emit self->stdoutRead(lines);
          else
            emit self->stderrRead(lines);
        },
        Qt::QueuedConnection);
  });
}

void LogPanes::fill(const std::shared_ptr<type::KilnJob>& job,
                    const std::shared_ptr<model::FrameItem>& frameItem,
                    cache::impl::LogType logType, widget::BookmarkText* pane) {
  // A slower instance-form result must not replace what this shows.
  ++_requests[streamIndex(logType)];
  _pending[streamIndex(logType)] = false;
  const QString work = frameItem ? frameItem->name() : QString();
  const model::JobHistory history = _history.history();
  const QList<int> ran = history.workRanOnInstanceHistory(work);
  // The last entry is the run shown: for a frame that ran on instances 0 and 2, its part of
  // instance 2's log. -1 stands for a frame with no run in the history, which empties the pane.
  const int instance = ran.isEmpty() ? -1 : ran.last();
  if (instance < 0) {
    pane->setText({}, 0);
  } else {
    const auto cache =
        ::ui::getJobLogCache(job ? std::make_shared<type::KilnJob>(*job) : job, history, logType);
    QMutexLocker cacheLock(&::ui::logCacheMutex());
    pane->setText(cache->logText(work, instance), 0);
  }
  // Recorded for an emptied pane too, so a refresh can find the frame once the history holds a run
  // of it.
  setOrigin(job, frameItem);
}

void LogPanes::showFrame(const std::shared_ptr<type::KilnJob>& job,
                         const std::shared_ptr<model::FrameItem>& frameItem) {
  _job = job;
  // Makes showJob() leave the panes alone when the same job is read again; another job or none
  // resets it.
  _partChosen = true;
  fill(job, frameItem, cache::impl::StandardOutput, _stdout);
  fill(job, frameItem, cache::impl::StandardError, _stderr);
  scrollShownToBottom();
}

void LogPanes::showInstance(const std::shared_ptr<type::KilnJob>& job,
                            const std::shared_ptr<model::InstanceItem>& instanceItem) {
  _job = job;
  _partChosen = true;
  fill(job, instanceItem, cache::impl::StandardError, _stderr);
  fill(job, instanceItem, cache::impl::StandardOutput, _stdout);
  scrollShownToBottom();
}

void LogPanes::seekToTop() {
  _stdout->seekToTop();
  _stderr->seekToTop();
}

void LogPanes::scrollShownToBottom() {
  for (widget::BookmarkText* shown : {_stdout, _stderr}) {
    // A hidden pane keeps its scroll position.
    if (!hidden(shown)) shown->seekToBottom();
  }
}

// Clearing the other kind of item matters, since refresh() tries the frame first and a leftover
// one would win over a newer instance.
void LogPanes::setOrigin(const std::shared_ptr<type::KilnJob>& job,
                         const std::shared_ptr<model::FrameItem>& frameItem) {
  _originJob = job;
  _originInstance.reset();
  _originFrame = frameItem;
}

void LogPanes::setOrigin(const std::shared_ptr<type::KilnJob>& job,
                         const std::shared_ptr<model::InstanceItem>& instanceItem) {
  _originJob = job;
  _originInstance = instanceItem;
  _originFrame.reset();
}

}  // namespace ui::panel
