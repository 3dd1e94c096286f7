/*
 * Looks for write permission for everyone on a file and on the folders above it, and returns the
 * first problem found as text.
 */
#include "util/CodeSafety.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QStringList>

namespace util {

namespace {

bool status(const QString& path, struct stat& info) {
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

}  // namespace

QString codeChangeableByOthers(const QString& path) {
  const QString real = QFileInfo(path).canonicalFilePath();
  if (real.isEmpty()) return QStringLiteral("%1 cannot be resolved").arg(path);
  struct stat entry {};
  if (!status(real, entry)) return QStringLiteral("%1 cannot be read").arg(real);
  if (entry.st_mode & S_IWOTH) return QStringLiteral("%1 is writable by others").arg(real);
  const uid_t login = ::getuid();
  QString below = real;
  // For /a/b/c.py the folders /a/b, /a and / are checked in turn.
  while (below != QLatin1String("/")) {
    const QString folder = QFileInfo(below).path();
    struct stat above {};
    if (!status(folder, above)) return QStringLiteral("%1 cannot be read").arg(folder);
    if (above.st_mode & S_IWOTH) {
      // Here entry still describes the item just below folder, whose owner the sticky rule depends
      // on; it moves up only after this test.
      const bool guarded = (above.st_mode & S_ISVTX) && above.st_uid == 0 &&
                           (entry.st_uid == login || entry.st_uid == 0);
      if (!guarded) return QStringLiteral("%1 is writable by others").arg(folder);
    }
    below = folder;
    entry = above;
  }
  return QString();
}

}  // namespace util
