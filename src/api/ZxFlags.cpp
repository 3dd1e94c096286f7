/*
 * Turns bit sets into comma lists of flag names and back, and converts three small enumerations to
 * and from their names. Each flag function hands its own static table to a shared helper: toNames
 * walks the table to write, toBits splits a text and looks up its items to read. The order of the
 * rows is the order of the written names, so rows must not be sorted by bit. Reading drops unknown
 * names silently; for job flags, zx_job_flag_valid lets a caller detect them first. Nothing is
 * kept between calls.
 */
#include "ZxFlags.h"

#include <span>

#include "ZxExpression.h"
#include "ZxStringList.h"

namespace {

// Each row holds a single set bit. A row with bit 0 would have no effect: toNames would never
// write it, and lookup returns 0 to say that no name matched.
struct Flag {
  const char* name;
  int bit;
};

// Tables in writing order.
const Flag kSupelog[] = {
    {"startup", 0x1},   {"work", 0x2},        {"subjob", 0x4},     {"job", 0x8},
    {"host", 0x10},     {"log", 0x20},        {"admin", 0x40},     {"command", 0x80},
    {"query", 0x100},   {"sync", 0x200},      {"queue", 0x400},    {"callback", 0x800},
    {"debug", 0x1000},  {"error", 0x2000},    {"warning", 0x4000}, {"security", 0x8000},
    {"auth", 0x10000},  {"preempt", 0x20000}, {"memory", 0x40000}, {"web", 0x80000},
    {"info", 0x100000}, {"file", 0x400000}};
const Flag kSupervisorMode[] = {
    {"reject_submit", 0x1}, {"stop_activity", 0x2}, {"enforce_password", 0x4}};
// Written out of bit order: the bits 0x3 give "dynamic,dedicated".
const Flag kWorker[] = {
    {"dynamic", 0x2},      {"dedicated", 0x1},       {"auto_mount", 0x4},
    {"remove_logs", 0x8},  {"load_profile", 0x10},   {"rotate_logs", 0x40},
    {"ssl", 0x20},         {"enable_winbind", 0x80}, {"disable_quickboot", 0x100},
    {"auto_remove", 0x200}};
// Related names stand together whatever their bits are: 0x80c gives
// "heartbeat_monitor,running_monitor,clone_logs".
const Flag kSupervisor[] = {{"enforce_password", 0x1},
                            {"host_recontact", 0x2},
                            {"heartbeat_monitor", 0x4},
                            {"running_monitor", 0x800},
                            {"clone_logs", 0x8},
                            {"remove_logs", 0x10},
                            {"master", 0x20},
                            {"ssl", 0x40},
                            {"multicast", 0x80},
                            {"schedule", 0x100},
                            {"stub_optimize", 0x400},
                            {"rotate_logs", 0x200},
                            {"retry_busy", 0x1000},
                            {"ignore_duplicate_peer", 0x2000},
                            {"enable_max_connections", 0x4000},
                            {"enable_prediction", 0x8000},
                            {"disable_submit_check", 0x10000},
                            {"archive_jobs", 0x20000},
                            {"disable_central_prefs", 0x40000}};
const Flag kSupervisorLanguage[] = {{"kiln", 0x1},           {"perl", 0x2},  {"python", 0x4},
                                    {"post", 0x8},           {"mail", 0x10}, {"dependency", 0x20},
                                    {"auto_wrangling", 0x40}};
// A name's bit depends on its table: "job" is 0x1 and "work" 0x4 here, but 0x8 and 0x2 in
// kSupelog. A value must be written and read through functions that share a table.
const Flag kSupervisorLog[] = {{"job", 0x1},   {"subjob", 0x2}, {"work", 0x4}, {"callback", 0x8},
                               {"user", 0x10}, {"admin", 0x20}, {"mail", 0x40}};
const Flag kSupervisorManifest[] = {{"job", 0x1}, {"subjob", 0x2}, {"work", 0x4}};
const Flag kClient[] = {{"ssl", 0x40}, {"restrict_domain", 0x80}};
const Flag kDatabase[] = {{"lazy", 0x1}, {"log_times", 0x2}};
// The bits 0x60 give "thrifty,expand", as the row order decides and not the bit value.
const Flag kJob[] = {{"uninterruptible", 0x1},
                     {"memory_hard_limit", 0x2},
                     {"grid", 0x4},
                     {"thrifty", 0x40},
                     {"expand", 0x20},
                     {"auto_mount", 0x8},
                     {"export_environment", 0x10},
                     {"host_list", 0x100},
                     {"elite", 0x200},
                     {"mail", 0x400},
                     {"disable_windows_job_object", 0x800},
                     {"disable_cpu_limit", 0x1000},
                     {"disable_auto_complete", 0x2000},
                     {"auto_wrangling", 0x4000},
                     {"p_agenda", 0x8000},
                     {"migrate_on_frame_retry", 0x10000},
                     {"convert_path", 0x20000},
                     {"enable_windows_job_object", 0x40000},
                     {"no_defaults", 0x80000}};
// Read, never written.
const Flag kJobAliases[] = {{"uninterruptable", 0x1}};
// The bits between 0x100000 and 0x8000000 have no row, so they cannot be named in a text and are
// left out when one is written.
const Flag kPermission[] = {{"submit_job", 0x1},
                            {"submit_callback", 0x2},
                            {"submit_global_callback", 0x4},
                            {"bump", 0x8},
                            {"kill", 0x10},
                            {"remove", 0x20},
                            {"modify", 0x40},
                            {"preempt", 0x80},
                            {"block", 0x100},
                            {"interrupt", 0x200},
                            {"complete", 0x400},
                            {"unblock", 0x800},
                            {"suspend", 0x1000},
                            {"resume", 0x2000},
                            {"retry", 0x4000},
                            {"reset", 0x100000},
                            {"requeue", 0x8000},
                            {"migrate", 0x10000},
                            {"shove", 0x20000},
                            {"fail", 0x40000},
                            {"retire", 0x80000},
                            {"lock_host", 0x8000000},
                            {"sudo_admin", 0x10000000},
                            {"impersonate", 0x20000000},
                            {"admin", 0x40000000}};

// Walks the table and not the bits, so set bits without a row vanish from the text. With
// kSupervisorManifest, 0xd is 0x1, 0x4 and 0x8, and gives "job,work".
ZxString toNames(std::span<const Flag> table, int bits) {
  ZxStringList names;
  for (const Flag& f : table)
    if (f.bit & bits) names.append(new ZxString(f.name));
  // With no name to write, the result is "0" and not an empty text; toBits takes it as an integer
  // and gets 0 back.
  return names.length() ? names.join(",") : ZxString("0");
}

// The first row with an equal name wins; 0 means that there is none.
int lookup(std::span<const Flag> table, const ZxString& item) {
  for (const Flag& f : table)
    if (item == ZxString(f.name)) return f.bit;
  return 0;
}

// Combines the bits of all items with OR, so order and repeats do not matter and an unknown name
// adds nothing: with kSupelog, "job,work,job" is 0x8 | 0x2 = 10. An integer text is returned as it
// stands, without masking, so it may carry bits that the table does not name.
int toBits(std::span<const Flag> table, const ZxString& text, std::span<const Flag> aliases = {}) {
  if (text.isinteger()) return text.integervalue();
  ZxStringList items;
  ZxExpression::split(text, items);
  int bits = 0;
  for (int i = 0; i < items.length(); ++i) {
    const ZxString& item = *items.get(i);
    // Only a whole integer text is read as bits: a number inside a list names no flag.
    int bit = lookup(table, item);
    // Aliases are tried only after the table itself has failed, so they can add spellings but
    // never override a regular name.
    if (!bit) bit = lookup(aliases, item);
    bits |= bit;
  }
  return bits;
}

}  // namespace

