// The local farm services' control: the exact programs and argument lists of each back end,
// what their answers mean, the unit names and programs refused before anything runs, and the
// real runner with a stand-in systemctl.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include "RecordingProcessRunner.h"
#include "platform/IProcessRunner.h"
#include "platform/ServiceControl.h"

namespace {

using kilntest::RecordingProcessRunner;
using platform::ProcessResult;
using platform::ServiceAnswer;
using platform::ServiceControl;
using platform::ServiceSettings;
using Action = platform::ServiceControl::Action;

// An executable file of this test's own, so the program checks pass.
QString writeScript(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
  // The path lies inside the temporary directory, so it is absolute and passes the check that
  // refuses bare program names.
  const QString path = dir.filePath(name);
  QFile file(path);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and so does not compile in a
  // function that returns a string.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(body);
  // Closed before anyone runs it: Linux refuses to execute a file that is still open for writing,
  // and buffered text might not be on disk yet.
  file.close();
  // A newly created file has no execute bit, so it is set here. Group and others may read and run
  // the script but not write it; the root test below adds that one right.
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  return path;
}

// googletest builds a new fixture for each test, so each has its own directory, script and
// recorder, and no answer or recorded call carries over.
class ServiceControlTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so no test runs without its directory.
    ASSERT_TRUE(dir.isValid());
    program = writeScript(dir, "control", "#!/bin/sh\nexit 0\n");
  }
  // The fields are the back end, the systemctl program, the supervisor's unit, the worker's unit
  // and the control script. The same file serves as program here and as script in scripts(), so
  // one comparison fits both back ends.
  ServiceSettings systemd() const {
    return {"systemd", program, "kiln-supervisor.service", "kiln-worker.service", QString()};
  }
  ServiceSettings scripts() const { return {"scripts", QString(), "", "", program}; }
  // Each control built here shares the fixture's runner, so an answer set on the runner also
  // reaches controls that already exist.
  ServiceControl control(const QString& name, const ServiceSettings& settings) const {
    return ServiceControl(name, settings, runner);
  }

  QTemporaryDir dir;
  QString program;
  // Takes the place of the real process runner: tests set its answers and read back the calls it
  // was given.
  std::shared_ptr<RecordingProcessRunner> runner = std::make_shared<RecordingProcessRunner>();
};

