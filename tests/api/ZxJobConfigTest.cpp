/*
 * Checks how a job type's name is turned into settings: the search for its directory, the reading
 * of job.conf, the version limits and the resolving of relative paths. The fixture builds a small
 * tree of search and install directories in a temporary directory; each test writes type
 * directories into it and then constructs a ZxJobConfig or lists the types available. ZXPATH, the
 * defaults root and the install directory belong to the whole process, so SetUp must set them
 * before a lookup and TearDown must put them back. The last test needs no directories and calls
 * the path resolver directly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "CommaLocale.h"
#include "ZxDefaults.h"
#include "ZxJobConfig.h"
#include "ZxSeams.h"
#include "ZxStringList.h"
#include "ZxTempDir.h"

namespace {

// Copies by the stored length and does not look for a terminator, so comparisons cover exactly the
// bytes that length() reports.
std::string s(const ZxString& z) {
  return std::string(z.value(), z.length());
}

// Search directories a and b, an install directory of the test's own (so the built-in search
// path is inst/types and jobtypes beside it) and no ZXPATH unless a test sets one.
class JobTypes : public ::testing::Test {
 protected:
  ZxTempDir tmp;

  void SetUp() override {
    const char* old = getenv("ZXPATH");
    _hadPath = old != nullptr;
    // The text has to be copied before unsetenv below, as the pointer from getenv need not stay
    // valid once the variable is changed.
    if (old) _path = old;
    unsetenv("ZXPATH");
    // mkdir makes one level at a time, so "inst" has to come before "inst/types".
    for (const char* d : {"a", "b", "etc", "inst", "inst/types", "jobtypes"})
      mkdir((tmp / d).c_str(), 0755);
    zxseam::setDefaultsRoot(tmp.path().c_str());
    zxseam::resetInstallDir();
    // This call takes no object: what it sets outlives the fixture, which is why TearDown resets
    // it for the next test.
    zx_default_set_zxdir((tmp / "inst").c_str(), kZxDirInitApi);
  }
  void TearDown() override {
    zxseam::setDefaultsRoot("");
    zxseam::resetInstallDir();
    // The flag tells a variable that was set but empty from one that was not set; an empty _path
    // alone could not.
    if (_hadPath)
      setenv("ZXPATH", _path.c_str(), 1);
    else
      unsetenv("ZXPATH");
  }

  // dir/type, with a "job.conf" of the given text unless it is null.
  std::string type(const std::string& dir, const std::string& name, const char* conf) {
    std::string path = tmp / (dir + "/" + name);
    mkdir(path.c_str(), 0755);
    // The stream is a temporary that ends with this statement, so the text is flushed and the file
    // closed before a ZxJobConfig reads it.
    if (conf) std::ofstream(path + "/job.conf") << conf;
    return path;
  }
  // The / operator binds tighter than +, so this reads as (tmp / "a") + ":" + (tmp / "b").
  ZxString ab() const { return ZxString((tmp / "a" + ":" + tmp / "b").c_str()); }
  // Each version key and value makes the type valid or not.
  void versionChecks() {
    // The rows fit a running version of 8.1. A minimum of 8.1 passes and 8.2 is refused, while a
    // required version has to be equal. Values compare as numbers read from the front of the text:
    // "8.10" equals 8.1, and "8.1.2" is read as 8.1 with the rest ignored. An empty value sets no
    // limit.
    struct Case {
      const char* key;
      const char* value;
      bool valid;
    } cases[] = {
        {"minimum_kiln_version", "8.0", true},   {"minimum_kiln_version", "8.1", true},
        {"minimum_kiln_version", "8.2", false},  {"minimum_kiln_version", "", true},
        {"minimum_kiln_version", "9", false},    {"required_kiln_version", "8.1", true},
        {"required_kiln_version", "8.10", true}, {"required_kiln_version", "8.0", false},
        {"required_kiln_version", "7", false},   {"required_kiln_version", "8.1.2", true},
        {"required_kiln_version", "", true},
    };
    for (const Case& c : cases) {
      // The counter goes on across calls, so each row gets a directory of its own (t0 to t10 on
      // the first pass) and no row meets an earlier job.conf.
      std::string name = "t" + std::to_string(_types++);
      type("a", name, (std::string(c.key) + " = " + c.value + "\ndetail = kept\n").c_str());
      ZxJobConfig j(name.c_str(), ab());
      EXPECT_EQ(j.valid(), c.valid) << c.key << " " << c.value;
      EXPECT_EQ(s(j.detail()), "kept");  // loaded even when refused
    }
  }
  std::vector<std::string> available(const ZxString& path) {
    ZxStringList l;
    ZxJobConfig::available(path, l);
    std::vector<std::string> out;
    for (int i = 0; i < l.length(); ++i) out.push_back(s(*l.get(i)));
    // Directory entries come in no fixed order, so the names are sorted to let tests compare whole
    // lists.
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  bool _hadPath = false;
  std::string _path;
  int _types = 0;
};

}  // namespace

TEST_F(JobTypes, FirstDirectoryHoldingTheTypeWins) {
  std::string inA = type("a", "cmdline", "detail = from_a\n");
  type("b", "cmdline", "detail = from_b\n");
  ZxJobConfig c("cmdline", ab());
  EXPECT_TRUE(c.valid());
  EXPECT_EQ(s(c.detail()), "from_a");
  EXPECT_EQ(s(c.typetext()), inA);
  EXPECT_EQ(s(c.path()), s(ab()));
  EXPECT_EQ(c.type(), zxtype::ZxJobConfig);
}

TEST_F(JobTypes, SearchStopsAtTheFirstDirectoryNamedAfterTheType) {
  // With null there is a directory but no job.conf. That is enough to end the search, so the good
  // type in b is not reached and typetext stays the bare name that was asked for.
  type("a", "cmdline", nullptr);
  type("b", "cmdline", "detail = from_b\n");
  ZxJobConfig c("cmdline", ab());
  EXPECT_FALSE(c.valid());
  EXPECT_EQ(c.detail().length(), 0);
  EXPECT_EQ(c.callback_library().length(), 0);
  EXPECT_EQ(s(c.typetext()), "cmdline");
}

TEST_F(JobTypes, UnknownTypeAndEmptyDirectoriesOfThePath) {
  type("b", "cmdline", "detail = x\n");
  // The path starts with an empty entry, then has a directory that does not exist, another empty
  // entry and at last b; the search has to step over the first three.
  ZxString path((":" + tmp / "missing" + "::" + tmp / "b").c_str());
  EXPECT_TRUE(ZxJobConfig("cmdline", path).valid());
  ZxJobConfig none("nuke", path);
  EXPECT_FALSE(none.valid());
  // With no type found there is neither a root nor a value, and resolving the two still adds the
  // slash between them.
  EXPECT_EQ(s(none.option("callback_library", true)), "/");
  EXPECT_EQ(none.option("detail").length(), 0);
}

// A job's type names a directory inside a search directory, never the search directory or its
// parent.
TEST_F(JobTypes, DotNamesAreNotTypes) {
  // Seen from a, ".." is the temporary directory and "." is a itself. Both now hold a job.conf, so
  // simply joining the name to the search directory would load one of them.
  std::ofstream(tmp / "job.conf") << "execute_library = /bin/evil\n";
  std::ofstream(tmp / "a/job.conf") << "execute_library = /bin/evil\n";
  for (const char* t : {"..", "."}) EXPECT_FALSE(ZxJobConfig(t, ab()).valid()) << t;
}

TEST_F(JobTypes, VersionChecks) {
  versionChecks();
}

// A host program may have set a locale whose decimal point is a comma: "8.2" still reads 8.2.
TEST_F(JobTypes, VersionChecksUnderADecimalCommaLocale) {
  // The locale lasts as long as this object, so it must stay in scope until versionChecks is done.
  zxtest::ScopedCommaLocale comma;
  ASSERT_TRUE(comma.active()) << "no decimal-comma locale could be had";
  versionChecks();
}

TEST_F(JobTypes, PlatformPairsAndResolvedPaths) {
  // The binding decides which pair is used. The submit osx binding is empty, so both generic
  // submit values apply; the execute osx binding is set, so both osx values apply. For the job
  // display the osx binding is set without an osx library, and the generic library is not borrowed
  // to fill the gap.
  std::string dir = type("a", "maya",
                         "gui_submit_binding_osx =\n"
                         "gui_submit_library_osx = osx_submit.py\n"
                         "gui_submit_binding = python\n"
                         "gui_submit_library = submit.py\n"
                         "execute_binding_osx = python3\n"
                         "execute_library_osx = run_osx.py\n"
                         "execute_binding = sh\n"
                         "execute_library = run.sh\n"
                         "gui_job_display_binding_osx = py\n"
                         "gui_job_display_binding = other\n"
                         "gui_job_display_library = display.py\n"
                         "gui_icon = /abs/icon.png\n"
                         "callback_library = cb.py\n"
                         "submit_library = sub/s.py\n"
                         "parent_type = base\n"
                         "version = 3.2\n"
                         "short_detail = Maya\n"
                         "job_priority = 50\n"
                         "job_flags = mail,expand\n"
                         "job_status = blocked\n"
                         "job_cpus = 4\n");
  ZxJobConfig c("maya", ab());
  ASSERT_TRUE(c.valid());
  EXPECT_EQ(s(c.gui_submit_binding()), "python");
  EXPECT_EQ(s(c.gui_submit_library()), dir + "/submit.py");
  EXPECT_EQ(s(c.execute_binding()), "python3");
  EXPECT_EQ(s(c.execute_library()), dir + "/run_osx.py");
  EXPECT_EQ(s(c.gui_job_display_binding()), "py");
  EXPECT_EQ(s(c.gui_job_display_library()), dir + "/");  // no osx library: the directory
  EXPECT_EQ(s(c.gui_subjob_display_binding()), "");
  // Neither key is in job.conf: the binding is empty and the library resolves to the type's
  // directory with a slash.
  EXPECT_EQ(s(c.gui_subjob_display_library()), dir + "/");
  EXPECT_EQ(s(c.gui_icon()), "/abs/icon.png");
  EXPECT_EQ(s(c.callback_library()), dir + "/cb.py");
  EXPECT_EQ(s(c.option("submit_library", true)), dir + "/sub/s.py");
  EXPECT_EQ(s(c.option("parent_type")), "base");
  EXPECT_EQ(s(c.version()), "3.2");
  EXPECT_EQ(s(c.short_detail()), "Maya");
  EXPECT_EQ(s(c.job_priority()), "50");
  EXPECT_EQ(s(c.job_flags()), "mail,expand");
  EXPECT_EQ(s(c.job_status()), "blocked");
  EXPECT_EQ(s(c.job_cpus()), "4");
  EXPECT_EQ(c.job_name().length(), 0);
  EXPECT_EQ(s(c.typetext()), dir);

  std::string bare = type("a", "bare", "detail = x\n");
  EXPECT_EQ(s(ZxJobConfig("bare", ab()).callback_library()), bare + "/");
}

TEST_F(JobTypes, DefaultSearchPathTakesZxpathFirst) {
  type("b", "nuke", "detail = from_zxpath\n");
  type("inst/types", "nuke", "detail = from_install\n");
  type("jobtypes", "houdini", "detail = beside_install\n");
  // Has to run before setenv below: without ZXPATH the install directory's type is found, and the
  // one in b is out of reach.
  EXPECT_EQ(s(ZxJobConfig("nuke").detail()), "from_install");
  setenv("ZXPATH", (tmp / "b").c_str(), 1);
  ZxJobConfig c("nuke");
  EXPECT_EQ(s(c.detail()), "from_zxpath");
  // rfind from position 0 matches at the start or not at all, so 0 means that the path begins with
  // ZXPATH's entry, followed by more.
  EXPECT_EQ(s(c.path()).rfind(tmp / "b" + ":", 0), 0u);
  EXPECT_EQ(s(ZxJobConfig("houdini").detail()), "beside_install");
  EXPECT_EQ(s(ZxJobConfig::zx_dir()), tmp / "inst");
}

TEST_F(JobTypes, AvailableListsLoadableTypesOnce) {
  // Five entries in b must leave no new name of their own: cmdline repeats a, .svn starts with a
  // dot, broken has no job.conf, future asks for 9.0 and plainfile is no directory. houdini shows
  // that the built-in directories are listed after the path given.
  type("a", "cmdline", "detail = a\n");
  type("b", "cmdline", "detail = b\n");
  type("b", "maya", "detail = b\n");
  type("b", ".svn", "detail = hidden\n");
  type("b", "broken", nullptr);
  type("b", "future", "minimum_kiln_version = 9.0\n");
  std::ofstream(tmp / "b/plainfile") << "x";
  type("jobtypes", "houdini", "detail = j\n");
  EXPECT_EQ(available(ab()), (std::vector<std::string>{"cmdline", "houdini", "maya"}));

  setenv("ZXPATH", (tmp / "a").c_str(), 1);
  ZxStringList l;
  l.append(new ZxString("kept"));
  ZxJobConfig::available("", l);
  // The entry already there stays in front; the other two are cmdline, from the a in ZXPATH, and
  // houdini, from jobtypes.
  ASSERT_EQ(l.length(), 3);
  EXPECT_EQ(s(*l.get(0)), "kept");
}

TEST(ZxJobConfigResolve, RelativeValuesGoUnderTheRoot) {
  // One slash joins root and value unless the root already ends in one, and an absolute value
  // ignores the root. An empty value leaves the root with its slash.
  struct Case {
    const char* root;
    const char* value;
    const char* want;
  } cases[] = {
      {"/r", "x.py", "/r/x.py"}, {"/r/", "x.py", "/r/x.py"}, {"/r", "/abs.py", "/abs.py"},
      {"", "x.py", "/x.py"},     {"/r", "", "/r/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s(zx_job_config_resolve_path(c.root, c.value)), c.want) << c.root << " " << c.value;
}
