// Job runtime on a worker: frame variables, the shell runner, flight-check scripts.

#include "zxruntime.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "ZxApiTestEnv.h"
#include "ZxAssignment.h"
#include "ZxConfig.h"
#include "ZxEnv.h"
#include "ZxJobId.h"
#include "ZxTempDir.h"
#include "zxassign.h"
#include "zxsettings.h"

namespace {

// Takes the length from the string itself instead of searching for a terminating zero, so a zero
// byte inside would not shorten the comparison.
std::string str(const ZxString& s) {
  return std::string(s.value(), static_cast<size_t>(s.length()));
}

// The marker keeps a variable that is absent apart from one that is set to an empty value.
std::string env(const char* name) {
  const char* v = getenv(name);
  return v ? v : "<unset>";
}

// A file that cannot be opened gives an empty string, so a trail no script wrote to simply fails
// the comparison instead of stopping the test.
std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void script(const std::string& path, const std::string& body, mode_t mode = 0755) {
  // The stream is a temporary and is closed at the end of this statement. That matters because a
  // file still open for writing cannot be executed on Linux.
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  // Set explicitly so that the umask has no say in it. Mode 0644 produces a script that exists but
  // cannot be run.
  chmod(path.c_str(), mode);
}

// ---- frame variables

struct FrameCase {
  // The item name as the supervisor would hand it out: a single frame, a range with an optional
  // step, or any other text.
  const char* name;
  const char* padding;  // null: ZX_FRAME_PADDING absent
  // Just the variables worth checking for this name; what else was exported is not compared.
  std::map<std::string, std::string> expected;
};

// A range such as "1-100x2" splits into start 1, end 100 and step 2, and a missing step counts as
// 1. Padding is a minimum width: with 3, the values become 001, 100 and 002. A padding that is
// absent or not a number is exported as 0, and a name that is no frame at all, like "shot_a",
// falls back to frame 1 while the range keeps the raw name.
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
    // The export reads the padding and also writes it back, as "0" when there was none. It must
    // therefore be set or removed again before each case, or the third would inherit the 3 of the
    // second.
    if (c.padding)
      setenv("ZX_FRAME_PADDING", c.padding, 1);
    else
      unsetenv("ZX_FRAME_PADDING");
    _zx_export_frame(c.name);
    for (const auto& [name, value] : c.expected)
      EXPECT_EQ(env(name.c_str()), value) << c.name << " " << name;
  }
  // Environment variables outlive the test, and later ones in this process export frames as well.
  unsetenv("ZX_FRAME_PADDING");
}

// ---- shell runner

struct Outcome {
  int code;
  std::string out, err;
};

// The capture works on the file descriptors, so it holds what child processes print as well as
// this process. Both captures are ended before returning, since a second one cannot begin while
// the first is active.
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
  // The exit code is also left in the environment of the calling process, where later commands can
  // read it.
  EXPECT_EQ(env("ZX_SYSTEM_EXIT_CODE"), "0");

  Outcome three = run([] { return zxsystem("exit 3"); });
  EXPECT_EQ(three.code, 3);
  EXPECT_EQ(three.err, "ERROR: non-zero child exit status: 3\n");
  EXPECT_EQ(env("ZX_SYSTEM_EXIT_CODE"), "3");

  // The shell expands $$ to its own process id and so kills itself. There is no exit status then,
  // and both the result and the variable become -1.
  Outcome killed = run([] { return zxsystem("kill -9 $$"); });
  EXPECT_EQ(killed.code, -1);
  EXPECT_EQ(killed.err, "ERROR: child terminated by a signal(9)\n");
  EXPECT_EQ(env("ZX_SYSTEM_EXIT_CODE"), "-1");
}

TEST(ZxSystem, ShellAndLoginArgumentZero) {
  // A login shell reads the profile of HOME: an empty one of the test's own.
  ZxTempDir home;
  // HOME is put back after the login shell has run, because the rest of the process shares it.
  std::string savedHome = env("HOME");
  setenv("HOME", home.path().c_str(), 1);
  Outcome bash = run([] { return zxsystem("/bin/bash", 1, "echo \"arg0=$0\""); });
  EXPECT_EQ(bash.code, 0);
  // Searched for and not compared as a whole, since a login shell also reads the system-wide
  // profile, which may print something of its own.
  EXPECT_NE(bash.out.find("INFO: Using shell: /bin/bash\nCOMMAND: echo \"arg0=$0\"\n"),
            std::string::npos)
      << bash.out;
  // The leading dash in argument zero is what makes a shell a login shell. The 1 passed above asks
  // for it, and the directory part of the path is dropped.
  EXPECT_NE(bash.out.find("arg0=-bash\n"), std::string::npos) << bash.out;
  setenv("HOME", savedHome.c_str(), 1);

  // Without the login flag the shell gets its plain base name, "sh".
  Outcome plain = run([] { return zxsystem("/bin/sh", "echo \"arg0=$0\""); });
  EXPECT_NE(plain.out.find("arg0=sh\n"), std::string::npos) << plain.out;

  // The command sees the process environment, the frame variables among them.
  setenv("ZX_FRAME_RANGE", "1-9", 1);
  Outcome seen = run([] { return zxsystem("test \"$ZX_FRAME_RANGE\" = 1-9"); });
  EXPECT_EQ(seen.code, 0);
}