// Every question and action of both daemons, with the program and time-out it runs under.
TEST_F(ServiceControlTest, EachOperationRunsItsExactArgumentList) {
  using Op = std::function<ServiceAnswer(const ServiceControl&)>;
  // std::function calls a member pointer on its first argument, so the three questions fit the
  // same table as the actions.
  const Op running = &ServiceControl::isRunning, installed = &ServiceControl::isInstalled,
           boot = &ServiceControl::isAutoStart;
  // Wraps an action as an Op. It is captured by value, since the parameter is gone by the time the
  // Op is called.
  const auto act = [](Action a) { return Op([a](const ServiceControl& c) { return c.run(a); }); };
  const struct {
    const char* kind;
    const char* name;
    Op op;
    const char* arguments;  // empty: no process runs
    // Questions get 5 seconds and actions 90. The 0 in the row that runs no process is not
    // compared.
    int timeoutMs;
  } cases[] = {
      {"systemd", "supervisor", running, "is-active --quiet kiln-supervisor.service", 5000},
      {"systemd", "worker", running, "is-active --quiet kiln-worker.service", 5000},
      {"systemd", "worker", installed, "show --property=LoadState --value kiln-worker.service",
       5000},
      {"systemd", "supervisor", boot, "is-enabled --quiet kiln-supervisor.service", 5000},
      {"systemd", "supervisor", act(Action::Start), "start kiln-supervisor.service", 90000},
      {"systemd", "supervisor", act(Action::Stop), "stop kiln-supervisor.service", 90000},
      {"systemd", "worker", act(Action::Restart), "restart kiln-worker.service", 90000},
      {"systemd", "worker", act(Action::EnableAtBoot), "enable kiln-worker.service", 90000},
      {"systemd", "worker", act(Action::DisableAtBoot), "disable kiln-worker.service", 90000},
      {"systemd", "worker", act(Action::EnableForDesktopUser), "--user enable kiln-worker.service",
       90000},
      {"systemd", "worker", act(Action::DisableForDesktopUser),
       "--user disable kiln-worker.service", 90000},
      {"scripts", "supervisor", running, "supervisor status", 5000},
      {"scripts", "worker", installed, "", 0},
      {"scripts", "worker", boot, "worker is-enabled", 5000},
      {"scripts", "supervisor", act(Action::Start), "supervisor start", 90000},
      {"scripts", "supervisor", act(Action::Stop), "supervisor stop", 90000},
      {"scripts", "worker", act(Action::Restart), "worker restart", 90000},
      {"scripts", "worker", act(Action::EnableAtBoot), "worker enable", 90000},
      {"scripts", "worker", act(Action::DisableAtBoot), "worker disable", 90000},
      {"scripts", "worker", act(Action::EnableForDesktopUser), "worker enable-user", 90000},
      {"scripts", "worker", act(Action::DisableForDesktopUser), "worker disable-user", 90000},
  };
  for (const auto& c : cases) {
    // Each row must see its own call alone; with the previous row's call still recorded, the size
    // check below would find 2.
    runner->clear();
    // Wrapped in QLatin1String to compare the text; == on two plain char pointers would compare
    // addresses.
    const ServiceControl service =
        control(c.name, QLatin1String(c.kind) == "systemd" ? systemd() : scripts());
    EXPECT_EQ(service.unusable(), "");
    c.op(service);
    const QList<RecordingProcessRunner::Call> calls = runner->calls();
    // An empty string starts with its terminator. With scripts, isInstalled is answered without a
    // process, so nothing may be recorded.
    if (!*c.arguments) {
      EXPECT_TRUE(calls.isEmpty()) << c.kind << " " << c.name;
      continue;
    }
    // Fatal, because calls[0] below needs an element to exist.
    ASSERT_EQ(calls.size(), 1) << c.arguments;
    EXPECT_EQ(calls[0].program, program);
    EXPECT_EQ(calls[0].arguments.join(' '), c.arguments);
    EXPECT_EQ(calls[0].timeoutMs, c.timeoutMs) << c.arguments;
  }
}

// Exit 0 is yes, a quiet other exit no; a complaint, a time-out or a crash cannot be told and
// carries its text, never a stale yes or no.
TEST_F(ServiceControlTest, AnswersReadFromExitCodesAndStandardError) {
  // A result that differs from the default only in how the process ended, so the expected text
  // must come from the end alone.
  const auto ended = [](ProcessResult::End end) {
    ProcessResult r;
    r.end = end;
    return r;
  };
  const struct {
    ProcessResult result;
    // Empty when the answer cannot be told, which is distinct from false. Exit 3 with no complaint
    // gives false, while exit 1 with "Access denied" gives no value.
    std::optional<bool> running;
    const char* error;
  } cases[] = {
      {RecordingProcessRunner::exited(0), true, ""},
      {RecordingProcessRunner::exited(3), false, ""},
      {RecordingProcessRunner::exited(1, "", "Access denied\n"), std::nullopt, "Access denied"},
      {ended(ProcessResult::End::TimedOut), std::nullopt, "The program did not finish in time"},
      {ended(ProcessResult::End::Crashed), std::nullopt, "The program crashed"},
      {ended(ProcessResult::End::FailedToStart), std::nullopt, "The program could not be started"},
  };
  const ServiceControl service = control("supervisor", systemd());
  for (const auto& c : cases) {
    // The lambda refers to this row's c, so it has to be replaced before the service runs anything
    // after the loop; the next answer() call does that.
    runner->answer([&](const RecordingProcessRunner::Call&) { return c.result; });
    const ServiceAnswer running = service.isRunning();
    EXPECT_EQ(running.value, c.running) << c.error;
    // The complaint is trimmed: "Access denied\n" on standard error is reported without its
    // newline.
    EXPECT_EQ(running.error, c.error);
  }

  runner->answer([](const RecordingProcessRunner::Call&) {
    return RecordingProcessRunner::exited(1, "", "Access denied");
  });
  // An action reads the same result differently from a question. Exit 1 with a complaint leaves
  // isRunning without a value, but a start that failed is a definite false.
  const ServiceAnswer start = service.start();
  EXPECT_EQ(start.value, false);
  EXPECT_EQ(start.error, "Access denied");
  // A quiet non-zero exit is a plain no to a question, with an empty error. For an action it is a
  // failure that needs a text, so the exit code supplies one.
  runner->answer(
      [](const RecordingProcessRunner::Call&) { return RecordingProcessRunner::exited(1); });
  EXPECT_EQ(service.stop().error, "Exited with code 1");

  // The exit code is 0 in all three cases, so the printed load state alone decides. Only "loaded"
  // counts as installed, with its newline ignored; a masked unit does not.
  for (const auto& [state, installed] :
       {std::pair{"loaded\n", true}, std::pair{"not-found\n", false}, std::pair{"masked", false}}) {
    runner->answer([state = QString(state)](const RecordingProcessRunner::Call&) {
      return RecordingProcessRunner::exited(0, state);
    });
    EXPECT_EQ(service.isInstalled().value, installed) << state;
  }
}

