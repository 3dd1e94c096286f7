#pragma once

#include <QString>

namespace util {

// The source file of a log line or an assertion as the checkout names it ("../src/L1/...") from
// the absolute path the compiler gives __FILE__, so messages do not depend on where it was built.
QString sourcePath(const char* file);

}  // namespace util
