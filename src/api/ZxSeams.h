#pragma once

// Internal test seams: the few process-wide inputs that tests replace. Not part of the public
// interface; only library sources and tests include this header.

#include <ctime>

class ZxString;

namespace zxseam {

// Local time of "now" for the debug log's prefix and weekly file names. Null restores the real
// clock (time() and localtime_r()).
using LocalClock = void (*)(struct tm* out);
void setLocalClock(LocalClock clock);
void localNow(struct tm* out);

// Prefix for the built-in defaults that name files or folders ("/etc/zx.conf", "/tmp" ...), so a
// test points them into its own folder. Empty restores the real paths.
void setDefaultsRoot(const ZxString& folder);
ZxString defaultsRoot();

// Puts the install directory back to its built-in value and priority level 0.
void resetInstallDir();

}  // namespace zxseam
