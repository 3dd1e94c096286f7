#pragma once

#include <QString>

namespace util {

// Why the Python file at the path must not be run: it, or a folder above it, can be changed by
// accounts outside its owner and group. Empty when it may run. A folder writable by everyone
// is accepted only when it is root's and sticky (as /tmp) and the entry below it on the path is
// the login account's or root's: nobody else can then replace that entry. Group-writable
// folders pass, so a team can share a plug-in root. Links are resolved first; a path that does
// not resolve is reported too.
QString codeChangeableByOthers(const QString& path);

}  // namespace util
