/*
 * Runs work on Qt's global thread pool in two ways. runLongTask keeps the caller in a loop that
 * handles events and polls a shared flag, then throws the task's exception again;
 * runBackgroundTask returns at once, logs a failure, and has done called later through a
 * DoneRunner.
 */
#include "logging/Tasks.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <exception>
#include <memory>

#include "config/Constants.h"
#include "logging/LogManager.h"
#include "logging/_private/DoneRunner.h"

namespace logging {

unsigned long long runLongTask(unsigned long long thresholdMs, const std::function<void()>& task,
                               const std::function<void()>& onSlow,
                               const std::function<void()>& onDone) {
  struct Outcome {
    std::atomic<bool> finished{false};
    std::exception_ptr error;  // written before finished is set
  };
  // Shared with the pool's lambda, so it outlives this call if onSlow throws while the task is
  // running.
  const auto outcome = std::make_shared<Outcome>();
  QThreadPool::globalInstance()->start([outcome, task] {
    try {
      task();
    } catch (...) {
      outcome->error = std::current_exception();
    }
    // Must follow the write of error: the atomic store makes that write visible to the thread that
    // sees the flag set.
    outcome->finished = true;
  });
  unsigned long long waited = 0;
  bool slowTold = false;
  while (!outcome->finished) {
    // With a threshold of 25 the count runs 0, 10, 20, 30, so onSlow is called at 30; a threshold
    // of 0 calls it in the first pass.
    if (waited >= thresholdMs && !slowTold) {
      slowTold = true;
      onSlow();
    }
    QCoreApplication::processEvents();
    QThread::msleep(10);
    // Counts the sleeps only; time spent in event handlers or onSlow is left out, so the real wait
    // can be longer.
    waited += 10;
  }
  onDone();
  if (outcome->error) std::rethrow_exception(outcome->error);
  return waited;
}

void runBackgroundTask(const std::function<void()>& task, const std::function<void()>& done) {
  // Created on the calling thread, which is therefore the thread its queued slot runs on. It
  // deletes itself in done().
  auto* runner = new _private::DoneRunner(done);
  QThreadPool::globalInstance()->start([runner, task] {
    // An exception must not escape into the pool's thread.
    try {
      task();
    } catch (const std::exception& error) {
      KILN_LOG(config::constants::logLevelError,
               QStringLiteral("Background task failed: %1").arg(QString::fromUtf8(error.what())));
    } catch (...) {
      KILN_LOG(config::constants::logLevelError, QStringLiteral("Background task failed"));
    }
    QMetaObject::invokeMethod(runner, &_private::DoneRunner::done, Qt::QueuedConnection);
  });
}

}  // namespace logging
