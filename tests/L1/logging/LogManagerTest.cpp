/*
 * Checks the way of a message from LogManager::log, or from Qt's own message functions, to the
 * loggers registered for its level. RecordingLog catches lines inside the process, while
 * StdoutCapture catches what really reaches standard output. The manager is used through static
 * calls and shared by the tests, so several of them use level names of their own. The last tests
 * cover a Qt message raised inside a logger and logging from several threads while loggers are
 * added.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QThread>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "RecordingLogger.h"
#include "config/Constants.h"
#include "exception/AssertionFailureError.h"
#include "logging/LogManager.h"
#include "logging/impl/StdoutLogger.h"

namespace {

namespace constants = config::constants;
using exception::AssertionFailureError;
using kilntest::RecordingLog;
using logging::LogManager;

// What the process writes to standard output while alive.
class StdoutCapture {
 public:
  // Works on the file descriptor, not on the stream. Text still buffered from before is flushed
  // first, or it would end up in the capture. dup keeps the real output open under a second number
  // so that restore() can put it back.
  StdoutCapture() {
    std::fflush(stdout);
    _saved = dup(STDOUT_FILENO);
    _file = std::tmpfile();
    dup2(fileno(_file), STDOUT_FILENO);
  }
  // Output is put back before the temporary file is closed, also when a test ends without having
  // called text().
  ~StdoutCapture() {
    restore();
    std::fclose(_file);
  }
  // Ends the capture: output written after this call goes to the real standard output again. The
  // restore comes first because its flush is what moves the last buffered text into the file.
  std::string text() {
    restore();
    std::string out;
    // The duplicated descriptor shares its position with _file, which therefore stands at the end
    // after the writing.
    std::rewind(_file);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, _file)) > 0;) out.append(buffer, n);
    return out;
  }

 private:
  void restore() {
    // A negative value means that output is already back. This lets text() and the destructor both
    // call restore() without closing the descriptor twice.
    if (_saved < 0) return;
    // Must come before dup2: the buffer still belongs to the capture, and flushed later it would
    // go to the real output.
    std::fflush(stdout);
    dup2(_saved, STDOUT_FILENO);
    close(_saved);
    _saved = -1;
  }
  int _saved = -1;
  std::FILE* _file = nullptr;
};

TEST(LogManager, SendsToEveryLoggerOfTheLevelInOrder) {
  RecordingLog first({QStringLiteral("TEST_ORDER")});
  RecordingLog second({QStringLiteral("TEST_ORDER"), QStringLiteral("TEST_OTHER")});
  LogManager::log(QStringLiteral("TEST_ORDER"), QStringLiteral("one"), QStringLiteral("f.cpp"), 3);
  LogManager::log(QStringLiteral("TEST_OTHER"), QStringLiteral("two"), QStringLiteral("g.cpp"), 4);
  EXPECT_EQ(first->messages(), QStringList{QStringLiteral("one")});
  // The second logger is registered for both levels and gets both messages in the order they were
  // logged, while the first sees only its own level.
  EXPECT_EQ(second->messages(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
  const auto line = second->lines()[1];
  EXPECT_EQ(line.level, QStringLiteral("TEST_OTHER"));
  EXPECT_EQ(line.file, QStringLiteral("g.cpp"));
  EXPECT_EQ(line.line, 4);
}

TEST(LogManager, WithoutLevelLogsAtVerbose) {
  RecordingLog verbose({constants::logLevelVerbose});
  LogManager::log(QStringLiteral("plain"), QStringLiteral("f.cpp"), 1);
  ASSERT_EQ(verbose->lines().size(), 1);
  EXPECT_EQ(verbose->lines()[0].level, constants::logLevelVerbose);
}

TEST(LogManager, MisuseIsAFailedAssertion) {
  // Runs one misuse and compares the reason held in the error's further information, since what()
  // only names the place of the assertion.
  const auto expectAssert = [](auto&& call, const char* message) {
    try {
      call();
      ADD_FAILURE() << "no throw: " << message;
    } catch (const AssertionFailureError& error) {
      EXPECT_EQ(error.furtherInformation(), QString::fromUtf8(message));
    }
  };
  expectAssert(
      [] { LogManager::log(QStringLiteral("NO_SUCH_LEVEL"), QStringLiteral("x"), QString(), 0); },
      "Attempted to log at a non existent level");
  expectAssert(
      [] { LogManager::addLogger(QString(), std::make_shared<kilntest::RecordingLogger>()); },
      "Empty string used for log level");
  expectAssert([] { LogManager::addLogger(QStringLiteral("TEST_NULL"), nullptr); },
               "Attempted to use an invalid logger");
}

// Verbose text goes out bare, while errors and warnings get their level as a prefix. The ü checks
// that the text leaves as UTF-8.
TEST(StdoutLogger, StandardLevelsWritePrefixedLines) {
  StdoutCapture capture;
  LogManager::log(constants::logLevelVerbose, QStringLiteral("quiet ü"), QStringLiteral("f.cpp"),
                  1);
  LogManager::log(constants::logLevelError, QStringLiteral("loud"), QStringLiteral("f.cpp"), 2);
  LogManager::log(constants::logLevelWarning, QStringLiteral("hm"), QStringLiteral("f.cpp"), 3);
  EXPECT_EQ(capture.text(), "quiet ü\nERROR: loud\nWARNING: hm\n");
}

TEST(StdoutLogger, WritesPrefixAndMessageOnly) {
  StdoutCapture capture;
  logging::impl::StdoutLogger(QStringLiteral(">> "))
      .log(QStringLiteral("LEVEL"), QStringLiteral("m"), QStringLiteral("f.cpp"), 9);
  EXPECT_EQ(capture.text(), ">> m\n");
}

// Qt's own messages, less the known noise, go to the level of their kind.
TEST(LogManager, QtMessagesReachTheirLevelsLessTheNoise) {
  // The Qt calls below do not name LogManager, so it is brought up first.
  LogManager::me();
  RecordingLog log({constants::logLevelVerbose, constants::logLevelWarning,
                    constants::logLevelCritical, constants::logLevelInfo});
  const QStringList noise{
      QStringLiteral("Unsupported ICC profile class 70727472"),
      QStringLiteral("fromIccProfile: failed general sanity check"),
      QStringLiteral("QPngHandler: Failed to parse ICC profile"),
      QStringLiteral("libpng warning: iCCP: known incorrect sRGB profile"),
      QStringLiteral("QLayout: Attempting to add QLayout \"\" to QFrame \"\", which already has a "
                     "layout"),
      QStringLiteral("Incompatible version of OpenSSL")};
  // Passed as an argument to "%s", so that a percent sign in a text could not be read as a format.
  for (const QString& text : noise) qWarning("%s", qPrintable(text));
  // The filter looks at kind and spelling. The two "cannot resolve" messages are dropped both as
  // warning and as critical. The OpenSSL version text is dropped only as a warning with a capital
  // I; in lower case, or as critical, it comes through. With the debug and info texts that leaves
  // four lines.
  qWarning("QSslSocket: cannot resolve SSL_free");
  qCritical("QSslSocket: cannot resolve SSL_new");
  qWarning("incompatible version of OpenSSL");
  qCritical("Incompatible version of OpenSSL");
  qDebug("debug text");
  qInfo("info text");
  const auto lines = log->lines();
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0].level, constants::logLevelWarning);
  EXPECT_EQ(lines[0].message, QStringLiteral("incompatible version of OpenSSL"));
  EXPECT_EQ(lines[1].level, constants::logLevelCritical);
  EXPECT_EQ(lines[1].message, QStringLiteral("Incompatible version of OpenSSL"));
  EXPECT_EQ(lines[2].level, constants::logLevelVerbose);
  EXPECT_EQ(lines[2].message, QStringLiteral("debug text"));
  EXPECT_EQ(lines[3].level, constants::logLevelInfo);
  // The place recorded for a Qt message is the manager's own source file, not the line that called
  // qInfo.
  EXPECT_TRUE(lines[3].file.endsWith(QStringLiteral("src/L1/logging/LogManager.cpp")));
}

// A logger that makes Qt warn, as a widget may while a pane logger writes. Qt hands a message
// raised inside the handler to its own default output; the handler must not block on it.
class EchoingLogger : public logging::ILogger {
 protected:
  void log_(const QString&, const QString& message, const QString&, int) override {
    // Answers only to "outer", so that "inner" could not set off an endless chain even if it came
    // back here.
    if (message == QStringLiteral("outer")) qWarning("inner");
  }
};

TEST(LogManager, QtMessageRaisedWhileOneIsHandledDoesNotBlock) {
  RecordingLog log({constants::logLevelWarning});
  LogManager::addLogger(constants::logLevelWarning, std::make_shared<EchoingLogger>());
  qWarning("outer");
  // Only the outer message is recorded; the inner one bypasses the loggers. A handler that waited
  // for itself would hang in qWarning above and never get here.
  EXPECT_EQ(log->messages(), QStringList{QStringLiteral("outer")});
}

// Pool threads log while the GUI thread adds loggers.
TEST(LogManager, LoggingWhileLoggersAreAddedIsSafe) {
  const QString level = QStringLiteral("TEST_CONCURRENT");
  RecordingLog log({level});
  std::atomic<bool> stop{false};
  std::atomic<int> running{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&] {
      LogManager::log(level, QStringLiteral("x"), QString(), 0);
      // Counted only after the first line is logged. Once the count is four, every writer has
      // logged at least once, so the recording cannot be empty at the end, and all writers are at
      // work when the adding starts.
      ++running;
      while (!stop) LogManager::log(level, QStringLiteral("x"), QString(), 0);
    });
  }
  while (running < 4) std::this_thread::yield();
  // Keeps a share in each logger so that stop() can be called on it after the writers have ended.
  std::vector<std::shared_ptr<kilntest::RecordingLogger>> added;
  for (int i = 0; i < 300; ++i) {
    added.push_back(std::make_shared<kilntest::RecordingLogger>());
    LogManager::addLogger(level, added.back());
  }
  stop = true;
  // Joined before the loggers are stopped, so that no writer is still logging to them by then.
  for (auto& writer : writers) writer.join();
  for (auto& logger : added) logger->stop();
  EXPECT_FALSE(log->lines().isEmpty());
}

}  // namespace
