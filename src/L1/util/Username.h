#pragma once

#include <QString>

namespace util {

// The login name the application talks to the farm under, lower-cased: the name of the account
// the process runs as, the one the client library sends. USER and USERNAME are not read: anyone
// can set them, and privilege checks rest on this name.
QString username();

}  // namespace util