ZxString zx_supelog_flag_string(int bits) {
  return toNames(kSupelog, bits);
}
// Verbosity shares kSupelog with the log flags, so a change to that table changes both pairs of
// functions.
ZxString zx_supervisor_verbosity_string(int bits) {
  return toNames(kSupelog, bits);
}
ZxString zx_supervisor_mode_flag_string(int bits) {
  return toNames(kSupervisorMode, bits);
}
ZxString zx_worker_flag_string(int bits) {
  return toNames(kWorker, bits);
}
ZxString zx_supervisor_flag_string(int bits) {
  return toNames(kSupervisor, bits);
}
ZxString zx_supervisor_language_flag_string(int bits) {
  return toNames(kSupervisorLanguage, bits);
}
ZxString zx_supervisor_log_flag_string(int bits) {
  return toNames(kSupervisorLog, bits);
}
ZxString zx_supervisor_manifest_flag_string(int bits) {
  return toNames(kSupervisorManifest, bits);
}
ZxString zx_client_flag_string(int bits) {
  return toNames(kClient, bits);
}
ZxString zx_database_flag_string(int bits) {
  return toNames(kDatabase, bits);
}
ZxString zx_job_flag_string(int bits) {
  return toNames(kJob, bits);
}
ZxString zx_permission_flag_string(int bits) {
  return toNames(kPermission, bits);
}

