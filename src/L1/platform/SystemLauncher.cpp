/*
 * Starts programs, opens folders and addresses, and runs commands in a terminal, each as a
 * separate process that is not waited for. Folders and addresses meet in open(), which watches the
 * opener and reports a failure through LaunchNotices. Terminal commands are first written to a
 * temporary script, which is removed after the terminal has ended or failed to start. The watched
 * processes have no parent: their own signal handlers delete them, so the calling thread needs a
 * running event loop.
 */
#include "platform/SystemLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "config/Constants.h"
#include "logging/LogManager.h"
#include "platform/LaunchNotices.h"
#include "platform/SystemInfo.h"

namespace platform {
namespace {

void warnNotStarted(const QString& program) {
  LaunchNotices::me()->reportNotStarted(program);
}

}  // namespace

SystemLauncher::SystemLauncher(const QStringList& terminal, const QString& opener,
                               int scriptLifetimeMs)
    : _terminal(terminal.isEmpty() ? SystemInfo::terminalCommand() : terminal),
      _opener(opener.isEmpty() ? SystemInfo::folderOpener() : opener),
      _scriptLifetimeMs(scriptLifetimeMs) {}

void SystemLauncher::startProcess(const QString& program, const QStringList& arguments) {
  // A detached program is no longer tied to this application, so only a failure to start is
  // noticed here; how it ends later is not.
  if (!QProcess::startDetached(program, arguments)) warnNotStarted(program);
}

void SystemLauncher::openFolder(const QString& folder) {
  // Absolute, so the opener never reads the folder as an option.
  open(QFileInfo(folder).absoluteFilePath());
}

void SystemLauncher::openUrl(const QUrl& url) {
  // An address with a scheme never begins with "-"; anything else is taken as a path.
  if (!url.isLocalFile() && !url.isRelative()) {
    // Fully encoded, a space travels as %20 and the opener gets the address in plain ASCII.
    open(url.toString(QUrl::FullyEncoded));
    return;
  }
  openFolder(url.isLocalFile() ? url.toLocalFile() : url.path());
}

void SystemLauncher::open(const QString& target) {
  auto* process = new QProcess;
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  // The error output goes to a file, not a pipe: what the opener starts inherits it and must not
  // die writing to a pipe that closed when the opener ended.
  auto* messages =
      new QTemporaryFile(QDir::tempPath() + QStringLiteral("/kiln_opener_XXXXXX"), process);
  // Without a temporary file the messages are discarded, and a failure is then described by the
  // exit status alone.
  process->setStandardErrorFile(messages->open() ? messages->fileName() : QProcess::nullDevice());
  // A copy for the handlers below, which do not capture the launcher and so may run after it is
  // gone.
  const QString opener = _opener;
  QObject::connect(
      process, &QProcess::finished, process,
      [process, messages, target, opener](int code, QProcess::ExitStatus status) {
        // Deletes the process once control is back in the event loop, as it is still emitting this
        // signal. The message file is its child and goes with it, so it can still be read below.
        process->deleteLater();
        if (status == QProcess::NormalExit && code == 0) return;
        QString said;
        // Its last line: the desktop's opener writes the shell's complaints about each program
        // it tried before its own message.
        if (messages->isOpen() && messages->seek(std::max<qint64>(0, messages->size() - 4096))) {
          // At most the last 4096 bytes or so are read: a file of 10000 bytes is read from offset
          // 5904, a shorter one from its start.
          const QStringList lines = QString::fromLocal8Bit(messages->readAll())
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
          // Walks backwards and stops at the first line that is not blank after trimming.
          for (auto line = lines.crbegin(); line != lines.crend() && said.isEmpty(); ++line)
            said = line->trimmed();
        }
        if (said.isEmpty()) {
          said = status == QProcess::CrashExit
                     ? QStringLiteral("%1 ended abnormally.").arg(opener)
                     : QStringLiteral("%1 ended with status %2.").arg(opener).arg(code);
        }
        LaunchNotices::me()->reportNotOpened(target, said);
      });
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [process, target, opener](QProcess::ProcessError error) {
                     // A crash also emits finished(), whose handler reports it and deletes the
                     // process. A failed start never emits finished(), so both must happen here.
                     if (error != QProcess::FailedToStart) return;
                     process->deleteLater();
                     LaunchNotices::me()->reportNotOpened(
                         target, QStringLiteral("Could not start %1: it is not installed or "
                                                "cannot be run.")
                                     .arg(opener));
                   });
  process->start(_opener, {target});
}

void SystemLauncher::startProcessInShell(const QString& program, const QStringList& arguments,
                                         const QMap<QString, QString>& environment) {
  const QString script = writeShellScript(program, arguments);
  if (script.isEmpty()) {
    KILN_LOG(config::constants::logLevelWarning,
             QStringLiteral("Could not write a script in %1").arg(QDir::tempPath()));
    return;
  }
  auto* process = new QProcess;
  QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
  // A variable given by the caller replaces the inherited one of the same name; the others are
  // passed on unchanged.
  for (auto at = environment.constBegin(); at != environment.constEnd(); ++at)
    variables.insert(at.key(), at.value());
  process->setProcessEnvironment(variables);
  process->setStandardInputFile(QProcess::nullDevice());
  const int lifetime = _scriptLifetimeMs;
  QObject::connect(process, &QProcess::finished, process, [process, script, lifetime] {
    // Kept a while: a terminal that hands the script to a server may return before it is read.
    QTimer::singleShot(lifetime, [script] { QFile::remove(script); });
    // Removing the script does not depend on the process object: the timer's function holds its
    // own copy of the path.
    process->deleteLater();
  });
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [process, script](QProcess::ProcessError error) {
                     if (error != QProcess::FailedToStart) return;
                     warnNotStarted(process->program());
                     // No terminal will read the script, so it goes at once instead of after the
                     // lifetime.
                     QFile::remove(script);
                     process->deleteLater();
                   });
  // The first word is the program and the rest precede the script: {"x-terminal-emulator", "-e"}
  // runs x-terminal-emulator with "-e" and the script's path. The constructor replaces an empty
  // list, so first() has a word to return.
  process->start(_terminal.first(), _terminal.mid(1) << script);
}

QString SystemLauncher::writeShellScript(const QString& program, const QStringList& arguments) {
  QStringList words{shellQuote(program)};
  for (const QString& argument : arguments) words << shellQuote(argument);
  QTemporaryFile file(QDir::tempPath() + QStringLiteral("/temp_XXXXXX.command"));
  if (!file.open()) return QString();
  // Otherwise the file would vanish with this local object on return, before the terminal could
  // run it. From here on the caller has to remove it.
  file.setAutoRemove(false);
  const QByteArray text =
      QStringLiteral("#!/bin/sh\n%1\n").arg(words.join(QLatin1Char(' '))).toUtf8();
  // A short write or refused permissions count as failure, and the partial script is removed below
  // rather than returned.
  const bool written =
      file.write(text) == text.size() &&
      file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  file.close();
  if (written) return file.fileName();
  file.remove();
  return QString();
}

QString SystemLauncher::shellQuote(const QString& word) {
  QString quoted = word;
  // Nothing can be escaped inside single quotes, so each quote closes the word, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'. An empty word becomes '' and still counts as
  // an argument.
  quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

}  // namespace platform