TEST(ZxSystem, AShellThatCannotStartIsANonZeroExit) {
  // A shell that cannot be started counts as exit status 1 and not as the -1 of a killed child.
  // The cause is printed first and the usual non-zero line is printed as well.
  Outcome r = run([] { return zxsystem("/nonexistent/shell", "true"); });
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("ERROR: problem encountered - "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("ERROR: non-zero child exit status: 1\n"), std::string::npos) << r.err;
  EXPECT_EQ(env("ZX_SYSTEM_EXIT_CODE"), "1");
  // The Windows runner returns -1 on this platform even for a shell that exists.
  EXPECT_EQ(_zxsystem_win32("/bin/sh", 0, "true"), -1);
}

// ---- worker flight-check scripts

TEST(ZxFlightCheckScripts, EveryEntryButTheDotNamesSortedPerDirectory) {
  ZxTempDir d;
  // Parents stand before their children in this list, because mkdir creates one level at a time.
  for (const char* sub : {"one", "one/agenda", "one/agenda/pre", "one/agenda/post", "two",
                          "two/agenda", "two/agenda/pre", "one/agenda/pre/sub"})
    mkdir((d / sub).c_str(), 0755);
  const std::string pre1 = d / "one/agenda/pre";
  // Created in the order b, a, so a sorted result cannot come from the order of creation.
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

  // The path is a comma-separated list. Results keep the order of its directories and are sorted
  // within each one, so "0first" of the second directory comes last. The missing directory adds
  // nothing and does not stop the search.
  const std::string dirs = d / "one" + "," + d / "missing" + "," + d / "two";
  ZxStringList got = _zx_flight_check_scripts(dirs.c_str(), ZX_AGENDA_PREFLIGHT);
  std::vector<std::string> names;
  for (int i = 0; i < got.length(); ++i) names.push_back(str(*got.get(i)));
  // Only ".", ".." and ".txt" are skipped: text files, files that cannot run, a dangling link
  // and a directory are listed, to fail when they are run.
  EXPECT_EQ(names, (std::vector<std::string>{
                       pre1 + "/NOTES.TXT", pre1 + "/a.sh", pre1 + "/b.sh", pre1 + "/check.txt",
                       pre1 + "/dangling", pre1 + "/plain", pre1 + "/sub", pre1 + "/x;touch pwned",
                       d / "two/agenda/pre/0first"}));
  // The skipped name is matched without regard to case but as a whole: ".TXT" is left out like
  // ".txt", while ".Txt2" is listed.
  script(pre1 + "/.TXT", "exit 0");
  script(pre1 + "/.Txt2", "exit 0");
  got = _zx_flight_check_scripts((d / "one").c_str(), ZX_AGENDA_PREFLIGHT);
  // The eight entries found under "one" before, plus ".Txt2". It comes first because a dot sorts
  // before letters in byte order.
  EXPECT_EQ(got.length(), 9);
  EXPECT_EQ(str(*got.get(0)), pre1 + "/.Txt2");

  // The second argument selects the subdirectory, here agenda/post instead of agenda/pre.
  ZxStringList post = _zx_flight_check_scripts((d / "one").c_str(), ZX_AGENDA_POSTFLIGHT);
  ASSERT_EQ(post.length(), 1);
  EXPECT_EQ(str(*post.get(0)), d / "one/agenda/post/after.sh");
  // An empty path gives no scripts, and neither does a kind of check whose subdirectory does not
  // exist.
  EXPECT_EQ(_zx_flight_check_scripts("", ZX_AGENDA_PREFLIGHT).length(), 0);
  EXPECT_EQ(_zx_flight_check_scripts((d / "one").c_str(), ZX_INSTANCE_PREFLIGHT).length(), 0);
}

TEST(ZxFlightCheckScripts, AScriptRunsAsAFileNeverAsShellText) {
  ZxTempDir d;
  // A name that would run a second command if it were handed to a shell.
  const std::string path = d / "check;touch pwned";
  // The script writes next to itself, so the file "ran" proves that it was started under its full
  // name, semicolon included.
  script(path, "echo ran > \"$(dirname \"$0\")/ran\"\nexit 4");
  Outcome r = run([&] { return _zx_run_script(path.c_str()); });
  EXPECT_EQ(r.code, 4);
  EXPECT_EQ(env("ZX_SYSTEM_EXIT_CODE"), "4");
  EXPECT_EQ(slurp(d / "ran"), "ran\n");
  struct stat st;
  // Had the name been split by a shell, "touch pwned" would have created the file in the current
  // directory. Both that place and the script's own folder are checked.
  EXPECT_NE(stat((d / "pwned").c_str(), &st), 0);
  EXPECT_NE(stat("pwned", &st), 0);
}

