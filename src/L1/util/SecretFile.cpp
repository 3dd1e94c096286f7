/*
 * Hands out a password only after the file's owner and mode pass a check; each refusal or failure
 * returns an empty text.
 */
#include "util/SecretFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "config/Constants.h"
#include "logging/LogManager.h"

namespace util {

QString readOwnerOnlySecret(const QString& path, const QString& what) {
  struct stat status {};
  if (path.isEmpty() || stat(QFile::encodeName(path).constData(), &status) != 0) return {};
  // The mask 077 keeps the group and other bits: mode 0600 leaves 0 and passes, 0640 leaves 040
  // and is refused.
  if (status.st_uid != geteuid() || (status.st_mode & 077) != 0) {
    KILN_LOG(config::constants::logLevelWarning,
             QStringLiteral("The %1 password file '%2' is not used: it must belong to you and be "
                            "readable by you alone")
                 .arg(what, path));
    return {};
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readLine()).trimmed();
}

}  // namespace util
