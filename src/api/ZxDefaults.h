#pragma once

#include "ZxString.h"

// The built-in defaults of every file path, port and time-out, read by id, and the install
// directory that the install-relative paths are built from.

// Priority levels of the install directory's sources; a value is replaced only from a higher one.
enum : int {
  kZxDirBuiltIn = 0,
  kZxDirConfigFile = 2,   // zx_directory of the client configuration file
  kZxDirEnvironment = 3,  // ZX_DIR
  kZxDirInitApi = 4,      // the library's initialisation entry
};

// The default text of id; an id without one is reported to the debug log and gives "".
ZxString zx_default_string(int id);
// The default number of id; 0 for an id without one.
int zx_default_int(int id);
ZxString zx_default_get_zxdir();
// Offers dir as install directory at level: taken only when not empty and the level is higher
// than the current one.
void zx_default_set_zxdir(const ZxString& dir, int level);
// The same tables with a handful of ids answered otherwise.
ZxString zx_oem_default_string(int id);
int zx_oem_default_int(int id);