TEST_F(ServiceControlTest, RefusedUnitsAndProgramsRunNothing) {
  // Created empty with default permissions, which lack the execute bit, so it exists but cannot be
  // run.
  const QString notExecutable = dir.filePath("plain");
  QFile plain(notExecutable);
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  const struct {
    ServiceSettings settings;
    // Picks the unit: "supervisor" the first, "worker" the second. "proxy" matches neither, so its
    // unit name is empty and refused although both units are valid.
    const char* name;
    // Compared as a prefix, since the text for a file that is not executable goes on after the
    // colon.
    const char* reason;
  } cases[] = {
      {{"systemd", program, "x.service; touch p", "", ""},
       "supervisor",
       "Refused unit name: x.service; touch p"},
      {{"systemd", program, "", "$(touch p).service", ""},
       "worker",
       "Refused unit name: $(touch p).service"},
      {{"systemd", program, "-H.service", "", ""}, "supervisor", "Refused unit name: -H.service"},
      {{"systemd", program, "kiln.socket", "", ""}, "supervisor", "Refused unit name: kiln.socket"},
      {{"systemd", program, "", "", ""}, "worker", "Refused unit name: "},
      {{"systemd", program, "a.service", "b.service", ""}, "proxy", "Refused unit name: "},
      {{"systemd", "systemctl", "a.service", "", ""},
       "supervisor",
       "Not an absolute path: systemctl"},
      {{"scripts", "", "", "", "bin/control"}, "worker", "Not an absolute path: bin/control"},
      {{"scripts", "", "", "", ""}, "worker", "No program is configured"},
      {{"scripts", "", "", "", notExecutable}, "worker", "Not an executable file: "},
      {{"none", program, "a.service", "b.service", program},
       "worker",
       "Local farm services are not controlled from here"},
      {{"initd", program, "a.service", "b.service", program},
       "worker",
       "Local farm services are not controlled from here"},
  };
  for (const auto& c : cases) {
    const ServiceControl service = control(c.name, c.settings);
    EXPECT_TRUE(service.unusable().startsWith(c.reason)) << service.unusable().toStdString();
    // An unusable service counts as not installed, a definite no, while whether it runs or starts
    // at boot stays unknown.
    EXPECT_EQ(service.isInstalled().value, false);
    EXPECT_EQ(service.isRunning().value, std::nullopt);
    EXPECT_EQ(service.isAutoStart().value, std::nullopt);
    const ServiceAnswer start = service.start();
    EXPECT_FALSE(start.yes());
    EXPECT_EQ(start.error, service.unusable());
  }
  // The recorder is not cleared between rows, so a single call from any row would show here.
  EXPECT_TRUE(runner->calls().isEmpty()) << runner->argumentLines().join('\n').toStdString();
  // A shell handed one of these unit names would have run touch and left p in the working
  // directory.
  EXPECT_FALSE(QFile::exists("p"));
}