// ---- against the stand-ins: the supervisor's sub-port and the local worker

using namespace zxtest;

// The ids match the assignment made by assign(), job 42 and instance 3, so the sequence key of an
// item named "5" is "42:5".
ZxWork* item(const char* name, int status, int seq = 0) {
  auto* w = new ZxWork;
  w->name(name);
  w->pid(42);
  w->subid(3);
  w->status(ZxStatus(status));
  w->seq(seq);
  return w;
}

class RuntimeTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    // The current assignment is global state, so each test starts without one and must call
    // assign() if it needs it.
    _zx_reset_assign_state();
    unsetenv("ZX_FRAME_PADDING");
    // The worker's configuration: no flight-check scripts unless a test says so.
    worker.on(111, Answer::reply(1, [] { return new ZxConfig; }));
    // The one value serves repeated draws too: two retries of a work report both pause 7 s.
    draws() = {2};  // pauses of 2 % 6 + 5 = 7 s and 2 % 5 + 1 = 3 s
  }
  void TearDown() override {
    // Reset before the fixture goes away, because the current assignment refers to its member.
    _zx_reset_assign_state();
    ApiTest::TearDown();
  }
  // The current assignment: job 42, instance 3 on the host "render07".
  void assign() {
    a.job().id(42);
    a.subjob().id(3);
    a.host("render07");
    // The assignment is passed by address, so a test can still change the job afterwards, its
    // flags or pre-flights for example, and the calls under test see the change.
    _zx_set_assign(&a);
  }
  // Replaces the empty configuration from SetUp(). The path is captured by value because the reply
  // is built later, when the worker is asked, after this function has returned.
  void flightCheckPath(const std::string& dirs) {
    worker.on(111, Answer::reply(1, [dirs] {
                auto* c = new ZxConfig;
                c->option("worker_flight_check_path", dirs.c_str());
                return c;
              }));
  }
  // Gives the requests with one tag in the order they arrived. The filter is needed because the
  // same daemon also receives others, such as the configuration requests with tag 111.
  std::vector<Request> tagged(SupervisorStandIn& s, int tag) {
    std::vector<Request> out;
    for (const Request& r : s.requests())
      if (r.tag == tag) out.push_back(r);
    return out;
  }

  // A member and not a local of the test, so that it outlives every call that uses the current
  // assignment.
  ZxAssignment a;
};

// Gives null when the content is missing or of another class, so a test should check it before
// reading from it.
ZxWork* sentWork(const Request& r) {
  return dynamic_cast<ZxWork*>(r.content.get());
}

// Follows one item through the whole request: asked for with tag 600, exported as frame variables,
// then taken with tag 602 at the sub-port and announced with the same tag to the local worker.
TEST_F(RuntimeTest, RequestedItemIsExportedTakenAndAnnounced) {
  assign();
  sub.on(600, Answer::reply(1, [] { return item("1-100x2", ZxStatus::kRunning, 4); }));
  setenv("ZX_FRAME_PADDING", "3", 1);
  ZxWork work;
  Output o = captured([&] { return zxrequestwork(work); });
  EXPECT_TRUE(o.result);
  EXPECT_EQ(o.err, "requesting work for: 42.3\ngot work: 42:1-100x2 - running\n");
  EXPECT_EQ(str(work.name()), "1-100x2");
  // The item came with sequence 4, and taking it adds 3. The caller's copy, the request to the
  // sub-port and the stored sequence all agree on 7.
  EXPECT_EQ(work.seq(), 7);
  EXPECT_EQ(env("ZX_FRAME_END"), "100");
  EXPECT_EQ(env("ZX_PADDED_FRAME_STEP"), "002");

  std::vector<Request> asked = tagged(sub, 600);
  ASSERT_EQ(asked.size(), 1u);
  // The request is identified by job and instance together, written as "42.3".
  auto* id = dynamic_cast<ZxJobId*>(asked[0].content.get());
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(str(id->value()), "42.3");
  // Taken: the item with seq + 3 to the sub-port, and the same to the local worker.
  std::vector<Request> taken = tagged(sub, 602);
  ASSERT_EQ(taken.size(), 1u);
  ASSERT_NE(sentWork(taken[0]), nullptr);
  EXPECT_EQ(sentWork(taken[0])->seq(), 7);
  std::vector<Request> told = tagged(worker, 602);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(str(sentWork(told[0])->name()), "1-100x2");
  EXPECT_EQ(_zx_seq_get("42:1-100x2"), 7);
  EXPECT_TRUE(logHas("INFO: informing worker[127.0.0.1]\n"));
  // This item brings no retry count or delay, so nothing pauses.
  EXPECT_TRUE(sleeps().empty());
}

