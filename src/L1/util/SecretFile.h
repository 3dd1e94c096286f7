#pragma once

#include <QString>

namespace util {

// The first line of a password file, trimmed; empty when the file is missing, unreadable, or
// not owned by this process's account with no rights for anyone else (then a WARNING names the
// file and `what`). The secret itself is never logged.
QString readOwnerOnlySecret(const QString& path, const QString& what);

}  // namespace util
