#pragma once

// The local host's configuration: the client configuration file, its settings shown with their
// numeric values spelled out, the conversions between flag numbers and flag names, and the
// translation of paths through the running job's or this worker's path map.

#include "ZxConfig.h"
#include "ZxPathMap.h"
#include "ZxString.h"

// The name list of an integer value, or the decimal number of a name list, by the flag table
// that key names; empty for a key without a flag table.
ZxString zx_flags_to_string_or_integer(const ZxString& key, const ZxString& value);
// value in its other form when key has a conversion (flags, preempt policy, smart share mode);
// otherwise value unchanged.
ZxString zx_conf_param_to_string_or_integer(const ZxString& key, const ZxString& value);
// 1 when a orders after b, -1 before, 0 equal.
int zx_cmp_strings(const ZxString* a, const ZxString* b);

// Prints the options in name order with their converted values on standard output.
void zxdisplayconfig(const ZxConfig& config);

// The path through the current assignment's path map, or unchanged.
ZxString zxconvertpath(const ZxString& path);
// The path through map, or unchanged when map is empty.
ZxString zxconvertpath(const ZxString& path, ZxPathMap& map);
// The current assignment's path map, else the one the local worker is configured with.
ZxPathMap zxworkerpathmap();

// Loads the client configuration file into config; 1 also when the file cannot be read.
int zxlocalconfig(ZxConfig& config);
// Writes config's values into the client configuration file, keeping its comments and layout.
bool zxlocalupdateconfig(ZxConfig& config);
