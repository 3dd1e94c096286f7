// Job runtime on a worker: frame variables, the shell runner, flight-check scripts.

#include "zxruntime.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "ZxEnv.h"
#include "ZxTempDir.h"

namespace {

std::string str(const ZxString& s) {
  return std::string(s.value(), static_cast<size_t>(s.length()));
}

std::string env(const char* name) {
  const char* v = getenv(name);
  return v ? v : "<unset>";
}

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void script(const std::string& path, const std::string& body, mode_t mode = 0755) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  chmod(path.c_str(), mode);
}

// ---- frame variables

struct FrameCase {
  const char* name;
  const char* padding;  // null: ZX_FRAME_PADDING absent
  std::map<std::string, std::string> expected;
};

TEST(ZxFrameVariables, ExportedFromTheItemName) {
  const FrameCase cases[] = {
      {"5",
       "4",
       {{"ZX_FRAME_NUMBER", "5"},
        {"ZX_FRAME_START", "5"},
        {"ZX_FRAME_END", "5"},
        {"ZX_FRAME_STEP", "1"},
        {"ZX_FRAME_RANGE", "5"},
        {"ZX_FRAME_PADDING", "4"},
        {"ZX_PADDED_FRAME_NUMBER", "0005"},
        {"ZX_PADDED_FRAME_START", "0005"},
        {"ZX_PADDED_FRAME_END", "0005"},
        {"ZX_PADDED_FRAME_STEP", "0001"}}},
      {"1-100x2",
       "3",
       {{"ZX_FRAME_NUMBER", "1"},
        {"ZX_FRAME_START", "1"},
        {"ZX_FRAME_END", "100"},
        {"ZX_FRAME_STEP", "2"},
        {"ZX_FRAME_RANGE", "1-100x2"},
        {"ZX_FRAME_PADDING", "3"},
        {"ZX_PADDED_FRAME_NUMBER", "001"},
        {"ZX_PADDED_FRAME_START", "001"},
        {"ZX_PADDED_FRAME_END", "100"},
        {"ZX_PADDED_FRAME_STEP", "002"}}},
      {"10-20",
       nullptr,
       {{"ZX_FRAME_NUMBER", "10"},
        {"ZX_FRAME_END", "20"},
        {"ZX_FRAME_STEP", "1"},
        {"ZX_FRAME_PADDING", "0"},
        {"ZX_PADDED_FRAME_START", "10"},
        {"ZX_PADDED_FRAME_END", "20"}}},
      {"7X3", "x", {{"ZX_FRAME_START", "7"}, {"ZX_FRAME_PADDING", "0"}}},
      {"shot_a",
       "2",
       {{"ZX_FRAME_NUMBER", "1"},
        {"ZX_FRAME_START", "1"},
        {"ZX_FRAME_END", "1"},
        {"ZX_FRAME_STEP", "1"},
        {"ZX_FRAME_RANGE", "shot_a"},
        {"ZX_PADDED_FRAME_NUMBER", "01"}}},
  };
  for (const FrameCase& c : cases) {
    if (c.padding)
      setenv("ZX_FRAME_PADDING", c.padding, 1);
    else
      unsetenv("ZX_FRAME_PADDING");
    _zx_export_frame(c.name);
    for (const auto& [name, value] : c.expected)
      EXPECT_EQ(env(name.c_str()), value) << c.name << " " << name;
  }
  unsetenv("ZX_FRAME_PADDING");
}

// ---- shell runner

struct Outcome {
  int code;
  std::string out, err;
};

Outcome run(const std::function<int()>& f) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Outcome r;
  r.code = f();
  r.out = testing::internal::GetCapturedStdout();
  r.err = testing::internal::GetCapturedStderr();
  return r;
}

TEST(ZxSystem, ExitCodesAndTheirLines) {
  Outcome ok = run([] { return zxsystem("exit 0"); });
  EXPECT_EQ(ok.code, 0);
  EXPECT_EQ(ok.out, "INFO: Using shell: /bin/sh\nCOMMAND: exit 0\nINFO: execution successful.\n");
  EXPECT_EQ(ok.err, "");
  EXPECT_EQ(env("ZX_SYSTEM_EXIT_CODE"), "0");

  Outcome three = run([] { return zxsystem("exit 3"); });
  EXPECT_EQ(three.code, 3);
  EXPECT_EQ(three.err, "ERROR: non-zero child exit status: 3\n");
  EXPECT_EQ(env("ZX_SYSTEM_EXIT_CODE"), "3");

  Outcome killed = run([] { return zxsystem("kill -9 $$"); });
  EXPECT_EQ(killed.code, -1);
  EXPECT_EQ(killed.err, "ERROR: child terminated by a signal(9)\n");
  EXPECT_EQ(env("ZX_SYSTEM_EXIT_CODE"), "-1");
}

