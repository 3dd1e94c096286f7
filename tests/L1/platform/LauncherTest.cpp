/*
 * Checks how outside programs are started and how failures are told. Small shell scripts play the
 * viewer, the terminal and the desktop's opener; they write what they were given into a file,
 * which the tests poll because the programs run on their own. Failures come back as signals of
 * LaunchNotices, watched by a spy. The last test swaps in a recording launcher to show that the
 * free functions go through whichever launcher is in use.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <functional>

#include "RecordingLauncher.h"
#include "RecordingLogger.h"
#include "config/Constants.h"
#include "platform/Launch.h"
#include "platform/LaunchNotices.h"
#include "platform/SystemLauncher.h"

namespace {

using kilntest::RecordingLauncher;
using platform::SystemLauncher;

// Hostile words: each must reach the program as it is.
const QStringList kWords{QStringLiteral("a b"),
                         QStringLiteral("$(touch pwned)"),
                         QStringLiteral("`touch pwned`"),
                         QStringLiteral("it's"),
                         QStringLiteral("semi;colon"),
                         QStringLiteral("*"),
                         QString(),
                         QStringLiteral("-e"),
                         QStringLiteral("line\nbreak"),
                         QStringLiteral("Grüße")};

// Gives an empty text when the file cannot be opened, so a test can poll for output that has not
// been written yet.
QString readText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class SystemLauncherTest : public testing::Test {
 protected:
  // Scripts are written into the test's own folder.
  SystemLauncherTest() {
    // A word run by a shell would create "pwned" in the current folder. With the test's folder as
    // the current one, the tests can look for it there and nothing is left behind.
    QDir::setCurrent(_dir.path());
    qputenv("TMPDIR", QFile::encodeName(_dir.path()));
  }
  // Leaves the temporary folder before the members are destroyed, as _dir removes it from disk in
  // its own destructor.
  ~SystemLauncherTest() override {
    QDir::setCurrent(_saved);
    // A null value means that the variable was not set before, so it is removed again and not left
    // as an empty one.
    if (_savedTmp.isNull())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", _savedTmp);
  }

  // A program that writes its arguments, one a line, and the variable KILN_TEST into a file.
  QString recorder(const QString& name) {
    const QString path = _dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // printf repeats its format for each argument, so an empty word still gives a line of its own.
    // $0 is the script's own path, so the program "viewer" writes to "viewer.out". Without
    // KILN_TEST the last line is just "env=".
    file.write(
        "#!/bin/sh\n{ printf '%s\\n' \"$@\"; printf 'env=%s\\n' \"$KILN_TEST\"; } > \"$0.out\"\n");
    // Closed before anyone runs it, so that the whole script is on disk and no longer open for
    // writing.
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
  }
  // Builds the text that a recorder() program writes. The word "a b" with the variable "v 1" gives
  // "a b", a line break, "env=v 1" and another line break.
  static QString expected(const QStringList& words, const QString& env = QString()) {
    QString out;
    for (const QString& word : words) out += word + QLatin1Char('\n');
    // arg() applies to the literal alone, so a percent sign in one of the words is left as it is.
    return out + QStringLiteral("env=%1\n").arg(env);
  }
  QStringList scripts() const {
    return QDir(_dir.path()).entryList({QStringLiteral("temp_*.command")}, QDir::Files);
  }

  QTemporaryDir _dir;
  // Member initialisers run before the constructor's body, so these two still hold the folder and
  // the variable as they were before the test changed them.
  QString _saved = QDir::currentPath();
  QByteArray _savedTmp = qgetenv("TMPDIR");
};

TEST_F(SystemLauncherTest, StartProcessHandsTheArgumentsOverUnsplit) {
  const QString program = recorder(QStringLiteral("viewer"));
  // The launcher is a temporary and gone after this line; the started program must carry on
  // without it.
  SystemLauncher().startProcess(program, kWords);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return readText(program + ".out") == expected(kWords); }, 10000))
      << readText(program + ".out").toStdString();
  EXPECT_FALSE(QFile::exists(_dir.filePath(QStringLiteral("pwned"))));
}

TEST_F(SystemLauncherTest, OpenFolderGivesTheOpenerAnAbsolutePath) {
  const QString opener = recorder(QStringLiteral("opener"));
  // A folder named like an option. Passed on as it is, the opener could take it for a switch; as
  // an absolute path it begins with a slash.
  QDir(_dir.path()).mkdir(QStringLiteral("-rf"));
  SystemLauncher({}, opener).openFolder(QStringLiteral("-rf"));
  const QString absolute = _dir.filePath(QStringLiteral("-rf"));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return readText(opener + ".out") == expected({absolute}); }, 10000))
      << readText(opener + ".out").toStdString();
}

TEST_F(SystemLauncherTest, ShellScriptIsPrivateAndQuotesEveryWord) {
  const QString script = SystemLauncher::writeShellScript(QStringLiteral("my prog"), kWords);
  ASSERT_FALSE(script.isEmpty());
  EXPECT_TRUE(QFileInfo(script).fileName().startsWith(QStringLiteral("temp_")));
  EXPECT_TRUE(script.endsWith(QStringLiteral(".command")));
  struct stat info;
  ASSERT_EQ(stat(QFile::encodeName(script).constData(), &info), 0);
  // 07777 also covers the set-user, set-group and sticky bits, so the script has to be usable by
  // its owner alone, with no special bit set.
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  // Each word stands in single quotes, where the shell expands nothing. A quote inside a word
  // closes the text, adds an escaped quote and opens it again: it's becomes 'it'\''s'. The empty
  // word stays as '' or it would vanish from the arguments.
  EXPECT_EQ(readText(script),
            QStringLiteral("#!/bin/sh\n'my prog' 'a b' '$(touch pwned)' '`touch pwned`' 'it'\\''s' "
                           "'semi;colon' '*' '' '-e' 'line\nbreak' 'Grüße'\n"));
  // Written by a direct call with no launch to follow, so the test removes it itself.
  QFile::remove(script);
}

// The terminal is the shell itself here: it runs the script as a terminal would.
TEST_F(SystemLauncherTest, ShellRunsTheCommandWithTheAddedVariablesThenTheScriptGoes) {
  const QString program = recorder(QStringLiteral("render"));
  SystemLauncher launcher({QStringLiteral("/bin/sh")}, {}, 50);
  launcher.startProcessInShell(program, kWords,
                               {{QStringLiteral("KILN_TEST"), QStringLiteral("v 1")}});
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return readText(program + ".out") == expected(kWords, QStringLiteral("v 1")); }, 10000))
      << readText(program + ".out").toStdString();
  EXPECT_FALSE(QFile::exists(_dir.filePath(QStringLiteral("pwned"))));
  // The script file is removed after the run without any further call, which may take a moment,
  // hence the wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return scripts().isEmpty(); }, 10000));
}

TEST_F(SystemLauncherTest, MissingTerminalIsLoggedAndTheScriptGoes) {
  kilntest::RecordingLog log({config::constants::logLevelWarning});
  SystemLauncher launcher({_dir.filePath(QStringLiteral("no-terminal")), QStringLiteral("-e")});
  launcher.startProcessInShell(QStringLiteral("true"), {}, {});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !log->lines().isEmpty(); }, 10000));
  EXPECT_TRUE(log->messages()[0].startsWith(QStringLiteral("Could not start ")));
  // Checked with no further wait: by the time the warning can be read, the script must be gone.
  EXPECT_TRUE(scripts().isEmpty());
}

// What cannot start is told to whoever listens (the main window), naming the program, however
// it was to be started; an opener that cannot start is told with what it was to open.
TEST_F(SystemLauncherTest, AProgramThatCannotStartIsToldNamingIt) {
  const QString missing = _dir.filePath(QStringLiteral("missing"));
  // The first entry is the terminal program and the rest are its arguments. The notice expected
  // below therefore names the program without "-e".
  SystemLauncher launcher({missing + QStringLiteral("-terminal"), QStringLiteral("-e")},
                          missing + QStringLiteral("-opener"));
  struct Case {
    const char* what;
    std::function<void()> launch;
    QString program;
  };
  const Case cases[] = {
      {"program", [&] { launcher.startProcess(missing + "-viewer", {QStringLiteral("a")}); },
       missing + "-viewer"},
      {"shell", [&] { launcher.startProcessInShell(QStringLiteral("true"), {}, {}); },
       missing + "-terminal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set up before the launch, because the signal may be sent while the call is still running.
    QSignalSpy told(platform::LaunchNotices::me(), &platform::LaunchNotices::notStarted);
    c.launch();
    // wait() only sees signals that arrive from now on, so the count is asked first; otherwise a
    // notice already received would let it run into its time limit.
    ASSERT_TRUE(told.count() > 0 || told.wait(10000));
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.first().first().toString(), c.program);
  }
}

// An opener that fails is told with what it was to open and the last line it wrote to its
// error output, or how it ended when it wrote nothing; one that succeeds is not told, whatever
// it wrote. The opener here: "ok" ends well, "say" writes and ends well, "status" ends with 4,
// "crash" is killed, anything else writes as the desktop's opener does and ends with 3.
TEST_F(SystemLauncherTest, AFailingOpenerIsToldWithWhatItSaid) {
  const QString opener = _dir.filePath(QStringLiteral("opener"));
  QFile file(opener);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "#!/bin/sh\n"
      "case \"$1\" in\n"
      "  */ok) exit 0 ;;\n"
      "  */say) echo 'opened, with a warning' >&2; exit 0 ;;\n"
      "  */status) exit 4 ;;\n"
      "  */crash) kill -9 $$ ;;\n"
      "esac\n"
      "echo 'xdg-open: 882: firefox: not found' >&2\n"
      "echo \"xdg-open: no method available for opening '$1'\" >&2\n"
      "echo >&2\n"
      "exit 3\n");
  file.close();
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString missing = _dir.filePath(QStringLiteral("missing-opener"));
  // One way of opening something, with the target and the reason that the notice must carry.
  struct Case {
    const char* what;
    QString opener;
    std::function<void(SystemLauncher&)> open;
    QString target;
    QString reason;
  };
  const QString folder = _dir.filePath(QStringLiteral("some folder"));
  // Targets are told as the opener got them: a relative folder as its absolute path, a web address
  // with the space encoded as %20, and a file address as a plain local path. With nothing on the
  // error output, the reason tells how the opener ended: by its status, or abnormally when it was
  // killed.
  const Case cases[] = {
      {"message", opener, [&](SystemLauncher& l) { l.openFolder(folder); }, folder,
       "xdg-open: no method available for opening '" + folder + "'"},
      {"relative folder", opener, [&](SystemLauncher& l) { l.openFolder("some folder"); }, folder,
       "xdg-open: no method available for opening '" + folder + "'"},
      {"status only", opener, [&](SystemLauncher& l) { l.openFolder("status"); },
       _dir.filePath("status"), opener + " ended with status 4."},
      {"killed", opener, [&](SystemLauncher& l) { l.openFolder("crash"); }, _dir.filePath("crash"),
       opener + " ended abnormally."},
      {"address", opener,
       [&](SystemLauncher& l) { l.openUrl(QUrl("https://example.org/a b?q=1")); },
       "https://example.org/a%20b?q=1",
       "xdg-open: no method available for opening 'https://example.org/a%20b?q=1'"},
      {"file address", opener, [&](SystemLauncher& l) { l.openUrl(QUrl::fromLocalFile(folder)); },
       folder, "xdg-open: no method available for opening '" + folder + "'"},
      {"cannot start", missing, [&](SystemLauncher& l) { l.openFolder(folder); }, folder,
       "Could not start " + missing + ": it is not installed or cannot be run."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SystemLauncher launcher({}, c.opener);
    // A fresh spy in each round, so its count starts at zero.
    QSignalSpy told(platform::LaunchNotices::me(), &platform::LaunchNotices::notOpened);
    // Those that end well go first: were they told, they would be told before the failure.
    launcher.openFolder(QStringLiteral("ok"));
    launcher.openFolder(QStringLiteral("say"));
    c.open(launcher);
    // The missing opener fails for "ok" and "say" as well, which gives three notices with the case
    // itself. The working one fails only for the case.
    const qsizetype expected = c.opener == missing ? 3 : 1;  // nothing starts without an opener
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.count() >= expected; }, 10000));
    // Leaves time for a notice too many to arrive, as the wait above ends as soon as the expected
    // number is reached.
    QTest::qWait(50);
    ASSERT_EQ(told.count(), expected);
    QStringList reasons;
    // With the missing opener the notices for "ok" and "say" are in the list too, so only those
    // about this case's target are compared.
    for (const QList<QVariant>& notice : told)
      if (notice.at(0).toString() == c.target) reasons << notice.at(1).toString();
    EXPECT_EQ(reasons, QStringList(c.reason));
  }
}

