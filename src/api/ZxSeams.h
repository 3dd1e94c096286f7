#pragma once

// Internal test seams: the few process-wide inputs that tests replace. Not part of the public
// interface; only library sources and tests include this header.

#include <ctime>

#include "ZxString.h"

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

// The su program that captures a user's login environment, and the check that a user exists.
// Null restores "/bin/su" and the user database.
void setSuPath(const char* path);
const char* suPath();
using UserCheck = bool (*)(const ZxString& user);
void setUserCheck(UserCheck check);
UserCheck userCheck();

// ---- conversations with the supervisor: no test sleeps for real, draws real random numbers,
// waits for the wall clock or sends a real broadcast (the cache files follow the defaults root).
// Every setter takes null (or an empty text, or 0) to restore the real behaviour.

// Sleeps of the conversations (and of farm time), in milliseconds.
using Sleeper = void (*)(long long ms);
void setSleeper(Sleeper sleeper);
void sleepSeconds(int seconds);

// The C library's rand() and srand(); tests give a fixed sequence.
using Random = int (*)();
using Seeder = void (*)(unsigned seed);
void setRandom(Random random, Seeder seeder = nullptr);
int random();
void seedRandom(unsigned seed);

// Unix time of "now" (also farm time's local clock).
using Clock = time_t (*)();
void setClock(Clock clock);
time_t now();

// Host that broadcasts go to; empty (the real default) is the broadcast address. Tests use
// "127.0.0.1".
void setBroadcastHost(const ZxString& host);
const ZxString& broadcastHost();

// Port overrides of the supervisor, its sub-port and the workers; 0 keeps the configured one.
void setPorts(int supervisor, int sub, int worker);
int supervisorPort(int configured);
int subPort(int configured);
int workerPort(int configured);

// Receive time-out of a client's notification wait (zxwaitfor), in milliseconds; 0 keeps the
// given one.
void setReceiveTimeout(int ms);
int receiveTimeout(int given);

// Every seam above back to the real behaviour.
void resetClientSeams();

}  // namespace zxseam