TEST_F(RuntimeTest, RetriedItemWaitsItsDelay) {
  assign();
  sub.on(600, Answer::reply(1, [] {
           // A retry count of 2 and a delay of 11 seconds mark the item as one that has run
           // before, and the wait is taken before the call returns.
           ZxWork* w = item("5", ZxStatus::kRunning);
           w->count(2);
           w->retrydelay(11);
           return w;
         }));
  ZxWork work;
  captured([&] { return zxrequestwork(work); });
  EXPECT_EQ(sleeps(), std::vector<long long>{11});
  EXPECT_TRUE(logHas("work[42:5] auto-retry[2]\n"));
  EXPECT_TRUE(logHas("sleeping for retrydelay[11] seconds\n"));
}

// Both statuses end the work without being errors: the call returns true, and the caller has to
// look at the status to learn whether there is an item to run.
TEST_F(RuntimeTest, CompleteAndPreemptRepliesEndTheAgenda) {
  assign();
  struct Case {
    int status;
    const char* line;
  } cases[] = {{ZxStatus::kComplete, "complete notification - job done: 42\n"},
               {ZxStatus::kPending, "preempt order received - job should exit: 42\n"}};
  for (const Case& c : cases) {
    // A plain copy for the reply's lambda, which captures it by value.
    int status = c.status;
    sub.on(600, Answer::reply(1, [status] { return item("9", status); }));
    // A marker value that shows the frame variables are exported only for an item that is to be
    // run.
    setenv("ZX_FRAME_RANGE", "untouched", 1);
    ZxWork work;
    EXPECT_TRUE(captured([&] { return zxrequestwork(work); }).result);
    EXPECT_EQ(work.status().integervalue(), c.status);
    EXPECT_TRUE(logHas(c.line)) << c.line;
    EXPECT_EQ(env("ZX_FRAME_RANGE"), "untouched");
  }
  EXPECT_TRUE(tagged(sub, 602).empty());
}

TEST_F(RuntimeTest, BadWorkRepliesCompleteTheCallersWork) {
  assign();
  struct Case {
    Answer answer;
    const char* line;
  } cases[] = {
      {Answer::reply(1), "ERROR: work request malformed\n"},
      {Answer::reply(1, [] { return new ZxJob; }), "ERROR: supe returned incorrect data\n"},
  };
  for (const Case& c : cases) {
    sub.on(600, c.answer);
    ZxWork work;
    // Starts as running, so that finding it complete afterwards proves the failed call changed it.
    // A caller that loops until its work is complete therefore stops on a bad reply.
    work.status(ZxStatus(ZxStatus::kRunning));
    EXPECT_FALSE(captured([&] { return zxrequestwork(work); }).result);
    EXPECT_TRUE(work.complete());
    EXPECT_TRUE(logHas(c.line)) << c.line;
  }
}

TEST_F(RuntimeTest, FailingPreflightMarksTheItemFailedWithoutTakingIt) {
  assign();
  // Split at the commas into three commands. The second fails with 5, which ends the checks and
  // becomes the number in the log line.
  a.job().agenda_preflights("exit 0, exit 5, exit 6");
  sub.on(600, Answer::reply(1, [] { return item("12", ZxStatus::kRunning); }));
  ZxWork work;
  Output o = captured([&] { return zxrequestwork(work); });
  // The request itself succeeded, so the result is true. The caller learns of the failure from the
  // item's status.
  EXPECT_TRUE(o.result);
  EXPECT_TRUE(work.failed());
  EXPECT_EQ(str(work.name()), "12");
  // Neither the sub-port nor the worker is told that the item was taken, because the pre-flight
  // runs before that step.
  EXPECT_TRUE(tagged(sub, 602).empty());
  EXPECT_TRUE(tagged(worker, 602).empty());
  EXPECT_TRUE(
      logHas("ERROR: agenda preflights returned error(5). Skipping the processing of "
             "agenda item[42:12]\n"));
  // The runner prints every command it starts, so the absence of this text shows that the third
  // one was never begun.
  EXPECT_EQ(o.out.find("exit 6"), std::string::npos) << o.out;
}

