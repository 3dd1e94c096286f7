// Local configuration: flag conversions by key, the configuration listing, path conversion and
// the client configuration file (under a test folder through the defaults root).

#include "zxlocalconfig.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ZxApiTestEnv.h"
#include "ZxAssignment.h"
#include "ZxFile.h"
#include "ZxPath.h"
#include "ZxSeams.h"
#include "ZxTempDir.h"
#include "zxassign.h"

namespace {

std::string str(const ZxString& s) {
  return std::string(s.value(), static_cast<size_t>(s.length()));
}

// One conversion: the key picks the table, and the value may be a number or a list of names, with
// the other form expected back.
struct FlagCase {
  const char* key;
  const char* value;
  const char* expected;
};

// Numbers become comma-separated names and names become the sum of their bits: with
// supervisor_verbosity, job is 8 and error 8192, so both together are 8200. A value of 0 gives
// "0", which keeps the empty string for keys without a table.
TEST(ZxFlagConversion, EveryKeyUsesItsTableBothWays) {
  const FlagCase cases[] = {
      {"supervisor_flags", "1", "enforce_password"},
      {"supervisor_flags", "enforce_password,master", "33"},
      {"supervisor_language_flags", "6", "perl,python"},
      {"supervisor_language_flags", "python", "4"},
      {"supervisor_log_flags", "7", "job,subjob,work"},
      {"supervisor_log_flags", "user", "16"},
      {"supelog_flags", "error,warning", "24576"},
      {"supervisor_verbosity", "8200", "job,error"},
      {"supervisor_verbosity", "job,error", "8200"},
      {"supervisor_manifest_flags", "work", "4"},
      {"supervisor_job_flags", "migrate_on_frame_retry", "65536"},
      {"client_job_flags", "8", "auto_mount"},
      {"job_flags", "grid,auto_mount", "12"},
      {"supervisor_mode_flags", "5", "reject_submit,enforce_password"},
      {"supervisor_mode_flags", "reject_submit,enforce_password", "5"},
      {"worker_flags", "0", "0"},
      {"worker_flags", "3", "dynamic,dedicated"},
      {"worker_flags", "dynamic,dedicated", "3"},
      {"client_flags", "ssl", "64"},
      {"database_flags", "3", "lazy,log_times"},
      {"permission_flags", "submit_job,kill", "17"},
      {"supervisor_default_security", "17", "submit_job,kill"},
      {"supervisor_default_group_security", "admin", "1073741824"},
      // Keys are compared exactly: no table, no text.
      {"Worker_flags", "3", ""},
      {"other_flags", "3", ""},
      {"supervisor_port", "50001", ""},
  };
  for (const FlagCase& c : cases)
    EXPECT_EQ(str(zx_flags_to_string_or_integer(c.key, c.value)), c.expected)
        << c.key << " " << c.value;
}

// Unlike the conversion above, this one passes the value of an ordinary key through, so
// supervisor_port stays 50001. The preempt policies and the smart share mode are single choices,
// not bit sets, and convert both ways; -1 reads as default.
TEST(ZxFlagConversion, ParameterConversionByKey) {
  const FlagCase cases[] = {
      {"worker_flags", "3", "dynamic,dedicated"},
      {"supervisor_verbosity", "8", "job"},
      {"supervisor_default_security", "kill", "16"},
      {"supervisor_default_group_security", "16", "kill"},
      // Contains "_flags" but has no table: empty.
      {"strange_flags_here", "1", ""},
      {"supervisor_preempt_policy", "1", "passive"},
      {"supervisor_preempt_policy", "aggressive", "2"},
      {"supervisor_smart_share_preempt_policy", "3", "mixed"},
      {"supervisor_preempt_policy", "-1", "default"},
      {"supervisor_smart_share_preempt_policy", "disabled", "0"},
      {"supervisor_smart_share_mode", "1", "jobs"},
      {"supervisor_smart_share_mode", "jobs", "1"},
      {"supervisor_port", "50001", "50001"},
      {"client_logpath", "/var/log", "/var/log"},
      {"", "", ""},
  };
  for (const FlagCase& c : cases)
    EXPECT_EQ(str(zx_conf_param_to_string_or_integer(c.key, c.value)), c.expected)
        << c.key << " " << c.value;
}

TEST(ZxFlagConversion, NamesOfASetConvertBackToTheSameNumber) {
  // 0x2a is 2 + 8 + 32, which covers set bits with gaps between them, and 0x3ff covers the ten
  // lowest together. A bit lost in either direction would change the number.
  for (int bits : {0, 1, 0x7, 0x2a, 0x3ff}) {
    ZxString names = zx_flags_to_string_or_integer("worker_flags", ZxString(bits));
    EXPECT_EQ(str(zx_flags_to_string_or_integer("worker_flags", names)), std::to_string(bits))
        << str(names);
  }
}

// The function takes pointers to the strings and the results are exactly -1, 0 or 1. "B" sorts
// before "a", so case matters.
TEST(ZxCompareStrings, OrdersLikeTheStringComparison) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {{"a", "b", -1}, {"b", "a", 1}, {"a", "a", 0},  {"", "a", -1},
               {"a", "", 1},   {"", "", 0},   {"ab", "a", 1}, {"B", "a", -1}};
  for (const Case& c : cases) {
    ZxString a(c.a), b(c.b);
    EXPECT_EQ(zx_cmp_strings(&a, &b), c.expected) << c.a << " " << c.b;
  }
}

