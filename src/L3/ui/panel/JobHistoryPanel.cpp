#include "ui/panel/JobHistoryPanel.h"

#include <QApplication>
#include <QPointer>
#include <QThreadPool>

#include "config/Constants.h"
#include "exception/AssertionFailureError.h"
#include "exception/EbzAssert.h"
#include "logging/LogManager.h"
#include "model/InstanceItem.h"
#include "type/KilnJob.h"
#include "ui/util/JobDetails.h"
#include "ui/widget/FixedWidthText.h"

namespace ui::panel {

JobHistoryPanel::JobHistoryPanel(const JobSelection& selection, widget::FixedWidthText* pane)
    : JobPanel(selection), _pane(pane) {
  connect(this, &JobHistoryPanel::textReady, _pane, &widget::FixedWidthText::setText,
          Qt::QueuedConnection);
}

void JobHistoryPanel::showJob(const std::shared_ptr<type::KilnJob>& job) {
  _instanceShown = false;
  // No job: none of the last one's history for the log panes and the time graphs either.
  if (!job) setHistory(model::JobHistory());
  showJobHistory(job ? job->id : -1);
}

void JobHistoryPanel::showJobHistory(int jobId) {
  if (jobId == -1) {
    _pane->clear();
    return;
  }
  const quint64 number = _selection.number();
  const QPointer<JobHistoryPanel> self(this);
  QThreadPool::globalInstance()->start([self, jobId, number] {
    model::JobHistory history;
    try {
      EBZ_ASSERT(::ui::readJobHistory(jobId, history),
                 QStringLiteral("Invalid history for job %1").arg(jobId));
    } catch (const exception::AssertionFailureError&) {
      return;  // logged where it was raised; the panes keep what they show
    } catch (const std::exception& error) {
      // Raised on a pool thread, which shows it nowhere: the log tells of it.
      KILN_LOG(config::constants::logLevelError,
               QStringLiteral("The history of job %1 was not read: %2")
                   .arg(jobId)
                   .arg(QString::fromUtf8(error.what())));
      return;
    }
    const QString text = history.jobHistory().join(QLatin1Char('\n'));
    QMetaObject::invokeMethod(
        qApp,
        [self, number, jobId, history, text] {
          if (!self || !self->_selection.isCurrent(number)) return;
          self->setHistory(history, jobId);
          if (!self->_instanceShown) emit self->textReady(text);
          emit self->historyChanged();
        },
        Qt::QueuedConnection);
  });
}

void JobHistoryPanel::showInstance(const std::shared_ptr<model::InstanceItem>& item) {
  if (!item) {
    _pane->clear();
    return;
  }
  _instanceShown = true;
  // Another job's history would show that job's lines under this instance.
  if (_jobId != item->jobId()) {
    _pane->clear();
    return;
  }
  // A copy: the warning box for an instance without records runs an event loop, in which a
  // newer history may replace the kept one.
  const model::JobHistory history = _history;
  _pane->setText(history.instanceHistory(item->id()).join(QLatin1Char('\n')));
}

void JobHistoryPanel::setHistory(const model::JobHistory& history, int jobId) {
  _history = history;
  _jobId = jobId;
}

model::JobHistory JobHistoryPanel::history() const {
  return _history;
}

model::JobHistory JobHistoryPanel::historyOf(int jobId) const {
  return _jobId == jobId ? _history : model::JobHistory();
}

}  // namespace ui::panel
