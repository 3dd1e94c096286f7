/*
 * Shortens a source path to start at its last "/src/" or "/tests/" folder.
 */
#include "util/SourcePath.h"

#include <algorithm>

namespace util {

QString sourcePath(const char* file) {
  const QString path = QString::fromUtf8(file);
  // The rightmost match wins: "/home/src/app/tests/a.cpp" gives "../tests/a.cpp". Without a match
  // both are -1.
  const qsizetype at = std::max(path.lastIndexOf(QLatin1String("/src/")),
                                path.lastIndexOf(QLatin1String("/tests/")));
  return at < 0 ? path : QStringLiteral("..") + path.mid(at);
}

}  // namespace util