int zx_supelog_flag_int(const ZxString& t) {
  return toBits(kSupelog, t);
}
int zx_supervisor_verbosity_int(const ZxString& t) {
  return toBits(kSupelog, t);
}
int zx_supervisor_mode_flag_int(const ZxString& t) {
  return toBits(kSupervisorMode, t);
}
int zx_worker_flag_int(const ZxString& t) {
  return toBits(kWorker, t);
}
int zx_supervisor_flag_int(const ZxString& t) {
  return toBits(kSupervisor, t);
}
int zx_supervisor_language_flag_int(const ZxString& t) {
  return toBits(kSupervisorLanguage, t);
}
int zx_supervisor_log_flag_int(const ZxString& t) {
  return toBits(kSupervisorLog, t);
}
int zx_supervisor_manifest_flag_int(const ZxString& t) {
  return toBits(kSupervisorManifest, t);
}
int zx_client_flag_int(const ZxString& t) {
  return toBits(kClient, t);
}
int zx_database_flag_int(const ZxString& t) {
  return toBits(kDatabase, t);
}
// The one reader with aliases: "uninterruptable" gives 0x1, which zx_job_flag_string then writes
// as "uninterruptible".
int zx_job_flag_int(const ZxString& t) {
  return toBits(kJob, t, kJobAliases);
}
int zx_permission_flag_int(const ZxString& t) {
  return toBits(kPermission, t);
}

// A single item that yields no bits makes the whole text invalid, while a text that splits into no
// items passes. Testing the items through zx_job_flag_int lets the alias spelling pass as well.
bool zx_job_flag_valid(const ZxString& text) {
  if (text.isinteger()) return true;
  ZxStringList items;
  ZxExpression::split(text, items);
  for (int i = 0; i < items.length(); ++i)
    if (zx_job_flag_int(*items.get(i)) == 0) return false;
  return true;
}

namespace {
// Starts at the value -1, so a name's index is its policy plus one. The order must follow
// ZxPreemptPolicy.
const char* const kPreempt[] = {"default", "disabled", "passive", "aggressive", "mixed"};
const char* const kSmartShare[] = {"none", "jobs"};
const char* const kExecMode[] = {"service", "desktop"};

// Returns first plus the index of the matching name, or fallback when none matches. N comes from
// the array, so a name added at the end is found at once, but the upper limits in the functions
// that turn values into names must be raised by hand.
template <size_t N>
int nameToValue(const char* const (&names)[N], const ZxString& name, int first, int fallback) {
  for (size_t i = 0; i < N; ++i)
    if (name == ZxString(names[i])) return first + static_cast<int>(i);
  return fallback;
}
}  // namespace

// The range test keeps the index within kPreempt: -1 maps to entry 0 and 3 to entry 4. Other
// values give an empty text.
ZxString zx_preempt_policy_string(ZxPreemptPolicy v) {
  return (v >= -1 && v <= 3) ? ZxString(kPreempt[v + 1]) : ZxString();
}
ZxString zx_smart_share_mode_string(ZxSmartShareMode v) {
  return (v >= 0 && v <= 1) ? ZxString(kSmartShare[v]) : ZxString();
}
// Out of range gives "unknown" here, not an empty text; zx_worker_exec_mode_int reads that back as
// -1.
ZxString zx_worker_exec_mode_string(ZxWorkerExecMode v) {
  return (v >= 0 && v <= 1) ? ZxString(kExecMode[v]) : ZxString("unknown");
}
// "passive" is entry 2, so it gives -1 + 2 = 1. An unknown name gives 0, which is
// ZX_PREEMPT_DISABLED and not the default policy.
int zx_preempt_policy_int(const ZxString& n) {
  return nameToValue(kPreempt, n, -1, 0);
}
int zx_smart_share_mode_int(const ZxString& n) {
  return nameToValue(kSmartShare, n, 0, 0);
}
int zx_worker_exec_mode_int(const ZxString& n) {
  return nameToValue(kExecMode, n, 0, -1);
}
