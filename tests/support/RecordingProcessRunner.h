#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/IProcessRunner.h"

namespace kilntest {

// Records every program run instead of running it and answers from a function of the call
// (exit 0 and no output by default). Calls may come from pool threads.
class RecordingProcessRunner : public platform::IProcessRunner {
 public:
  struct Call {
    QString program;
    QStringList arguments;
    int timeoutMs = 0;
  };
  using Answer = std::function<platform::ProcessResult(const Call&)>;

  static platform::ProcessResult exited(int code, const QString& out = QString(),
                                        const QString& err = QString()) {
    platform::ProcessResult r;
    r.end = platform::ProcessResult::End::Exited;
    r.exitCode = code;
    r.out = out;
    r.err = err;
    return r;
  }

  platform::ProcessResult run(const QString& program, const QStringList& arguments,
                              int timeoutMs) override {
    Call call{program, arguments, timeoutMs};
    Answer answer;
    {
      QMutexLocker lock(&mutex_);
      calls_.append(call);
      answer = answer_;
    }
    return answer ? answer(call) : exited(0);
  }

  void answer(Answer answer) {
    QMutexLocker lock(&mutex_);
    answer_ = std::move(answer);
  }
  QList<Call> calls() const {
    QMutexLocker lock(&mutex_);
    return calls_;
  }
  // The argument lists run so far, each joined by blanks.
  QStringList argumentLines() const {
    QStringList lines;
    for (const Call& call : calls()) lines << call.arguments.join(QLatin1Char(' '));
    return lines;
  }
  void clear() {
    QMutexLocker lock(&mutex_);
    calls_.clear();
  }

 private:
  mutable QMutex mutex_;
  QList<Call> calls_;
  Answer answer_;
};

// Puts a recording runner in place of the system's while alive.
class ScopedRecordingRunner {
 public:
  ScopedRecordingRunner() : runner(std::make_shared<RecordingProcessRunner>()) {
    platform::IProcessRunner::setCurrent(runner);
  }
  ~ScopedRecordingRunner() { platform::IProcessRunner::setCurrent(nullptr); }
  ScopedRecordingRunner(const ScopedRecordingRunner&) = delete;
  ScopedRecordingRunner& operator=(const ScopedRecordingRunner&) = delete;

  std::shared_ptr<RecordingProcessRunner> runner;
};

}  // namespace kilntest
