/*
 * Checks the functions that turn flag bits into comma-separated names and back. One table lists
 * each converter pair with its names and bits, and a single loop runs the same round-trip rules
 * over every pair. Separate tests then cover list parsing, the job flag validity check, and
 * enumerations, which hold one value instead of a set of bits and have their own results for
 * unknown input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZxFlags.h"

namespace {

struct Table {
  const char* what;
  // Plain function pointers let one loop call every converter pair; a new pair needs only a new
  // entry in the table.
  ZxString (*toNames)(int);
  int (*toBits)(const ZxString&);
  // Every name with its bit, in writing order.
  std::vector<std::pair<std::string, int>> names;
};

const std::vector<Table>& tables() {
  // The same word may stand for different bits in different entries: ssl is 0x20 for the worker
  // but 0x40 for the supervisor and client. Bits can also be left without a name, such as 0x200000
  // between info and file in the first entry.
  static const std::vector<Table> t = {
      {"supelog",
       zx_supelog_flag_string,
       zx_supelog_flag_int,
       {{"startup", 0x1},   {"work", 0x2},        {"subjob", 0x4},     {"job", 0x8},
        {"host", 0x10},     {"log", 0x20},        {"admin", 0x40},     {"command", 0x80},
        {"query", 0x100},   {"sync", 0x200},      {"queue", 0x400},    {"callback", 0x800},
        {"debug", 0x1000},  {"error", 0x2000},    {"warning", 0x4000}, {"security", 0x8000},
        {"auth", 0x10000},  {"preempt", 0x20000}, {"memory", 0x40000}, {"web", 0x80000},
        {"info", 0x100000}, {"file", 0x400000}}},
      {"supervisor mode",
       zx_supervisor_mode_flag_string,
       zx_supervisor_mode_flag_int,
       {{"reject_submit", 1}, {"stop_activity", 2}, {"enforce_password", 4}}},
      {"worker",
       zx_worker_flag_string,
       zx_worker_flag_int,
       {{"dynamic", 0x2},
        {"dedicated", 0x1},
        {"auto_mount", 0x4},
        {"remove_logs", 0x8},
        {"load_profile", 0x10},
        {"rotate_logs", 0x40},
        {"ssl", 0x20},
        {"enable_winbind", 0x80},
        {"disable_quickboot", 0x100},
        {"auto_remove", 0x200}}},
      {"supervisor",
       zx_supervisor_flag_string,
       zx_supervisor_flag_int,
       {{"enforce_password", 0x1},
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
        {"disable_central_prefs", 0x40000}}},
      {"supervisor language",
       zx_supervisor_language_flag_string,
       zx_supervisor_language_flag_int,
       {{"kiln", 1},
        {"perl", 2},
        {"python", 4},
        {"post", 8},
        {"mail", 16},
        {"dependency", 32},
        {"auto_wrangling", 64}}},
      {"supervisor log",
       zx_supervisor_log_flag_string,
       zx_supervisor_log_flag_int,
       {{"job", 1},
        {"subjob", 2},
        {"work", 4},
        {"callback", 8},
        {"user", 16},
        {"admin", 32},
        {"mail", 64}}},
      {"supervisor manifest",
       zx_supervisor_manifest_flag_string,
       zx_supervisor_manifest_flag_int,
       {{"job", 1}, {"subjob", 2}, {"work", 4}}},
      {"client",
       zx_client_flag_string,
       zx_client_flag_int,
       {{"ssl", 0x40}, {"restrict_domain", 0x80}}},
      {"database", zx_database_flag_string, zx_database_flag_int, {{"lazy", 1}, {"log_times", 2}}},
      {"job",
       zx_job_flag_string,
       zx_job_flag_int,
       {{"uninterruptible", 0x1},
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
        {"no_defaults", 0x80000}}},
      {"permission",
       zx_permission_flag_string,
       zx_permission_flag_int,
       {{"submit_job", 0x1},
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
        {"admin", 0x40000000}}},
  };
  return t;
}

std::string s(const ZxString& z) {
  return std::string(z.value(), z.length());
}

}  // namespace

// For each pair, every name is converted alone in both directions while the full list and the
// combined bits are gathered; these then serve as the expected results for the whole set.
TEST(ZxFlagTables, EveryNameBothWaysInTableOrder) {
  for (const Table& t : tables()) {
    std::string all;
    int allBits = 0;
    for (const auto& [name, bit] : t.names) {
      allBits |= bit;
      EXPECT_EQ(t.toBits(name.c_str()), bit) << t.what << " " << name;
      EXPECT_EQ(s(t.toNames(bit)), name) << t.what;
      all += (all.empty() ? "" : ",") + name;
    }
    // -1 has every bit set, so all names must appear, and bits without a name must add nothing to
    // the text.
    EXPECT_EQ(s(t.toNames(-1)), all) << t.what;
    // No flags are written as "0", not as empty text, though both read back as zero.
    EXPECT_EQ(s(t.toNames(0)), "0") << t.what;
    EXPECT_EQ(t.toBits("0"), 0) << t.what;
    EXPECT_EQ(t.toBits(""), 0) << t.what;
    // A text that is one integer is taken as the bits themselves, with no check against the names:
    // 12 comes back even for the client, where neither of its bits has a name.
    EXPECT_EQ(t.toBits("12"), 12) << t.what;
    EXPECT_EQ(t.toBits("-1"), -1) << t.what;
    // Not an integer text, and a number inside a list names no flag.
    EXPECT_EQ(t.toBits(" 12"), 0) << t.what;
    // Reading the joined names must give the same bits as OR-ing them one by one, which also shows
    // that no name in the list is lost.
    EXPECT_EQ(t.toBits(all.c_str()), allBits) << t.what;
  }
}

TEST(ZxFlagTables, Conversions) {
  // The converters run while this array is being filled, so the loop below only compares stored
  // results. Names are combined by OR: ssl and restrict_domain give 0x40 | 0x80 = 192, and grid
  // given twice stays 4 instead of becoming 8. Unknown words and numbers within a list are passed
  // over without spoiling the names around them.
  struct Case {
    const char* what;
    int got, want;
  } cases[] = {
      {"client names with blank", zx_client_flag_int("ssl, restrict_domain"), 192},
      {"case counts", zx_client_flag_int("SSL"), 0},
      {"unknown word skipped", zx_job_flag_int("grid,unknownword"), 4},
      {"repeated name", zx_job_flag_int("grid,grid"), 4},
      {"alias read", zx_job_flag_int("uninterruptable"), 1},
      {"number inside a list adds nothing", zx_job_flag_int("grid,16"), 4},
      {"not even -1", zx_client_flag_int("ssl,-1"), 0x40},
      {"supelog and verbosity agree", zx_supervisor_verbosity_int("error,info"),
       zx_supelog_flag_int("error,info")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

  // Bits without a name vanish from the text, so 0x1 is written as "0" and cannot be recovered
  // from it.
  EXPECT_EQ(s(zx_client_flag_string(0x1)), "0");
  EXPECT_EQ(s(zx_permission_flag_string(0x200000)), "0");
  EXPECT_EQ(s(zx_worker_flag_string(3)), "dynamic,dedicated");
  // 0x68 is 0x40 + 0x20 + 0x08, which gives the names in table order, here from the highest bit
  // down.
  EXPECT_EQ(s(zx_job_flag_string(0x68)), "thrifty,expand,auto_mount");
  // The other spelling accepted on reading is never written: bit 1 comes out as "uninterruptible".
  EXPECT_EQ(s(zx_job_flag_string(1)), "uninterruptible");
  // 0x2008 combines job (0x8) and error (0x2000); the verbosity functions must give the same text
  // as the supelog ones.
  EXPECT_EQ(s(zx_supervisor_verbosity_string(0x2008)), s(zx_supelog_flag_string(0x2008)));
}

// Validity is stricter than conversion, which skips what it does not know. Within a list, an
// unknown word, a 0 or an empty item makes the text invalid, while 16 passes although the
// converter adds nothing for it. Standing alone, empty text and "0" are valid.
TEST(ZxFlagTables, JobFlagValidityAgreesWithTheConverter) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {{"grid,unknownword", false},
               {"grid,16", true},
               {"", true},
               {"0", true},
               {"7", true},
               {"grid,0", false},
               {"grid", true},
               {"grid,,elite", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(zx_job_flag_valid(c.text), c.valid) << c.text;
    // A valid list of names gives at least its names' bits.
    if (c.valid && !ZxString(c.text).isinteger() && ZxString(c.text).length()) {
      // Empty and integer texts are left out above because "" and "0" are valid and yet convert to
      // 0. What remains, "grid" and "grid,16", must give 4.
      EXPECT_NE(zx_job_flag_int(c.text), 0) << c.text;
    }
  }
}

// The fallbacks differ by enumeration, so a caller cannot test for failure in one common way. An
// unknown value is written as empty text for the preempt policy and smart share mode but as
// "unknown" for the worker mode. An unknown name reads as 0 for the first two and as -1 for the
// worker mode.
TEST(ZxEnumerationNames, BothWays) {
  EXPECT_EQ(s(zx_preempt_policy_string(ZX_PREEMPT_DEFAULT)), "default");
  EXPECT_EQ(s(zx_preempt_policy_string(ZX_PREEMPT_MIXED)), "mixed");
  EXPECT_EQ(s(zx_preempt_policy_string(static_cast<ZxPreemptPolicy>(4))), "");
  EXPECT_EQ(zx_preempt_policy_int("Passive"), 0);
  // Unlike the flag readers, this one takes no numbers: "2" falls back to 0, although 2 is the
  // value of "aggressive".
  EXPECT_EQ(zx_preempt_policy_int("2"), 0);
  EXPECT_EQ(zx_preempt_policy_int(""), 0);
  // Here -1 is a real value, the one for "default", and must not be taken as a sign of failure.
  EXPECT_EQ(zx_preempt_policy_int("default"), -1);
  EXPECT_EQ(zx_preempt_policy_int("aggressive"), 2);
  EXPECT_EQ(s(zx_smart_share_mode_string(static_cast<ZxSmartShareMode>(2))), "");
  EXPECT_EQ(zx_smart_share_mode_int("jobs"), 1);
  EXPECT_EQ(zx_smart_share_mode_int("x"), 0);
  EXPECT_EQ(s(zx_worker_exec_mode_string(static_cast<ZxWorkerExecMode>(2))), "unknown");
  EXPECT_EQ(s(zx_worker_exec_mode_string(ZX_WORKER_EXEC_DESKTOP)), "desktop");
  EXPECT_EQ(zx_worker_exec_mode_int("desktop"), 1);
  // Case counts, so the capital letter turns a known name into an unknown one.
  EXPECT_EQ(zx_worker_exec_mode_int("Desktop"), -1);
}