// Reading the captured text also ends the capture, so each call starts a new one; captures cannot
// be nested.
std::string displayed(const ZxConfig& config) {
  testing::internal::CaptureStdout();
  zxdisplayconfig(config);
  return testing::internal::GetCapturedStdout();
}

TEST(ZxDisplayConfig, SortedByNameWithConvertedValues) {
  ZxConfig c;
  c.option("b", "1");
  c.option("a", "2");
  EXPECT_EQ(displayed(c), "items: 2\n0: a=2\n1: b=1\n");

  // Parentheses hold the converted value and show up only where the key has a conversion: passive
  // gives (1), worker_port gets none, and odd_flags, which has no table, shows an empty pair.
  ZxConfig w;
  w.option("worker_port", "50011");
  w.option("worker_flags", "3");
  w.option("supervisor_preempt_policy", "passive");
  w.option("odd_flags", "1");
  EXPECT_EQ(displayed(w),
            "items: 4\n"
            "0: odd_flags=1 ()\n"
            "1: supervisor_preempt_policy=passive (1)\n"
            "2: worker_flags=3 (dynamic,dedicated)\n"
            "3: worker_port=50011\n");

  EXPECT_EQ(displayed(ZxConfig()), "items: 0\n");
}

TEST(ZxConvertPath, ThroughAGivenMap) {
  ZxPathMap empty;
  EXPECT_EQ(str(zxconvertpath("/proj/shot", empty)), "/proj/shot");
  ZxPathMap map;
  map.parse("/proj=P:/proj\n");
  // The matching prefix /proj is replaced by P:/proj and the remaining /shot is kept.
  EXPECT_EQ(str(zxconvertpath("/proj/shot", map)), "P:/proj/shot");
  EXPECT_EQ(str(zxconvertpath("/other", map)), "/other");
}

