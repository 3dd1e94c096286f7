/*
 * Runs a program synchronously through QProcess and sorts the outcome into a ProcessResult, which
 * can word a failure for the user. Callers take the shared runner from current, which makes a
 * ProcessRunner on demand; the mutex guards that pointer, not the runs.
 */
#include "platform/IProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QProcess>

namespace platform {

namespace {

QString runnerText(const char* text) {
  return QCoreApplication::translate("ProcessRunner", text);
}

}  // namespace

IProcessRunner::~IProcessRunner() = default;

namespace {

QMutex runnerMutex;
std::shared_ptr<IProcessRunner> currentRunner;

}  // namespace

std::shared_ptr<IProcessRunner> IProcessRunner::current() {
  QMutexLocker lock(&runnerMutex);
  if (!currentRunner) currentRunner = std::make_shared<ProcessRunner>();
  // The caller gets shared ownership, so a runner replaced by setCurrent lives on until its last
  // user lets go.
  return currentRunner;
}

void IProcessRunner::setCurrent(std::shared_ptr<IProcessRunner> runner) {
  QMutexLocker lock(&runnerMutex);
  currentRunner = std::move(runner);
}

// Standard error wins over the way the run ended, so even a successful run yields text if it wrote
// there.
QString ProcessResult::failureText() const {
  const QString text = err.trimmed();
  if (!text.isEmpty()) return text;
  switch (end) {
    case End::Exited:
      return exitCode == 0 ? QString() : runnerText("Exited with code %1").arg(exitCode);
    case End::Refused:
      return runnerText("Refused to run the program");
    case End::FailedToStart:
      return runnerText("The program could not be started");
    case End::TimedOut:
      return runnerText("The program did not finish in time");
    case End::Crashed:
      return runnerText("The program crashed");
  }
  return QString();
}

ProcessResult ProcessRunner::run(const QString& program, const QStringList& arguments,
                                 int timeoutMs) {
  ProcessResult result;
  if (!QDir::isAbsolutePath(program)) {
    // The result keeps its initial Refused and exit code -1, as nothing was started.
    result.err = runnerText("Not an absolute path: %1").arg(program);
    return result;
  }
  QProcess process;
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(program, arguments, QIODevice::ReadOnly);
  if (!process.waitForStarted(timeoutMs)) {
    result.end = ProcessResult::End::FailedToStart;
    return result;
  }
  // The time-out counts for the start and the run separately: with 5000 ms a call can take nearly
  // 10 seconds before the kill.
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    // Waits for the killed program to end, so that what it wrote before is still collected below.
    process.waitForFinished(-1);
    result.end = ProcessResult::End::TimedOut;
  } else if (process.exitStatus() == QProcess::CrashExit) {
    result.end = ProcessResult::End::Crashed;
  } else {
    result.end = ProcessResult::End::Exited;
    result.exitCode = process.exitCode();
  }
  result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
  result.err = QString::fromLocal8Bit(process.readAllStandardError());
  return result;
}

}  // namespace platform
