/*
 * Pins the built-in settings that are looked up by number: texts, integers and the OEM variants of
 * both. Some texts are put together from the install directory at lookup time, and that directory
 * is process-wide state which only a higher-ranking source may replace. The fixture therefore
 * resets it before and after each test and also clears the test root that can be put in front of
 * file paths.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "ZxDebug.h"
#include "ZxDefaults.h"
#include "ZxSeams.h"
#include "ZxTempDir.h"

namespace {

std::string S(const ZxString& s) {
  return std::string(s.value(), s.length());
}

// A file that does not exist reads as empty text, so an empty result does not prove that the file
// was created.
std::string get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every test starts from the built-in install directory and real default paths.
class ZxDefaults : public ::testing::Test {
 protected:
  void SetUp() override { zxseam::resetInstallDir(); }
  void TearDown() override {
    zxseam::resetInstallDir();
    zxseam::setDefaultsRoot("");
  }
};

}  // namespace

TEST_F(ZxDefaults, TextsById) {
  struct Case {
    int id;
    const char* text;
  } cases[] = {
      {0, "/Applications/ebz/kiln"},
      {1, "/etc/zx.conf"},
      {101, "/etc/zx.conf"},
      {301, "/etc/zx.conf"},
      {401, "/etc/zx.conf"},
      {501, "/etc/zx.conf"},
      {601, "/etc/zx.conf"},
      {801, "/etc/zx.conf"},
      {8, "/var/spool/kiln"},
      {13, "/var/log/supelog"},
      {19, "/etc/zxwrk.conf"},
      {30, "/var/spool/kiln/supe.jnl"},
      {32, "/tmp"},
      {103, "/var/spool/kiln/worker.jnl"},
      {111, "/var/spool/kiln"},
      {114, "/var/log/workerlog"},
      {117, "remote"},
      {304, "/tmp"},
      {47, "/Applications/ebz/kiln/public"},
      {49, "/Applications/ebz/kiln/html"},
      {78, "/Applications/ebz/kiln/callback"},
      {102, "/Applications/ebz/kiln/sbin/proxy"},
      {136, "/Applications/ebz/kiln/flightCheck"},
      {403, "/Applications/ebz/kiln/lib/gui/icons"},
      {612, "/Applications/ebz/kiln/etc/notification.mail"},
      {112, "/Applications/ebz/kiln/types:/Applications/ebz/jobtypes"},
      {302, "/Applications/ebz/kiln/types:/Applications/ebz/jobtypes"},
      {402, "/Applications/ebz/kiln/types:/Applications/ebz/jobtypes"},
  };
  // Entries such as 112 hold two folders joined by a colon: types inside the install directory,
  // and jobtypes beside it in the parent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(S(zx_default_string(c.id)), c.text);
  }
}

TEST_F(ZxDefaults, NumbersById) {
  struct Case {
    int id;
    int value;
  } cases[] = {
      {10, 50001},   {48, 44444}, {49, 50002}, {701, 50002}, {113, 50011}, {305, 8},
      {306, 600000}, {120, 120},  {0, 0},      {1, 0},       {-5, 0},      {9999, 0},
  };
  // Texts and numbers are separate lookups: 49 is a folder as text and 50002 as a number. An id
  // without a number gives 0, whether it is negative, too large or known only as text, so callers
  // cannot tell it from a real 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(zx_default_int(c.id), c.value);
  }
}

TEST_F(ZxDefaults, UnknownTextIdsWarnEmptyOnesDoNot) {
  ZxTempDir tmp;
  std::string log = tmp / "log";
  zx_debug_filename(log.c_str(), ZxDebug::kFile);
  // These ids are known but have an empty text, so nothing is logged for them.
  for (int id : {59, 70, 121, 503}) EXPECT_EQ(zx_default_string(id).length(), 0);
  EXPECT_EQ(get(log), "");
  // Id 10 has a number but no text, so asking for its text still warns.
  for (int id : {613, 800, 802, -1, 2, 10}) EXPECT_EQ(zx_default_string(id).length(), 0);
  // This fixture does not reset the log, so it is turned away from the folder here, before tmp
  // goes out of scope.
  zx_debug_filename("", ZxDebug::kFile);
  std::istringstream in(get(log));
  std::string line;
  std::vector<std::string> bodies;
  while (std::getline(in, line)) {
    // The prefix ends with the process number in brackets, a colon and a space. The bracket after
    // the time has no colon, so the first match is the right one, and three characters on the
    // message starts.
    size_t at = line.find("]: ");
    ASSERT_NE(at, std::string::npos) << line;
    ASSERT_EQ(line[0], '[');
    bodies.push_back(line.substr(at + 3));
  }
  std::vector<std::string> want;
  for (int id : {613, 800, 802, -1, 2, 10})
    want.push_back("WARNING: zx_default_string() unknown value[" + std::to_string(id) + "]");
  EXPECT_EQ(bodies, want);
}

// The ranks rise from configuration file through environment to init call. A new value must rank
// strictly higher than the current one, and it is stored as given, trailing slash included.
TEST_F(ZxDefaults, InstallDirectoryOnlyRises) {
  EXPECT_EQ(S(zx_default_get_zxdir()), "/Applications/ebz/kiln");
  zx_default_set_zxdir("/from/file", kZxDirConfigFile);
  EXPECT_EQ(S(zx_default_get_zxdir()), "/from/file");
  zx_default_set_zxdir("/again/file", kZxDirConfigFile);  // same level: ignored
  EXPECT_EQ(S(zx_default_get_zxdir()), "/from/file");
  zx_default_set_zxdir("/from/env", kZxDirEnvironment);
  zx_default_set_zxdir("/from/file", kZxDirConfigFile);  // lower: ignored
  EXPECT_EQ(S(zx_default_get_zxdir()), "/from/env");
  zx_default_set_zxdir("", kZxDirInitApi);  // empty: ignored at any level
  EXPECT_EQ(S(zx_default_get_zxdir()), "/from/env");
  zx_default_set_zxdir("/from/init/", kZxDirInitApi);
  EXPECT_EQ(S(zx_default_get_zxdir()), "/from/init/");
}

TEST_F(ZxDefaults, InstallPathsFollowTheInstallDirectory) {
  zx_default_set_zxdir("/opt/kiln/", kZxDirEnvironment);
  // Joining adds a slash without looking for one, hence the double slash. Finding the parent does
  // ignore the trailing slash: /opt/kiln/ gives /opt/jobtypes.
  EXPECT_EQ(S(zx_default_string(47)), "/opt/kiln//public");
  EXPECT_EQ(S(zx_default_string(302)), "/opt/kiln//types:/opt/jobtypes");
  // Needed because a second value of environment rank would be ignored. The parent of /kiln is the
  // root, which yields /jobtypes.
  zxseam::resetInstallDir();
  zx_default_set_zxdir("/kiln", kZxDirEnvironment);
  EXPECT_EQ(S(zx_default_string(112)), "/kiln/types:/jobtypes");
  EXPECT_EQ(S(zx_default_string(0)), "/Applications/ebz/kiln");  // the built-in value stays
}

TEST_F(ZxDefaults, SeamPointsFilePathsIntoATestFolder) {
  // The test root goes in front of plain file paths only. The word remote is no path, and the
  // public folder follows the install directory.
  zxseam::setDefaultsRoot("/test/root");
  EXPECT_EQ(S(zx_default_string(301)), "/test/root/etc/zx.conf");
  EXPECT_EQ(S(zx_default_string(32)), "/test/root/tmp");
  EXPECT_EQ(S(zx_default_string(117)), "remote");
  EXPECT_EQ(S(zx_default_string(47)), "/Applications/ebz/kiln/public");
  zxseam::setDefaultsRoot("");
  EXPECT_EQ(S(zx_default_string(301)), "/etc/zx.conf");
}

TEST_F(ZxDefaults, OemLookupsOverrideAHandful) {
  // The ordinary lookup gives /etc/zx.conf for each of these ids; the OEM lookup leaves them
  // empty.
  for (int id : {1, 101, 301, 401, 501, 601, 801}) EXPECT_EQ(zx_oem_default_string(id).length(), 0);
  EXPECT_EQ(S(zx_oem_default_string(17)), "priority");
  // Ids without an OEM value of their own, here 8 and 10, give the same result as the ordinary
  // lookup.
  EXPECT_EQ(S(zx_oem_default_string(8)), "/var/spool/kiln");
  EXPECT_EQ(zx_oem_default_int(22), 16);
  EXPECT_EQ(zx_oem_default_int(24), 4630);
  EXPECT_EQ(zx_oem_default_int(54), -1);
  EXPECT_EQ(zx_oem_default_int(107), 1);
  EXPECT_EQ(zx_oem_default_int(10), 50001);
}