// A worker script that cannot run is still run: it fails, and with it the agenda item.
TEST_F(RuntimeTest, AWorkerScriptThatCannotRunFailsTheItem) {
  assign();
  ZxTempDir d;
  for (const char* sub : {"agenda", "agenda/pre"}) mkdir((d / sub).c_str(), 0755);
  const std::string trail = d / "trail";
  // Executable in spite of its .txt ending, and so it runs and leaves its mark in the trail.
  script(d / "agenda/pre/1-notes.txt", "echo notes >> " + trail);
  // Mode 0644 cannot be executed: the attempt ends with status 1, fails the item and keeps
  // "3-after" from running.
  script(d / "agenda/pre/2-plain", "echo plain >> " + trail, 0644);
  script(d / "agenda/pre/3-after", "echo after >> " + trail);
  flightCheckPath(d.path());
  sub.on(600, Answer::reply(1, [] { return item("8", ZxStatus::kRunning); }));
  ZxWork work;
  Output o = captured([&] { return zxrequestwork(work); });
  EXPECT_TRUE(o.result);
  EXPECT_TRUE(work.failed());
  EXPECT_EQ(slurp(trail), "notes\n");
  EXPECT_TRUE(tagged(sub, 602).empty());
  // The checks are numbered from 0, so the second script carries a 1.
  EXPECT_NE(o.out.find("INFO: running flightcheck [1:" + (d / "agenda/pre/2-plain") + "]\n"),
            std::string::npos)
      << o.out;
  EXPECT_TRUE(
      logHas("ERROR: agenda preflights returned error(1). Skipping the processing of "
             "agenda item[42:8]\n"));
}

TEST_F(RuntimeTest, ReportSendsTheItemWithItsNextSequence) {
  assign();
  // Stored under job id and item name. The report adds 3, so 13 is both sent and stored as the new
  // value.
  _zx_seq_set("42:7", 10);
  ZxWork work;
  // Only the name and the status are set by the caller. The report fills in the ids from the
  // assignment and the host from the machine it runs on, which is not the assignment's "render07".
  work.name("7");
  work.status(ZxStatus(ZxStatus::kComplete));
  EXPECT_TRUE(zxreportwork(work));
  EXPECT_EQ(env("ZX_FRAME_STATUS"), "complete");
  std::vector<Request> sent = tagged(sub, 602);
  ASSERT_EQ(sent.size(), 1u);
  ZxWork* w = sentWork(sent[0]);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->pid(), 42);
  EXPECT_EQ(w->subid(), 3);
  EXPECT_EQ(w->seq(), 13);
  EXPECT_EQ(str(w->host()), str(zxthishostname()));
  EXPECT_EQ(_zx_seq_get("42:7"), 13);
  EXPECT_TRUE(sleeps().empty());
  EXPECT_TRUE(logHas("reporting status on work for: 42.3 7 - complete\n"));
}

TEST_F(RuntimeTest, ReportRetriesAnErrorReplyAfterAPause) {
  assign();
  // Answers are used up in this order, so the report goes through on the third attempt.
  sub.sequence(602, {Answer::reply(4), Answer::reply(4), Answer::reply(1)});
  ZxWork work;
  work.name("8");
  work.status(ZxStatus(ZxStatus::kComplete));
  EXPECT_TRUE(zxreportwork(work));
  EXPECT_EQ(tagged(sub, 602).size(), 3u);
  // Two failed attempts mean two pauses, each 2 % 6 + 5 = 7 s. There is none after the success.
  EXPECT_EQ(sleeps(), (std::vector<long long>{7, 7}));
  EXPECT_TRUE(logHas("WARNING: work report attempt[1] failed (supervisor down?); resending.\n"));
  EXPECT_EQ(logCount("WARNING: sleeping [7] seconds before retry."), 2);
}

TEST_F(RuntimeTest, FailedItemOfAMigratingJobPausesAfterTheReport) {
  assign();
  ZxWork work;
  work.name("3");
  work.status(ZxStatus(ZxStatus::kFailed));
  EXPECT_TRUE(zxreportwork(work));
  EXPECT_TRUE(sleeps().empty());
  // The same failed item is reported a second time and only the job's flag has changed, so the 30
  // second pause comes from that flag.
  a.job().flags(0x10000);
  EXPECT_TRUE(zxreportwork(work));
  EXPECT_EQ(sleeps(), std::vector<long long>{30});
}

TEST_F(RuntimeTest, FailingPostflightReportsTheItemFailed) {
  assign();
  ZxTempDir d;
  for (const char* sub : {"agenda", "agenda/post"}) mkdir((d / sub).c_str(), 0755);
  // A post-flight is looked up in agenda/post, next to the agenda/pre of the pre-flights.
  script(d / "agenda/post/check", "exit 9");
  flightCheckPath(d.path());
  ZxWork work;
  work.name("4");
  work.status(ZxStatus(ZxStatus::kComplete));
  captured([&] { return zxreportwork(work); });
  // The variable still says "complete" because it is exported before the post-flight, which can
  // thus read the item's own outcome. The failure of the check changes what is reported
  // afterwards.
  EXPECT_EQ(env("ZX_FRAME_STATUS"), "complete");
  ASSERT_EQ(tagged(sub, 602).size(), 1u);
  EXPECT_TRUE(sentWork(tagged(sub, 602)[0])->failed());
  EXPECT_TRUE(work.failed());

  // An active status runs no post-flight.
  ZxWork running;
  running.name("5");
  running.status(ZxStatus(ZxStatus::kRunning));
  captured([&] { return zxreportwork(running); });
  EXPECT_EQ(env("ZX_FRAME_STATUS"), "running");
  EXPECT_TRUE(sentWork(tagged(sub, 602).back())->running());
}

