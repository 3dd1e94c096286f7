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

// Farm seconds of "now" for the worker-computed values (load monitor, screen saver, week
// calendar). Null restores the real clock.
using FarmClock = int (*)();
void setFarmClock(FarmClock clock);
int farmNow();

// Prefix for the built-in defaults that name files or folders ("/etc/zx.conf", "/tmp" ...), so a
// test points them into its own folder. Empty restores the real paths.
void setDefaultsRoot(const ZxString& folder);
ZxString defaultsRoot();

// Puts the install directory back to its built-in value and priority level 0.
void resetInstallDir();

// The su program that captures a user's login environment, and the check that a user exists.
// Null restores "/bin/su" and the user database.
void setSuPath(const char* path);
const char* suPath();
using UserCheck = bool (*)(const ZxString& user);
void setUserCheck(UserCheck check);
UserCheck userCheck();

}  // namespace zxseam
