#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

// How a program run ended and what it wrote.
struct ProcessResult {
  enum class End { Exited, Refused, FailedToStart, TimedOut, Crashed };
  End end = End::Refused;
  int exitCode = -1;
  QString out;
  QString err;

  bool exited() const { return end == End::Exited; }
  bool succeeded() const { return exited() && exitCode == 0; }
  // For the user: the program's standard error, else why it did not end normally.
  QString failureText() const;
};

// Runs one program to its end: an absolute path (no search of PATH), its arguments as a list
// (no shell), standard input empty, killed at the time-out. Safe to call from any thread; it
// blocks the caller for as long as the program runs.
class IProcessRunner {
 public:
  virtual ~IProcessRunner();
  virtual ProcessResult run(const QString& program, const QStringList& arguments,
                            int timeoutMs) = 0;

  // The runner new users take: the real one unless a test put another; null puts it back.
  static std::shared_ptr<IProcessRunner> current();
  static void setCurrent(std::shared_ptr<IProcessRunner> runner);
};

class ProcessRunner : public IProcessRunner {
 public:
  ProcessResult run(const QString& program, const QStringList& arguments, int timeoutMs) override;
};

}  // namespace platform