TEST_F(RuntimeTest, ReportGivesUpAfterItsAttempts) {
  assign();
  // Just the sub-port is closed. Supervisor and worker still answer, so the failure comes from the
  // work report alone.
  zxseam::setPorts(supe.port(), closedPort(), worker.port());
  ZxWork work;
  work.name("6");
  work.status(ZxStatus(ZxStatus::kComplete));
  EXPECT_FALSE(zxreportwork(work));
  // The pauses are recorded and not waited for: 1440 of 7 s each would take 2.8 hours.
  EXPECT_EQ(sleeps().size(), 1440u);
  EXPECT_TRUE(logHas("ERROR unable to report on work: 42.3 - complete\n"));
}

// The commands of the job come first and the worker's scripts after them, in one sequence with a
// shared counter. The first non-zero exit code ends it and is the result.
TEST_F(RuntimeTest, FlightChecksRunJobCommandsThenWorkerScriptsAndStopAtAFailure) {
  ZxTempDir d;
  for (const char* sub : {"agenda", "agenda/pre", "with blank"}) mkdir((d / sub).c_str(), 0755);
  const std::string trail = d / "trail";
  script(d / "a.sh", "echo a >> " + trail);
  // A quoted item stays one command: here a path with a blank in it.
  script(d / "with blank/b.sh", "echo b >> " + trail);
  script(d / "agenda/pre/1st", "echo w1 >> " + trail);
  script(d / "agenda/pre/2nd", "echo w2 >> " + trail + "; exit 4");
  script(d / "agenda/pre/3rd", "echo w3 >> " + trail);
  flightCheckPath(d.path());
  ZxJob job;
  const std::string quoted = "'" + (d / "with blank/b.sh") + "'";
  job.agenda_preflights((d / "a.sh") + ", " + quoted);
  Output o = captured([&] { return _zx_run_flight_checks(job, ZX_AGENDA_PREFLIGHT); });
  EXPECT_EQ(o.result, 4);
  // "w2" is there because that script writes before it exits with 4, and "w3" is missing because
  // nothing runs after a failure.
  EXPECT_EQ(slurp(trail), "a\nb\nw1\nw2\n");
  EXPECT_NE(o.out.find("INFO: running flightcheck [0:" + (d / "a.sh") + "]\n"), std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("INFO: running flightcheck [1:" + quoted + "]\n"), std::string::npos)
      << o.out;
  // Number 3 is the fourth check: the two job commands took 0 and 1, and the script "1st" took 2.
  EXPECT_NE(o.out.find("INFO: running flightcheck [3:" + (d / "agenda/pre/2nd") + "]\n"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.err.find("ERROR: flight-check command[" + (d / "agenda/pre/2nd") +
                       "] returned non-zero exit code[4]. Stopping processing of any additional "
                       "flight-checks and returning.\n"),
            std::string::npos)
      << o.err;

  // A job without commands, on a worker without an agenda/post directory, has nothing to run. That
  // counts as passed.
  ZxJob none;
  EXPECT_EQ(_zx_run_flight_checks(none, ZX_AGENDA_POSTFLIGHT), 0);
  // If the worker's configuration cannot be read, there are simply no scripts from it, and no
  // check is failed on that account.
  worker.on(111, Answer::reply(4));
  EXPECT_EQ(_zx_get_worker_flight_checks(ZX_AGENDA_PREFLIGHT).length(), 0);
}

TEST_F(RuntimeTest, AssignmentFetchedFromTheLocalWorker) {
  // The process finds out which job it belongs to from these two variables, and asks the worker
  // for "42.3".
  setenv("ZXJOBID", "42", 1);
  setenv("ZXSUBID", "3", 1);
  // The first attempt gets an error reply and is repeated. The second brings the assignment from
  // which the job and instance ids are then read.
  worker.sequence(100, {Answer::reply(4), Answer::reply(1, [] {
                          auto* as = new ZxAssignment;
                          as->job().id(42);
                          as->subjob().id(3);
                          return as;
                        })});
  Output o = captured([] {
    _zx_init_assign();
    return 0;
  });
  EXPECT_EQ(o.out, "getting job details for: 42.3\n");
  EXPECT_EQ(zxjobid(), 42);
  EXPECT_EQ(zxsubid(), 3);
  std::vector<Request> asked = tagged(worker, 100);
  ASSERT_EQ(asked.size(), 2u);
  auto* id = dynamic_cast<ZxJobId*>(asked[0].content.get());
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(str(id->value()), "42.3");
  // One pause of 2 % 6 + 5 = 7 s, between the two attempts.
  EXPECT_EQ(sleeps(), std::vector<long long>{7});
  EXPECT_TRUE(
      logHas("WARNING: init assign api request attempt[0] failed (worker down?); resending.\n"));
  unsetenv("ZXJOBID");
  unsetenv("ZXSUBID");
}

TEST_F(RuntimeTest, AReplyThatIsNotAnAssignmentIsNotTakenForOne) {
  // The tag signals success, so only the class of the content can give the mistake away.
  worker.on(100, Answer::reply(1, [] { return new ZxJob; }));
  captured([] {
    _zx_init_assign();
    return 0;
  });
  EXPECT_EQ(_zx_assignment(), nullptr);
}

TEST_F(RuntimeTest, AnUnreachableWorkerLeavesNoAssignment) {
  workerDown();
  Output o = captured([] {
    _zx_init_assign();
    return 0;
  });
  EXPECT_EQ(o.err, "ERROR: unable to contact worker... recommending immediate shutdown.\n");
  EXPECT_EQ(_zx_assignment(), nullptr);
  // Attempts are numbered from 0 to 1439, and a pause follows each of them, the last included.
  EXPECT_EQ(sleeps().size(), 1440u);
  EXPECT_TRUE(logHas("WARNING: init assign api request attempt[1439] failed; resending.\n"));
}

TEST_F(RuntimeTest, JobReportToTheLocalWorkerBacksOff) {
  // SetUp() left no current assignment, so the report fails at once and without contacting the
  // worker.
  EXPECT_FALSE(zxreportjob(ZxStatus(ZxStatus::kComplete)));
  EXPECT_TRUE(logHas("unable to report job...  assignment not available.\n"));

  assign();
  // Tag 4 and tag 2 both lead to another attempt. Tag 2 is the worker's general problem, which has
  // its own line in the log.
  worker.sequence(206, {Answer::reply(4), Answer::reply(2), Answer::reply(1)});
  ZxSubjob s;
  s.status(ZxStatus(ZxStatus::kComplete));
  EXPECT_TRUE(zxreportjob(s));
  std::vector<Request> sent = tagged(worker, 206);
  ASSERT_EQ(sent.size(), 3u);
  // The caller set only a status. Ids and host are filled in from the assignment, so the host is
  // "render07" here, whereas a work report carries the name of the machine itself.
  auto* got = dynamic_cast<ZxSubjob*>(sent[0].content.get());
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->pid(), 42);
  EXPECT_EQ(got->id(), 3);
  EXPECT_EQ(str(got->host()), "render07");
  EXPECT_TRUE(got->complete());
  // The pause grows with the attempts: 2 % 5 + 1 = 3 s after the first and twice that after the
  // second.
  EXPECT_EQ(sleeps(), (std::vector<long long>{3, 6}));
  EXPECT_TRUE(logHas("WARNING: worker reports a general problem... will retry again.\n"));
  EXPECT_TRUE(logHas("received confirmation from worker.\n"));
}

