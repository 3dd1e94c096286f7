#include "ui/panel/JobPropertiesPanel.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QThreadPool>

#include "config/InternalConfigManager.h"
#include "type/KilnJob.h"
#include "ui/util/JobDetails.h"

namespace ui::panel {

namespace {

// The pace the properties task worked out; the list's estimate follows it once the list holds
// one: a job selected for the first time has no average before this.
void takeAverage(type::KilnJob& job, double average) {
  if (job.hasListEstimate)
    type::setListEstimate(job, average);
  else
    job.averageFrameTime = average;
}

}  // namespace

JobPropertiesPanel::JobPropertiesPanel(const JobSelection& selection, QPlainTextEdit* pane)
    : JobPanel(selection), _pane(pane) {
  _pane->setReadOnly(true);
  connect(
      this, &JobPropertiesPanel::textReady, _pane,
      [pane](const QString& text) {
        pane->setFont(config::InternalConfigManager::fixedFont());
        pane->setPlainText(text);
      },
      Qt::QueuedConnection);
}

void JobPropertiesPanel::showJob(const std::shared_ptr<type::KilnJob>& job) {
  if (!job) {
    _pane->clear();
    return;
  }
  // The task reads a copy of its own: the record's lists are replaced here when the job is re-read.
  const auto snapshot = std::make_shared<type::KilnJob>(*job);
  const quint64 number = _selection.number();
  const QPointer<JobPropertiesPanel> self(this);
  QThreadPool::globalInstance()->start([self, snapshot, number] {
    const double average = ::ui::averageFrameTime(*snapshot);
    takeAverage(*snapshot, average);
    const QString text = ::ui::jobPropertiesText(*snapshot, average);
    QMetaObject::invokeMethod(
        qApp,
        [self, number, average, text] {
          if (!self || !self->_selection.isCurrent(number) || !self->_selection.job()) return;
          takeAverage(*self->_selection.job(), average);
          emit self->textReady(text);
        },
        Qt::QueuedConnection);
  });
}

}  // namespace ui::panel
