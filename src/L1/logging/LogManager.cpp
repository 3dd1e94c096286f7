/*
 * Sends each message to the loggers registered under its level. The static functions go through
 * me() to the one instance, whose constructor installs the Qt message handler and gives the
 * standard levels a stdout logger. Qt's messages are mapped to a level in handleQtMessage and then
 * take the same path as the application's own.
 */
#include "logging/LogManager.h"

#include <QRecursiveMutex>
#include <QStringList>

#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "exception/MakeShared.h"
#include "logging/impl/StdoutLogger.h"

namespace logging {
namespace {

namespace constants = config::constants;

// Known warnings of Qt and of the image plug-ins that say nothing about this application.
const QStringList& noiseWarnings() {
  // Compared as whole strings, so a warning with any extra text around one of these is still
  // logged.
  static const QStringList noise{
      QStringLiteral("Unsupported ICC profile class 70727472"),
      QStringLiteral("fromIccProfile: failed general sanity check"),
      QStringLiteral("QPngHandler: Failed to parse ICC profile"),
      QStringLiteral("libpng warning: iCCP: known incorrect sRGB profile"),
      QStringLiteral("QLayout: Attempting to add QLayout \"\" to QFrame \"\", which already has a "
                     "layout"),
      QStringLiteral("Incompatible version of OpenSSL")};
  return noise;
}

void handleQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  // One message at a time from every thread; a message raised while one is handled (by a logger)
  // comes back on the same thread and must not block.
  static QRecursiveMutex mutex;
  // Held while the loggers run; direct calls of log from other threads do not pass through this
  // mutex.
  QMutexLocker locker(&mutex);
  // Tested by prefix and before the switch, so it drops such messages of every type, whereas the
  // noise list applies to warnings only.
  if (message.startsWith(QLatin1String("QSslSocket: cannot resolve"))) return;
  switch (type) {
    case QtDebugMsg:
      KILN_LOG(constants::logLevelVerbose, message);
      break;
    case QtWarningMsg:
      if (noiseWarnings().contains(message)) return;
      KILN_LOG(constants::logLevelWarning, message);
      break;
    case QtCriticalMsg:
      KILN_LOG(constants::logLevelCritical, message);
      break;
    // Qt aborts the program after the handler returns from a fatal message, so this is the last
    // chance to log it.
    case QtFatalMsg:
      KILN_LOG(constants::logLevelFatal, message);
      break;
    case QtInfoMsg:
      KILN_LOG(constants::logLevelInfo, message);
      break;
  }
}

}  // namespace

LogManager::LogManager() : _defaultLevel(constants::logLevelVerbose) {
  qInstallMessageHandler(handleQtMessage);
  addLogger_(constants::logLevelVerbose, exception::makeShared<impl::StdoutLogger>(QString()));
  // Without a logger here, the first message at one of these levels would fail the assertion in
  // log_.
  for (const QString& level :
       {constants::logLevelWarning, constants::logLevelCritical, constants::logLevelError,
        constants::logLevelFatal, constants::logLevelInfo}) {
    addLogger_(level, exception::makeShared<impl::StdoutLogger>(QStringLiteral("%1: ").arg(level)));
  }
}

LogManager::~LogManager() {
  // A null handler brings back Qt's default one, so later Qt messages do not reach for this
  // manager.
  qInstallMessageHandler(nullptr);
}

std::shared_ptr<LogManager> LogManager::me() {
  // The static is initialised once, even with several threads arriving together. Plain new is used
  // because the constructor is private. The constructor calls addLogger_ directly, since me()
  // would re-enter this initialisation.
  static const std::shared_ptr<LogManager> instance(new LogManager);
  return instance;
}

void LogManager::addLogger(const QString& level, const std::shared_ptr<ILogger>& logger) {
  me()->addLogger_(level, logger);
}

void LogManager::addLogger_(const QString& level, const std::shared_ptr<ILogger>& logger) {
  // Checked before the lock is taken: a failed assertion logs, and log_ would wait for the read
  // lock on the thread that holds the write lock.
  EBZ_ASSERT(!level.isEmpty(), QStringLiteral("Empty string used for log level"));
  EBZ_ASSERT(logger != nullptr, QStringLiteral("Attempted to use an invalid logger"));
  QWriteLocker locker(&_lock);
  // Creates the level on first use. A logger added twice gets each message twice.
  _levels[level].append(logger);
}

void LogManager::log(const QString& level, const QString& message, const QString& file, int line) {
  me()->log_(level, message, file, line);
}

void LogManager::log(const QString& message, const QString& file, int line) {
  const std::shared_ptr<LogManager> manager = me();
  manager->log_(manager->_defaultLevel, message, file, line);
}

void LogManager::log_(const QString& level, const QString& message, const QString& file,
                      int line) const {
  // The loggers run outside the lock: one of them may log again, or add a logger.
  QList<std::shared_ptr<ILogger>> loggers;
  bool found = false;
  {
    QReadLocker locker(&_lock);
    const auto at = _levels.constFind(level);
    found = at != _levels.constEnd();
    // The copied list shares ownership, so the loggers stay alive after the lock is released.
    if (found) loggers = *at;
  }
  // A failure here logs at the fatal level and so re-enters log_; the fatal logger added by the
  // constructor keeps that second call from failing in the same way.
  EBZ_ASSERT(found, QStringLiteral("Attempted to log at a non existent level"));
  for (const std::shared_ptr<ILogger>& logger : loggers) {
    EBZ_ASSERT(logger != nullptr, QStringLiteral("Attempted to log via an invalid logger"));
    // An exception from one logger keeps the message from those after it.
    logger->log(level, message, file, line);
  }
}

}  // namespace logging