// The stand-ins run threads: the child re-runs the test alone instead of forking this process.
TEST_F(RuntimeTest, JobReportEndsTheProcessOnAShutdownOrder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  assign();
  // Tag 203 is the order to shut down. The call does not return then but ends the process with
  // exit code 1.
  worker.on(206, Answer::reply(203));
  EXPECT_EXIT(zxreportjob(ZxStatus(ZxStatus::kComplete)), testing::ExitedWithCode(1), "");
}

TEST_F(RuntimeTest, JobReportEndsTheProcessWhenTheWorkerStaysAway) {
  // Set here again because googletest restores its flags after every test.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  assign();
  // Without a worker to confirm the report, the process also ends with exit code 1 once the
  // attempts are used up, so code after such a call cannot count on being reached.
  workerDown();
  EXPECT_EXIT(zxreportjob(ZxStatus(ZxStatus::kFailed)), testing::ExitedWithCode(1), "");
}

// ---- development mode

class DevelopmentTest : public RuntimeTest {
 protected:
  // The id of 77 and the complete status of the items are there to be undone: loading an archive
  // must set the id to 0 and make every item pending again. The caller owns the returned job.
  static ZxJob* devJob(const char* name, std::initializer_list<const char*> items) {
    auto* job = new ZxJob;
    job->id(77);
    job->name(name);
    for (const char* n : items) {
      auto* w = new ZxWork;
      w->name(n);
      w->status(ZxStatus(ZxStatus::kComplete));
      job->agenda().append(w);
    }
    return job;
  }
  // A job with three agenda items, archived in the test's folder.
  std::string archive() {
    std::unique_ptr<ZxJob> job(devJob("dev", {"1", "2", "3"}));
    std::string path = dir / "dev.kja";
    job->archive(path.c_str());
    return path;
  }
  // Loads the archive as the current job. The capture only keeps the loading message out of the
  // test's output.
  void load(const std::string& path) {
    captured([&] {
      _zx_set_job(path.c_str());
      return 0;
    });
  }
};