TEST(Launch, GoesThroughTheLauncherInUse) {
  // Stands in for the real launcher during this test, so the calls are noted down and no program
  // is started.
  kilntest::ScopedRecordingLauncher launcher;
  platform::startProcess(QStringLiteral("viewer"), {QStringLiteral("a b")});
  platform::openFolder(QStringLiteral("/jobs/12"));
  platform::openUrl(QUrl(QStringLiteral("https://example.org/guide")));
  platform::startProcessInShell(QStringLiteral("render"),
                                {QStringLiteral("-s"), QStringLiteral("1")},
                                {{QStringLiteral("ZX_JOB"), QStringLiteral("12")}});
  // The whole list is compared, so the order of the calls counts too, and so do the fields a call
  // leaves empty: only startProcessInShell brings variables along.
  const QList<RecordingLauncher::Call> expected{
      {QStringLiteral("startProcess"), QStringLiteral("viewer"), {QStringLiteral("a b")}, {}},
      {QStringLiteral("openFolder"), QStringLiteral("/jobs/12"), {}, {}},
      {QStringLiteral("openUrl"), QStringLiteral("https://example.org/guide"), {}, {}},
      {QStringLiteral("startProcessInShell"),
       QStringLiteral("render"),
       {QStringLiteral("-s"), QStringLiteral("1")},
       {{QStringLiteral("ZX_JOB"), QStringLiteral("12")}}}};
  EXPECT_TRUE(launcher->calls == expected);
}

}  // namespace
