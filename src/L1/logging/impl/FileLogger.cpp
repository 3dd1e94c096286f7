#include "logging/impl/FileLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "util/Clock.h"

namespace logging::impl {
namespace {

int configInt(const type::ConfigDetail& detail) {
  return config::ConfigManager::me()->config(detail)->value().toInt();
}

}  // namespace

FileLogger::FileLogger(const QString& path) : _path(path) {
  _fileCount = configInt(config::constants::configUILogfileCount);
  if (_fileCount <= 0) return;
  _byteLimit = qint64(configInt(config::constants::configUIMaxLogFileSize)) * 1048576;
  if (overLimit()) rotate();
}

QString FileLogger::formatLine(const QString& level, const QString& message, const QString& file,
                               int line) {
  const QDateTime now = util::Clock::now();
  return QStringLiteral("%1 %2 %3 (%4:%5): %6\n")
      .arg(now.toString(QStringLiteral("yyyy/MM/dd")), now.toString(QStringLiteral("HH:mm:ss.zzz")),
           level.leftJustified(8, QLatin1Char(' '), true), QFileInfo(file).fileName(),
           QString::number(line), message);
}

void FileLogger::log_(const QString& level, const QString& message, const QString& file, int line) {
  if (_fileCount <= 0) return;
  // With one file to keep it is only trimmed when a logger is made.
  if (_fileCount >= 2 && overLimit()) rotate();
  // A file that cannot be written loses the line; logging goes on.
  QFile out(_path);
  if (!out.open(QIODevice::Append | QIODevice::Text)) return;
  out.write(formatLine(level, message, file, line).toUtf8());
}

bool FileLogger::overLimit() const {
  // A size of 0 or less (the catalogue's default is -1) sets no limit.
  if (_byteLimit <= 0) return false;
  const QFileInfo info(_path);
  return info.isFile() && info.size() > _byteLimit;
}

void FileLogger::rotate() {
  const QFileInfo info(_path);
  const QString folder = info.absolutePath();
  const QString base = info.completeBaseName();
  if (_fileCount >= 2) {
    const QDateTime now = util::Clock::now();
    // Two rotations in one second find the dated name taken: the file then stays and grows.
    QFile::rename(_path, QStringLiteral("%1/%2_%3_%4.log")
                             .arg(folder, base, now.toString(QStringLiteral("yyyyMMdd")),
                                  now.toString(QStringLiteral("HHmmss"))));
  }
  // Sorted by name, the dated files run oldest first.
  const QStringList dated = QDir(folder).entryList({QStringLiteral("%1_*_*.log").arg(base)},
                                                   QDir::Files | QDir::Writable, QDir::Name);
  const qsizetype keep = _fileCount >= 2 ? _fileCount - 1 : 0;
  for (qsizetype i = 0; i < dated.size() - keep; ++i)
    QFile::remove(QStringLiteral("%1/%2").arg(folder, dated[i]));
  if (_fileCount == 1 && overLimit()) trimToLimit();
}

void FileLogger::trimToLimit() {
  QFile file(_path);
  if (!file.open(QIODevice::ReadOnly)) return;
  QByteArray bytes = file.readAll();
  file.close();
  const qsizetype nul = bytes.indexOf('\0');
  if (nul >= 0) bytes.truncate(nul);
  QString text = QString::fromUtf8(bytes).right(_byteLimit);
  // Start at a whole line.
  const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
  if (lineEnd >= 0) text.remove(0, lineEnd + 1);
  file.remove();
  if (file.open(QIODevice::WriteOnly | QIODevice::Text)) file.write(text.toUtf8());
}

}  // namespace logging::impl