TEST_F(ServiceControlTest, ScriptOthersMayChangeIsRefusedToRoot) {
  // Only root can create the root-owned file this case needs, so other users skip it.
  if (::geteuid() != 0) GTEST_SKIP() << "the check applies to a process with root's rights";
  QFile(program).setPermissions(QFile(program).permissions() | QFile::WriteOther);
  const ServiceControl service = control("worker", scripts());
  EXPECT_EQ(service.unusable(), "Not owned by root alone: " + program);
  // The answer is ignored; what matters is that the refusal keeps the runner from being called.
  service.start();
  EXPECT_TRUE(runner->calls().isEmpty());
}

// ---- the real runner ------------------------------------------------------------------------

TEST_F(ServiceControlTest, StandInSystemctlReceivesEachArgumentApart) {
  // Does not exist until the script first appends to it. Each argument goes on a line of its own,
  // so a wrong split or join would change the content.
  const QString seen = dir.filePath("seen");
  const QString systemctl = writeScript(
      dir, "systemctl",
      QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n"
                     "[ \"$1\" = stop ] && { echo 'Access denied' >&2; exit 1; }\nexit 0\n")
          .arg(seen)
          .toUtf8());
  // Refused because of the blank, so the script does not run and the seen file stays untouched for
  // the worker below.
  const ServiceControl service("worker",
                               {"systemd", systemctl, "", "kiln-worker@two words.service", ""},
                               std::make_shared<platform::ProcessRunner>());
  EXPECT_TRUE(service.unusable().startsWith("Refused unit name")) << "a blank is not a unit's";

  const ServiceControl worker("worker", {"systemd", systemctl, "", "kiln-worker.service", ""},
                              std::make_shared<platform::ProcessRunner>());
  EXPECT_TRUE(worker.start().yes());
  // Read before stop(), which would append its own two lines to the same file.
  QFile file(seen);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "start\nkiln-worker.service\n");
  const ServiceAnswer stop = worker.stop();
  // A real exit 1 with a complaint gives the same answer as the recorded one in the test above.
  EXPECT_EQ(stop.value, false);
  EXPECT_EQ(stop.error, "Access denied");
}

TEST_F(ServiceControlTest, RealRunnerEndsEveryWay) {
  platform::ProcessRunner runner;
  // Refused without a search through PATH. This end is distinct from FailedToStart, which the
  // absolute but missing path below gets.
  ProcessResult relative = runner.run("sh", {"-c", "touch p"}, 5000);
  EXPECT_EQ(relative.end, ProcessResult::End::Refused);
  EXPECT_EQ(relative.failureText(), "Not an absolute path: sh");
  EXPECT_FALSE(QFile::exists("p"));

  const ProcessResult missing = runner.run(dir.filePath("missing"), {}, 5000);
  EXPECT_EQ(missing.end, ProcessResult::End::FailedToStart);

  const QString sh = "/bin/sh";
  // After -c and its script, sh takes "-" as $0 and the next argument as $1. The blank and
  // semicolon therefore have to come back as printed text, not as a second command.
  const ProcessResult words =
      runner.run(sh, {"-c", "printf %s \"$1\"; echo oops >&2; exit 4", "-", "a b; touch p"}, 5000);
  EXPECT_EQ(words.end, ProcessResult::End::Exited);
  EXPECT_EQ(words.exitCode, 4);
  EXPECT_EQ(words.out, "a b; touch p");
  // Standard error takes precedence over the exit code: the text is "oops", not a message about
  // code 4.
  EXPECT_EQ(words.failureText(), "oops");
  EXPECT_FALSE(QFile::exists("p"));

  // cat returns only at end of input, so an open standard input would run into the time-out
  // instead of printing "end".
  const ProcessResult input = runner.run(sh, {"-c", "cat; echo end"}, 5000);
  EXPECT_EQ(input.out, "end\n") << "standard input is empty";

  const ProcessResult slow = runner.run(sh, {"-c", "sleep 30"}, 200);
  EXPECT_EQ(slow.end, ProcessResult::End::TimedOut);

  // $$ is the shell's own process id. Death by a signal is reported as a crash, not as an exit
  // with a code.
  const ProcessResult killed = runner.run(sh, {"-c", "kill -9 $$"}, 5000);
  EXPECT_EQ(killed.end, ProcessResult::End::Crashed);
}

}  // namespace
