// Running out of memory while the history request is built, through allocation functions that
// fail on demand: a binary of its own.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QThreadPool>

#include "QtPrinters.h"
#include "RecordingLogger.h"
#include "ZxHeapWatch.h"
#include "config/Constants.h"
#include "exception/KilnUIError.h"
#include "model/JobHistory.h"
#include "ui/panel/JobHistoryPanel.h"
#include "ui/panel/JobSelection.h"
#include "ui/util/JobDetails.h"
#include "ui/widget/FixedWidthText.h"

namespace job_history_allocation_test {

// The request's job id is the first thing the history read allocates.
TEST(JobHistoryAllocation, NoMemoryForTheJobIdIsTheApplicationsError) {
  model::JobHistory history;
  try {
    zxheap::failNextAllocation();
    ui::readJobHistory(12, history);
    ADD_FAILURE() << "nothing thrown";
  } catch (const exception::KilnUIError& error) {
    EXPECT_STREQ(error.what(), "Could not allocate memory.");
    EXPECT_TRUE(error.isFatal());
  }
  EXPECT_TRUE(history.jobHistory().isEmpty());
}

// The history task on the pool: the error reaches the log, and the pane keeps its text.
TEST(JobHistoryAllocation, ThePanelsTaskLogsTheErrorAndKeepsThePane) {
  kilntest::RecordingLog log({config::constants::logLevelError});
  QThreadPool* pool = QThreadPool::globalInstance();
  const int threads = pool->maxThreadCount();
  pool->setMaxThreadCount(1);
  // One thread runs both tasks: the first makes the next allocation there, the history
  // task's first, fail.
  pool->start([] { zxheap::failNextAllocation(); });
  ui::panel::JobSelection selection;
  ui::widget::FixedWidthText pane;
  pane.view()->setPlainText(QStringLiteral("kept"));
  ui::panel::JobHistoryPanel panel(selection, &pane);
  QSignalSpy texts(&panel, &ui::panel::JobHistoryPanel::textReady);
  panel.showJobHistory(12);
  pool->waitForDone();
  pool->setMaxThreadCount(threads);
  QCoreApplication::processEvents();
  EXPECT_EQ(log->messages(),
            QStringList{"The history of job 12 was not read: Could not allocate memory."});
  EXPECT_EQ(texts.size(), 0);
  EXPECT_EQ(pane.text(), QStringLiteral("kept"));
}

}  // namespace job_history_allocation_test