// The archive's form is found from its contents, whatever the file is called: a binary job, an
// XML job, or an XML job list whose first job is taken.
TEST_F(DevelopmentTest, ArchiveOfEveryFormIsLoaded) {
  std::unique_ptr<ZxJob> one(devJob("xml-one", {"a", "b"}));
  std::string xmlJob = dir / "one.kja";
  // The archive functions return a positive number on success, which is checked first so that a
  // failed write is not mistaken for a failed load.
  ASSERT_GT(one->archiveXML(xmlJob.c_str()), 0);
  load(xmlJob);
  ASSERT_NE(zxjobobj(), nullptr);
  EXPECT_EQ(str(zxjobobj()->name()), "xml-one");
  // Both items count as still to do although they were archived as complete.
  EXPECT_EQ(zxjobobj()->todo(), 2);
  EXPECT_EQ(zxjobid(), 0);

  ZxJobList list;
  list.append(devJob("first", {"x", "y", "z", "w"}));
  list.append(devJob("second", {"q"}));
  std::string xmlList = dir / "list.xja";
  ASSERT_GT(list.archiveXML(xmlList.c_str()), 0);
  load(xmlList);
  EXPECT_EQ(str(zxjobobj()->name()), "first");
  // Four items belong to the first job of the list. The second job, with one item, is ignored.
  EXPECT_EQ(zxjobobj()->todo(), 4);
  EXPECT_TRUE(zxjobobj()->agenda().get(3)->pending());

  // A missing file still makes a current, empty development job: nothing to serve.
  load(dir / "missing.xja");
  ASSERT_NE(zxjobobj(), nullptr);
  EXPECT_TRUE(_zx_dev_env());
  EXPECT_EQ(zxjobobj()->todo(), 0);
  ZxWork work;
  // With an empty agenda the very first request already succeeds with complete work, so a job
  // script ends normally.
  EXPECT_TRUE(captured([&] { return zxrequestwork(work); }).result);
  EXPECT_TRUE(work.complete());
}

TEST_F(DevelopmentTest, AgendaServedFromTheArchiveWithoutAFarm) {
  std::string path = archive();
  Output o = captured([&] {
    _zx_set_job(path.c_str());
    return 0;
  });
  EXPECT_EQ(o.out, "loading development environment. using file: " + path + "\n");
  ASSERT_NE(_zx_assignment(), nullptr);
  EXPECT_TRUE(_zx_dev_env());
  // The archived 77 is dropped, and a job id of 0 is what a script sees in development mode.
  EXPECT_EQ(zxjobid(), 0);
  EXPECT_EQ(zxjobobj()->todo(), 3);
  EXPECT_TRUE(zxsubjobobj()->pending());
  EXPECT_TRUE(zxjobobj()->agenda().get(0)->pending());

  std::vector<std::string> served;
  for (int i = 0; i < 3; ++i) {
    ZxWork work;
    Output r = captured([&] { return zxrequestwork(work); });
    EXPECT_TRUE(r.result);
    // An item is handed out as running, and the caller then reports it complete, just as on the
    // farm.
    EXPECT_TRUE(work.running());
    served.push_back(str(work.name()));
    EXPECT_EQ(r.err, "dev - requesting work.\ngot work: " + served.back() + "\n");
    work.status(ZxStatus(ZxStatus::kComplete));
    EXPECT_TRUE(zxreportwork(work));
  }
  // Each item is served once, in the order of the agenda.
  EXPECT_EQ(served, (std::vector<std::string>{"1", "2", "3"}));
  ZxWork last;
  // The fourth request finds nothing left. It still returns true, and the complete status is what
  // ends the caller's loop.
  EXPECT_TRUE(captured([&] { return zxrequestwork(last); }).result);
  EXPECT_TRUE(last.complete());
  EXPECT_TRUE(logHas("dev - complete notification - job done.\n"));

  // A status other than complete is accepted in development mode and only brings a warning in the
  // log, so the report returns true.
  ZxWork failed;
  failed.name("2");
  failed.status(ZxStatus(ZxStatus::kFailed));
  EXPECT_TRUE(zxreportwork(failed));
  EXPECT_TRUE(logHas("WARNING: work not set to complete.  Is this ok?\n"));
  EXPECT_TRUE(zxreportjob(ZxStatus(ZxStatus::kComplete)));
  EXPECT_TRUE(logHas("dev - reporting status on job: complete\n"));

  // Nothing reached the farm.
  EXPECT_TRUE(sub.requests().empty());
  EXPECT_TRUE(supe.requests().empty());
  for (const Request& r : worker.requests()) EXPECT_EQ(r.tag, 111);  // flight-check paths only
}

}  // namespace