TEST(ZxSystem, ShellAndLoginArgumentZero) {
  // A login shell reads the profile of HOME: an empty one of the test's own.
  ZxTempDir home;
  std::string savedHome = env("HOME");
  setenv("HOME", home.path().c_str(), 1);
  Outcome bash = run([] { return zxsystem("/bin/bash", 1, "echo \"arg0=$0\""); });
  EXPECT_EQ(bash.code, 0);
  EXPECT_NE(bash.out.find("INFO: Using shell: /bin/bash\nCOMMAND: echo \"arg0=$0\"\n"),
            std::string::npos)
      << bash.out;
  EXPECT_NE(bash.out.find("arg0=-bash\n"), std::string::npos) << bash.out;
  setenv("HOME", savedHome.c_str(), 1);

  Outcome plain = run([] { return zxsystem("/bin/sh", "echo \"arg0=$0\""); });
  EXPECT_NE(plain.out.find("arg0=sh\n"), std::string::npos) << plain.out;

  // The command sees the process environment, the frame variables among them.
  setenv("ZX_FRAME_RANGE", "1-9", 1);
  Outcome seen = run([] { return zxsystem("test \"$ZX_FRAME_RANGE\" = 1-9"); });
  EXPECT_EQ(seen.code, 0);
}

TEST(ZxSystem, AShellThatCannotStartIsANonZeroExit) {
  Outcome r = run([] { return zxsystem("/nonexistent/shell", "true"); });
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("ERROR: problem encountered - "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("ERROR: non-zero child exit status: 1\n"), std::string::npos) << r.err;
  EXPECT_EQ(env("ZX_SYSTEM_EXIT_CODE"), "1");
  EXPECT_EQ(_zxsystem_win32("/bin/sh", 0, "true"), -1);
}

// ---- worker flight-check scripts

TEST(ZxFlightCheckScripts, OnlyExecutableFilesSortedPerDirectorySkippingText) {
  ZxTempDir d;
  for (const char* sub : {"one", "one/agenda", "one/agenda/pre", "one/agenda/post", "two",
                          "two/agenda", "two/agenda/pre", "one/agenda/pre/sub"})
    mkdir((d / sub).c_str(), 0755);
  const std::string pre1 = d / "one/agenda/pre";
  script(pre1 + "/b.sh", "exit 0");
  script(pre1 + "/a.sh", "exit 0");
  script(pre1 + "/x;touch pwned", "exit 0");
  script(pre1 + "/check.txt", "exit 0");
  script(pre1 + "/NOTES.TXT", "exit 0");
  script(pre1 + "/.txt", "exit 0");
  script(pre1 + "/plain", "exit 0", 0644);
  symlink("/nonexistent", (pre1 + "/dangling").c_str());
  script(d / "one/agenda/post/after.sh", "exit 0");
  script(d / "two/agenda/pre/0first", "exit 0");

  const std::string dirs = d / "one" + "," + d / "missing" + "," + d / "two";
  ZxStringList got = _zx_flight_check_scripts(dirs.c_str(), ZX_AGENDA_PREFLIGHT);
  std::vector<std::string> names;
  for (int i = 0; i < got.length(); ++i) names.push_back(str(*got.get(i)));
  EXPECT_EQ(names,
            (std::vector<std::string>{pre1 + "/a.sh", pre1 + "/b.sh", pre1 + "/x;touch pwned",
                                      d / "two/agenda/pre/0first"}));

  ZxStringList post = _zx_flight_check_scripts((d / "one").c_str(), ZX_AGENDA_POSTFLIGHT);
  ASSERT_EQ(post.length(), 1);
  EXPECT_EQ(str(*post.get(0)), d / "one/agenda/post/after.sh");
  EXPECT_EQ(_zx_flight_check_scripts("", ZX_AGENDA_PREFLIGHT).length(), 0);
  EXPECT_EQ(_zx_flight_check_scripts((d / "one").c_str(), ZX_INSTANCE_PREFLIGHT).length(), 0);
}

TEST(ZxFlightCheckScripts, AScriptRunsAsAFileNeverAsShellText) {
  ZxTempDir d;
  // A name that would run a second command if it were handed to a shell.
  const std::string path = d / "check;touch pwned";
  script(path, "echo ran > \"$(dirname \"$0\")/ran\"\nexit 4");
  Outcome r = run([&] { return _zx_run_script(path.c_str()); });
  EXPECT_EQ(r.code, 4);
  EXPECT_EQ(env("ZX_SYSTEM_EXIT_CODE"), "4");
  EXPECT_EQ(slurp(d / "ran"), "ran\n");
  struct stat st;
  EXPECT_NE(stat((d / "pwned").c_str(), &st), 0);
  EXPECT_NE(stat("pwned", &st), 0);
}

}  // namespace