// The client configuration file lives under the test's folder.
class ZxLocalConfigFile : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path().empty());
    // An output stream creates a file but not its directory, so etc must exist before write() is
    // called.
    mkdir((dir / "etc").c_str(), 0755);
    zxseam::setDefaultsRoot(dir.path().c_str());
  }
  void TearDown() override { zxseam::setDefaultsRoot(ZxString()); }

  std::string confPath() const { return dir / "etc/zx.conf"; }
  void write(const std::string& text) const { std::ofstream(confPath()) << text; }
  // Returns the whole file as text, or an empty string when it cannot be opened.
  std::string read() const {
    std::ifstream in(confPath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  ZxTempDir dir;
};

TEST_F(ZxLocalConfigFile, LoadsTheFileAndSucceedsWithoutOne) {
  ZxConfig missing;
  EXPECT_EQ(zxlocalconfig(missing), 1);
  EXPECT_EQ(missing.order().length(), 0);
  // The return value is 1 with or without a file, so valid() is what tells a caller whether a
  // configuration was loaded.
  EXPECT_FALSE(missing.valid());

  write("# farm\nsupervisor_host = supe01\nclient_timeout = 30000\n");
  ZxConfig c;
  EXPECT_EQ(zxlocalconfig(c), 1);
  EXPECT_TRUE(c.valid());
  EXPECT_EQ(str(c.option("supervisor_host")), "supe01");
  EXPECT_EQ(str(c.option("client_timeout")), "30000");
}

TEST_F(ZxLocalConfigFile, UpdateKeepsTheFileLayoutAndSetsTheValues) {
  write("# farm settings\nsupervisor_host = supe01\n\n# time-out\nclient_timeout = 30000\n");
  // Sets the mode explicitly so that the check after the update does not depend on the umask of
  // the process.
  chmod(confPath().c_str(), 0644);
  // The caller edits the whole configuration: load, change, write back.
  ZxConfig c;
  zxlocalconfig(c);
  c.option("client_timeout", "45000");
  c.option("worker_port", "50011");
  EXPECT_TRUE(zxlocalupdateconfig(c));
  std::string text = read();
  EXPECT_NE(text.find("# farm settings\n"), std::string::npos) << text;
  EXPECT_NE(text.find("# time-out\n"), std::string::npos) << text;
  EXPECT_NE(text.find("supe01"), std::string::npos) << text;
  EXPECT_NE(text.find("45000"), std::string::npos) << text;
  // The old number has to be gone: the existing line is changed, not followed by a second
  // client_timeout.
  EXPECT_EQ(text.find("30000"), std::string::npos) << text;
  struct stat st;
  ASSERT_EQ(stat(confPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  ZxConfig back;
  zxlocalconfig(back);
  EXPECT_EQ(str(back.option("client_timeout")), "45000");
  EXPECT_EQ(str(back.option("supervisor_host")), "supe01");
  // This key was not in the original file, so the update must also write options that have no line
  // yet.
  EXPECT_EQ(str(back.option("worker_port")), "50011");
}

TEST_F(ZxLocalConfigFile, UpdateFailsWhenTheFileCannotBeWritten) {
  // This directory is never created, so there is nowhere to put the file. The update must report
  // false, leave the caller's values alone and create nothing.
  zxseam::setDefaultsRoot((dir / "absent").c_str());
  ZxConfig c;
  c.option("client_timeout", "45000");
  EXPECT_FALSE(zxlocalupdateconfig(c));
  EXPECT_EQ(str(c.option("client_timeout")), "45000");
  EXPECT_FALSE(ZxFile::exists((dir / "absent/etc/zx.conf").c_str()));
}

// Path maps of the running job and of the local worker (the worker stand-in plays "localhost").
class ZxWorkerPathMapTest : public zxtest::ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    // An assignment left current by an earlier test would otherwise count as the running job.
    _zx_reset_assign_state();
  }
  void TearDown() override {
    // The test's local ZxAssignment has ended by now, so the stored pointer to it must not stay
    // current for later tests.
    _zx_reset_assign_state();
    ApiTest::TearDown();
  }
};

TEST_F(ZxWorkerPathMapTest, ConvertPathUsesTheRunningJobsMap) {
  EXPECT_EQ(str(zxconvertpath("/proj/shot")), "/proj/shot");  // outside a running job
  ZxAssignment a;
  _zx_set_assign(&a);
  EXPECT_EQ(str(zxconvertpath("/proj/shot")), "/proj/shot");  // an empty map
  // The map is filled after the assignment was made current, yet the next conversion uses it: the
  // pointer is kept, not a copy, so the object must live as long as it is current.
  a.pathmap().parse("/proj=P:/proj\n");
  EXPECT_EQ(str(zxconvertpath("/proj/shot")), "P:/proj/shot");
  // Path conversion relies on the running job alone; even an empty map does not make it ask the
  // worker.
  EXPECT_TRUE(worker.requests().empty());
}

TEST_F(ZxWorkerPathMapTest, WorkerMapFromTheAssignmentOrTheLocalWorker) {
  worker.on(111, zxtest::Answer::reply(1, [] {
              auto* c = new ZxConfig;
              c->option("worker_path_map", "/net=N:\n");
              return c;
            }));
  ZxPathMap fromWorker = zxworkerpathmap();
  EXPECT_EQ(str(ZxPath("/net/a").translate(fromWorker)), "N:/a");
  ASSERT_EQ(worker.requests().size(), 1u);
  EXPECT_EQ(worker.requests()[0].tag, 111);

  ZxAssignment a;
  a.pathmap().parse("/proj=P:\n");
  _zx_set_assign(&a);
  ZxPathMap fromJob = zxworkerpathmap();
  EXPECT_EQ(str(ZxPath("/proj/a").translate(fromJob)), "P:/a");
  // The count is still one: with a running job, its own map is used and the worker is not
  // contacted.
  EXPECT_EQ(worker.requests().size(), 1u);
}

TEST_F(ZxWorkerPathMapTest, AnUnreachableWorkerGivesAnEmptyMap) {
  workerDown();
  // An unreachable worker yields an empty map instead of a failure value, so the printed message
  // is what sets it apart from a worker without mappings.
  zxtest::Output o = zxtest::captured([] { return zxworkerpathmap().is_empty(); });
  EXPECT_TRUE(o.result);
  EXPECT_EQ(o.err, "ERROR: unable to contact worker.\n");
}

}  // namespace
