/*
 * Turns settings between their numeric and spelled forms, prints a configuration, and translates
 * paths. A table keyed by setting name drives the flag conversions, and the display code compares
 * a value with its converted form to decide what to show. Path translation takes its map from the
 * current assignment; a caller that needs a map without an assignment gets one parsed from the
 * local worker's settings. Loading and updating work on files whose paths come from numbered
 * defaults.
 */
#include "zxlocalconfig.h"

#include <cstdio>

#include "ZxDefaults.h"
#include "ZxFile.h"
#include "ZxFlags.h"
#include "ZxPath.h"
#include "ZxStringList.h"
#include "zxassign.h"
#include "zxquery.h"

namespace {

// One row ties a setting name to the two converters for its bits. Settings may share a pair:
// supervisor_verbosity uses the supelog converters, so a change to those affects both settings.
struct FlagTable {
  const char* key;
  ZxString (*names)(int bits);
  int (*bits)(const ZxString& text);
};

// Exact keys, first match wins.
const FlagTable kFlagTables[] = {
    {"supervisor_flags", zx_supervisor_flag_string, zx_supervisor_flag_int},
    {"supervisor_language_flags", zx_supervisor_language_flag_string,
     zx_supervisor_language_flag_int},
    {"supervisor_log_flags", zx_supervisor_log_flag_string, zx_supervisor_log_flag_int},
    {"supelog_flags", zx_supelog_flag_string, zx_supelog_flag_int},
    {"supervisor_verbosity", zx_supelog_flag_string, zx_supelog_flag_int},
    {"supervisor_manifest_flags", zx_supervisor_manifest_flag_string,
     zx_supervisor_manifest_flag_int},
    {"supervisor_job_flags", zx_job_flag_string, zx_job_flag_int},
    {"client_job_flags", zx_job_flag_string, zx_job_flag_int},
    {"job_flags", zx_job_flag_string, zx_job_flag_int},
    {"supervisor_mode_flags", zx_supervisor_mode_flag_string, zx_supervisor_mode_flag_int},
    {"worker_flags", zx_worker_flag_string, zx_worker_flag_int},
    {"client_flags", zx_client_flag_string, zx_client_flag_int},
    {"database_flags", zx_database_flag_string, zx_database_flag_int},
    {"permission_flags", zx_permission_flag_string, zx_permission_flag_int},
    {"supervisor_default_security", zx_permission_flag_string, zx_permission_flag_int},
    {"supervisor_default_group_security", zx_permission_flag_string, zx_permission_flag_int},
};

bool isPreemptKey(const ZxString& key) {
  return key == "supervisor_preempt_policy" || key == "supervisor_smart_share_preempt_policy";
}

// Writes by length rather than up to a terminator, so a zero byte inside a value does not cut the
// line.
void put(const ZxString& text) {
  std::fwrite(text.value(), 1, static_cast<size_t>(text.length()), stdout);
}

}  // namespace

ZxString zx_flags_to_string_or_integer(const ZxString& key, const ZxString& value) {
  for (const FlagTable& t : kFlagTables) {
    if (key != t.key) continue;
    // The form of the value picks the direction: integer text such as 5 becomes names, while other
    // text is taken as names and becomes a decimal number.
    if (value.isinteger()) return t.names(value.integervalue());
    return ZxString(t.bits(value));
  }
  return ZxString();
}

ZxString zx_conf_param_to_string_or_integer(const ZxString& key, const ZxString& value) {
  if (key.find("_flags") || key == "supervisor_default_security" ||
      key == "supervisor_default_group_security" || key == "supervisor_verbosity")
    return zx_flags_to_string_or_integer(key, value);
  const bool preempt = isPreemptKey(key);
  const bool share = key == "supervisor_smart_share_mode";
  if (value.isinteger()) {
    if (preempt)
      return zx_preempt_policy_string(static_cast<ZxPreemptPolicy>(value.integervalue()));
    if (share)
      return zx_smart_share_mode_string(static_cast<ZxSmartShareMode>(value.integervalue()));
  } else {
    if (preempt) return ZxString(zx_preempt_policy_int(value));
    if (share) return ZxString(zx_smart_share_mode_int(value));
  }
  // An unchanged value tells zxdisplayconfig that there is no second form to print.
  return value;
}

int zx_cmp_strings(const ZxString* a, const ZxString* b) {
  if (*a > *b) return 1;
  if (*a < *b) return -1;
  return 0;
}

void zxdisplayconfig(const ZxConfig& config) {
  ZxStringList names;
  config.labels(names);
  names.sort(zx_cmp_strings);
  std::fflush(stdout);
  std::printf("items: %d\n", names.length());
  for (int i = 0; i < names.length(); ++i) {
    const ZxString& name = *names.get(i);
    const ZxString& value = config.option(name);
    ZxString line(i);
    line += ": ";
    line += name;
    line += '=';
    line += value;
    ZxString converted = zx_conf_param_to_string_or_integer(name, value);
    // The bracketed part appears only when conversion gave something different; a plain setting at
    // sorted index 4 reads 4: name=value.
    if (converted != value) {
      line += " (";
      line += converted;
      line += ')';
    }
    line += '\n';
    put(line);
  }
  std::fflush(stdout);
}

ZxString zxconvertpath(const ZxString& path, ZxPathMap& map) {
  if (map.is_empty()) return path;
  return ZxPath(path).translate(map);
}

ZxString zxconvertpath(const ZxString& path) {
  ZxAssignment* assignment = _zx_assignment();
  if (!assignment) return path;
  return zxconvertpath(path, assignment->pathmap());
}

ZxPathMap zxworkerpathmap() {
  // A running job's own map wins; the worker daemon is asked only when there is no assignment.
  if (ZxAssignment* assignment = _zx_assignment()) return assignment->pathmap();
  ZxConfig config;
  zxworkerconfig("localhost", config);
  ZxPathMap map;
  map.parse(config.option("worker_path_map"));
  return map;
}

int zxlocalconfig(ZxConfig& config) {
  config.load(zx_default_string(101));
  return 1;
}

bool zxlocalupdateconfig(ZxConfig& config) {
  const ZxString path = zx_default_string(301);
  // The template is read before save writes to the same path, so the old text is still there to
  // take the new values.
  return ZxFile::save(path, config.loadtemplate(path));
}
