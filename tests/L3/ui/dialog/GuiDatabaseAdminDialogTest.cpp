// The database check dialog against small check scripts run by a real python3: output shown a
// paragraph per chunk as it arrives, the end of the run, and runs that do not end well.

#include <gtest/gtest.h>

#include <sys/types.h>
#include <QDialogButtonBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <csignal>
#include <memory>

#include "PostgresCluster.h"
#include "config/InternalConfigManager.h"
#include "platform/SystemInfo.h"
#include "ui/dialog/DatabaseAdminDialog.h"

namespace {

using ui::dialog::DatabaseAdminDialog;

// Prints its operation, then one chunk each time the test drops a file "go<n>" beside it; the
// last chunk holds two lines. Writes its process id first, to "pid".
const char* pacedScript = R"(import os, sys, time
here = os.path.dirname(os.path.abspath(__file__))
open(os.path.join(here, "pid"), "w").write(str(os.getpid()))
def wait(name):
    deadline = time.time() + 60
    while not os.path.exists(os.path.join(here, name)) and time.time() < deadline:
        time.sleep(0.01)
print("checking " + sys.argv[1], flush=True)
wait("go1")
print("2 ghost jobs found", flush=True)
wait("go2")
print("removed 2\nall clean", flush=True)
)";

// Gives each test a fresh folder for its script, the script's pid file and the "go" files that
// pace it, along with helpers that read the dialog's state.
class GuiDatabaseAdminDialog : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(_folder.isValid()); }

  // Writes to the same path each time, so a later call replaces the earlier script. The file is
  // closed, and so flushed, when the function returns, before a dialog can run it.
  QString script(const QByteArray& text) {
    const QString path = _folder.filePath("checks.py");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  }
  // Creating the file is the whole signal: the script only tests that the name exists, so nothing
  // is written to it.
  void go(const char* name) {
    QFile file(_folder.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // A text document has at least one block, so an empty browser gives a list with one empty string
  // and first() can be called on the result.
  static QStringList paragraphs(const DatabaseAdminDialog& dialog) {
    QStringList texts;
    for (QTextBlock block = dialog.textBrowser()->document()->begin(); block.isValid();
         block = block.next())
      texts << block.text();
    return texts;
  }
  // Asks the button as well as the box, because a button can be disabled on its own inside an
  // enabled box.
  static bool closeUsable(const DatabaseAdminDialog& dialog) {
    return dialog.buttonBox()->isEnabled() &&
           dialog.buttonBox()->button(QDialogButtonBox::Close)->isEnabled();
  }
  // Waits on the title while events keep running, for at most 30 seconds, and returns false when
  // the time is up. Failed runs reach the same title, so true says nothing about success.
  static bool finished(const DatabaseAdminDialog& dialog) {
    return QTest::qWaitFor(
        [&dialog] { return dialog.titleLabel()->text() == QLatin1String("Finished checks"); },
        30000);
  }

  QTemporaryDir _folder;
};

// The dialog is never shown here, so this is its state before any run: the plain title, no
// operation, and a button box that is disabled from the start.
TEST_F(GuiDatabaseAdminDialog, FormAsConstructed) {
  DatabaseAdminDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Database Admin");
  EXPECT_EQ(dialog.titleLabel()->text(), "Database Admin");
  EXPECT_EQ(dialog.titleLabel()->objectName(), "titleLabel");
  EXPECT_EQ(dialog.titleLabel()->maximumHeight(), 100);
  auto* frame = dialog.findChild<QFrame*>("detailsFrame");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->frameShape(), QFrame::StyledPanel);
  EXPECT_EQ(frame->frameShadow(), QFrame::Raised);
  auto* grid = frame->findChild<QGridLayout*>("gridLayout_2");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->spacing(), 0);
  EXPECT_EQ(grid->contentsMargins(), QMargins());
  EXPECT_EQ(dialog.textBrowser()->objectName(), "textBrowser");
  EXPECT_TRUE(dialog.textBrowser()->isReadOnly());
  EXPECT_EQ(dialog.buttonBox()->objectName(), "buttonBox");
  EXPECT_EQ(dialog.buttonBox()->standardButtons(), QDialogButtonBox::Close);
  EXPECT_FALSE(dialog.buttonBox()->isEnabled());
  EXPECT_NE(dialog.findChild<QLayout*>("verticalLayout"), nullptr);
  EXPECT_TRUE(dialog.operationArgument().isEmpty());
}

TEST_F(GuiDatabaseAdminDialog, ChunksShowAsParagraphsAndCloseWaitsForTheEnd) {
  DatabaseAdminDialog dialog;
  // The command and the operation are set before show(), because showing the dialog starts the
  // run.
  dialog.setCommand("python3", script(pacedScript));
  dialog.setOperationArgument("ghost-jobs");
  dialog.show();
  EXPECT_EQ(dialog.titleLabel()->text(), "Running checks");
  // Once the first text is there the script is waiting for "go1", so the checks that follow look
  // at a run that is certainly still going.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !dialog.textBrowser()->toPlainText().isEmpty(); }, 30000));
  EXPECT_EQ(paragraphs(dialog), QStringList({"checking ghost-jobs"})) << "the operation argument";
  EXPECT_FALSE(closeUsable(dialog));
  // Each "go" file releases exactly one more print, which lets the test look at the dialog between
  // two chunks.
  go("go1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return paragraphs(dialog).size() == 2; }, 30000));
  EXPECT_EQ(dialog.titleLabel()->text(), "Running checks");
  EXPECT_FALSE(closeUsable(dialog));
  go("go2");
  ASSERT_TRUE(finished(dialog));
  EXPECT_EQ(paragraphs(dialog),
            QStringList({"checking ghost-jobs", "2 ghost jobs found", "removed 2", "all clean"}));
  // Four paragraphs are joined by three newlines. A fourth newline would mean that the line end of
  // a chunk had become an empty paragraph.
  EXPECT_EQ(dialog.textBrowser()->toPlainText().count('\n'), 3) << "no empty paragraphs";
  EXPECT_TRUE(closeUsable(dialog));
  dialog.buttonBox()->button(QDialogButtonBox::Close)->click();
  // Close has the reject role in a QDialogButtonBox, so the dialog ends as Rejected even after a
  // good run.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
}

// However a run goes wrong, the dialog must reach its finished title and let the user close it.
// The silent run that exits cleanly is here too: it shows one empty paragraph and no message.
TEST_F(GuiDatabaseAdminDialog, RunsThatDoNotEndWellSaySoAndFinish) {
  struct Case {
    const char* name;
    const char* program;
    QByteArray script;  // null: no script at all
    QStringList shown;  // empty: the start error, checked by its beginning
  };
  const Case cases[] = {
      {"non-zero exit",
       "python3",
       "import sys\nprint('1 stuck job', flush=True)\nsys.stderr.write('boom')\nsys.exit(3)\n",
       {"1 stuck job", "The check script failed with exit code 3."}},
      {"clean exit, nothing printed", "python3", "pass\n", {""}},
      {"no such interpreter", "kiln-no-such-python3", "pass\n", {}},
      {"no such script", "python3", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DatabaseAdminDialog dialog;
    const QString missing = _folder.filePath("kiln-no-such-checks.py");
    // A null script is not written to disk; the dialog gets a path in the fresh folder where
    // nothing was created.
    dialog.setCommand(c.program, c.script.isNull() ? missing : script(c.script));
    dialog.setOperationArgument("all");
    dialog.show();
    ASSERT_TRUE(finished(dialog));
    EXPECT_TRUE(closeUsable(dialog));
    // Tested before the empty "shown" list, because the case without a script has an empty list
    // too and would otherwise be checked for the wrong message.
    if (c.script.isNull()) {
      EXPECT_EQ(paragraphs(dialog),
                QStringList{"The check script " + missing + " does not exist."});
    } else if (c.shown.isEmpty()) {
      // Only the beginning is compared, since the reason after the colon is not fixed by this
      // test; the whole text is printed if the check fails.
      EXPECT_TRUE(
          dialog.textBrowser()->toPlainText().startsWith("Could not start kiln-no-such-python3: "))
          << dialog.textBrowser()->toPlainText().toStdString();
    } else {
      // In the non-zero exit case the script also writes "boom" to standard error. The exact
      // comparison fails if that text turns up among the paragraphs.
      EXPECT_EQ(paragraphs(dialog), c.shown) << "standard error is not shown";
    }
  }
}

TEST_F(GuiDatabaseAdminDialog, DestroyingTheDialogEndsTheRunningScript) {
  // Held by pointer so that the dialog can be destroyed in the middle of the test and the process
  // looked at afterwards.
  auto dialog = std::make_unique<DatabaseAdminDialog>();
  dialog->setCommand("python3", script(pacedScript));
  dialog->setOperationArgument("all");
  dialog->show();
  // The script writes its pid file before its first print, so once a paragraph is visible the file
  // can be read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !paragraphs(*dialog).first().isEmpty(); }, 30000));
  QFile pidFile(_folder.filePath("pid"));
  ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
  const pid_t pid = pidFile.readAll().toInt();
  // toInt() gives 0 for unreadable text, and kill() with pid 0 addresses the test's own process
  // group, which would make the last check meaningless.
  ASSERT_GT(pid, 0);
  // Rejecting only hides the dialog here; the object lives on until the reset below, after which
  // the child has to be gone.
  dialog->reject();  // Escape while the script runs
  EXPECT_FALSE(dialog->isVisible());
  dialog.reset();
  // Signal 0 sends nothing and only asks whether the process exists. A child that has ended but
  // was not waited for still exists, so a failing call shows that it was reaped as well.
  EXPECT_NE(::kill(pid, 0), 0) << "the child is gone and reaped";
}

// ---- the stand-in of the farm's check script against a farm database -----------------------

// Planted rows: job 1 runs with an instance on a worker that is gone (address 555) and holds a
// resource there; job 2 has no work; job 3 registers since two hours; job 4 is complete with
// running work; job 5 runs without instances; job 9 is gone but its work, instance and resource
// are left; worker "zero" has the all-zero MAC address.
const char* plantedRows = R"(
delete from kiln.job; delete from kiln.work; delete from kiln.subjob; delete from kiln.host;
delete from kiln.resource;
insert into kiln.host values ('w1', 100, '02:5a:00:00:00:01'), ('zero', 101, '00:00:00:00:00:00');
insert into kiln.job values (1, 336, 0), (2, 320, 0), (4, 16, 0), (5, 336, 0),
  (3, 265, extract(epoch from now())::integer - 946702800 - 7200);
insert into kiln.work values (1, 0, 0, 336), (3, 0, -1, 320), (4, 0, 0, 336), (5, 0, -1, 320),
  (9, 0, 0, 16);
insert into kiln.subjob values (1, 0, 100, 336), (1, 1, 555, 336), (9, 0, 100, 16);
insert into kiln.resource (name, jobid, address) values ('lic', 1, 100), ('lic', 1, 555),
  ('lic', 9, 100);
)";

// Runs the real check script against a live database. The planted rows, the connection settings
// and the script setting are put in place for each test, and the settings are put back afterwards.
class PgDatabaseChecks : public GuiDatabaseAdminDialog {
 protected:
  void SetUp() override {
    GuiDatabaseAdminDialog::SetUp();
    KILN_REQUIRE_POSTGRES();
    cluster = kilntest::PostgresCluster::get();
    // A role of its own that may mend the farm's tables, as the farm's administrators.
    ASSERT_EQ(cluster->createRole("checker", "checker-secret", false), "");
    ASSERT_EQ(cluster->run("grant kiln_admin to checker;"), "");
    // Planted with cluster->run() and not as the checker role, which is only for the script's own
    // connection.
    ASSERT_EQ(cluster->run(plantedRows), "");
    const QString secret = _folder.filePath("checker.secret");
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("checker-secret\n");
    // Closed here so that the password is on disk before a script reads it; the file object itself
    // lives until the end of SetUp().
    file.close();
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    // The connection settings are passed in the process environment. They go through
    // setEnvironment() so that TearDown() can restore what was there.
    setEnvironment("ZX_SUPERVISOR", cluster->host());
    setEnvironment("EBZ_FARM_DB_PORT", QString::number(cluster->port()));
    setEnvironment("EBZ_FARM_DB_USER", "checker");
    setEnvironment("EBZ_FARM_DB_PASSWORD_FILE", secret);
    // The dialog runs the script its setting names.
    const QString& key = platform::SystemInfo::databaseScriptSetting();
    // Read before it is overwritten on the next line; TearDown() writes this value back.
    savedScript = config::InternalConfigManager::config(key);
    config::InternalConfigManager::setConfig(key, KILN_ZXPY_DIR "/database_checks.py");
  }
  void TearDown() override {
    if (cluster)
      config::InternalConfigManager::setConfig(platform::SystemInfo::databaseScriptSetting(),
                                               savedScript);
    for (auto it = savedEnvironment.cbegin(); it != savedEnvironment.cend(); ++it) {
      // qgetenv() gives a null array for a variable that was not set, so such a variable is
      // removed again and not left behind as an empty one.
      if (it.value().isNull())
        qunsetenv(it.key().constData());
      else
        qputenv(it.key().constData(), it.value());
    }
    GuiDatabaseAdminDialog::TearDown();
  }
  void setEnvironment(const QByteArray& name, const QString& value) {
    // Only the first call for a name saves the old value. Saving on a second call would keep the
    // test's own value and restore that instead.
    if (!savedEnvironment.contains(name)) savedEnvironment.insert(name, qgetenv(name.constData()));
    qputenv(name.constData(), value.toUtf8());
  }

  // What the dialog shows of a run of the operation.
  QString run(const QString& operation) {
    // A new dialog for each run, so the returned text holds the output of this operation alone. No
    // command is set, which leaves the choice of script to the setting.
    DatabaseAdminDialog dialog;
    dialog.setOperationArgument(operation);
    dialog.show();
    // A fatal check cannot be used in a function that returns a value. If the time runs out, the
    // failure is recorded and the text shown so far is returned.
    EXPECT_TRUE(finished(dialog));
    return dialog.textBrowser()->toPlainText();
  }

  kilntest::PostgresCluster* cluster = nullptr;
  QString savedScript;
  // Old values by variable name, with a null value for a variable that was not set.
  QMap<QByteArray, QByteArray> savedEnvironment;
};

// Each operation names what it looked for, each find and a count, and mends what its name says
// it mends; the checks change nothing.
TEST_F(PgDatabaseChecks, EachOperationReportsAndMendsWhatItsNameSays) {
  struct Case {
    const char* operation;
    QStringList shown;  // lines the report holds
    const char* probe;  // a query of the rows the operation may change
    const char* after;  // its result after the run
  };
  // The probes show what was mended and what was left alone. For ghost-workers, instance 1.0 on
  // the existing worker 100 stays at 336, instance 1.1 on address 555 changes to 48, and no
  // resource remains at 555. The operations that only report, such as running-work, must leave
  // their rows as planted: the work of job 4 still has status 336.
  const Case cases[] = {
      {"ghost-workers",
       {"  instance 1.1 on worker address 555", "  resource lic of job 1 on worker address 555",
        "ghost-workers: 2 found, 2 cleared"},
       "select (select string_agg(id || ':' || status, ' ' order by id) from kiln.subjob "
       "where jobid = 1) || ' ' || (select count(*) from kiln.resource where address = 555)",
       "0:336 1:48 0"},
      {"ghost-jobs",
       {"  work 9.0", "  instance 9.0", "  resource lic of job 9",
        "ghost-jobs: 3 found, 3 cleared"},
       "select (select count(*) from kiln.work where jobid = 9) + "
       "(select count(*) from kiln.subjob where jobid = 9) + "
       "(select count(*) from kiln.resource where jobid = 9)",
       "0"},
      {"running-work",
       {"  job 4 status 16 work 1 instances 0", "running-work: 1 found"},
       "select status from kiln.work where jobid = 4",
       "336"},
      {"registering-jobs",
       {"registering-jobs: 1 found"},
       "select status from kiln.job where id = 3",
       "265"},
      {"all-zero-mac",
       {"  worker zero", "all-zero-mac: 1 found, 1 removed"},
       "select name from kiln.host order by name",
       "w1"},
      {"global-resources",
       {"  resource lic of job 1 on worker address 555",
        "  resource lic of job 9 on worker address 100", "global-resources: 2 found, 2 released"},
       "select jobid, address from kiln.resource",
       "1|100"},
      {"job-missing",
       {"  job 2 has no work", "  job 5 runs without instances", "job-missing: 2 found"},
       "select count(*) from kiln.job",
       "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // Planted again for each case because several operations delete or change rows; otherwise a
    // count would depend on which cases ran before.
    ASSERT_EQ(cluster->run(plantedRows), "");
    const QString shown = run(c.operation);
    // Whole lines are compared, including their indent, but the report may hold other lines as
    // well.
    for (const QString& line : c.shown)
      EXPECT_TRUE(shown.split('\n').contains(line)) << line.toStdString() << "\nin\n"
                                                    << shown.toStdString();
    EXPECT_FALSE(shown.contains("failed")) << shown.toStdString();
    // The result is trimmed before comparing, and columns are separated by a bar: "1|100" is the
    // one resource left, held by job 1 on worker 100.
    EXPECT_EQ(cluster->query(c.probe).trimmed(), c.after);
  }
}

// "all" runs every operation in turn; an unknown operation is named and fails.
TEST_F(PgDatabaseChecks, AllRunsEveryOperationAndAnUnknownOneFails) {
  const QString all = run("all");
  // The counts depend on the order of the run. Alone, global-resources finds two resources, but
  // here ghost-workers has already cleared the one at address 555 and ghost-jobs the one of job 9,
  // so it finds none.
  for (const char* summary :
       {"ghost-workers: 2 found, 2 cleared", "ghost-jobs: 3 found, 3 cleared",
        "running-work: 1 found", "registering-jobs: 1 found", "all-zero-mac: 1 found, 1 removed",
        "global-resources: 0 found, 0 released", "job-missing: 2 found"})
    EXPECT_TRUE(all.split('\n').contains(summary)) << summary << "\nin\n" << all.toStdString();
  EXPECT_FALSE(all.contains("failed")) << all.toStdString();

  // The script must name the bad operation and list the valid ones in its shown output, since
  // standard error does not reach the dialog.
  const QString unknown = run("ghosts");
  EXPECT_TRUE(unknown.startsWith("unknown operation 'ghosts'; the operations are: all, "))
      << unknown.toStdString();
  // This line is the dialog's own, added after the script's text, and it gives the exit code 2
  // with which the script refuses an unknown operation.
  EXPECT_TRUE(unknown.endsWith("The check script failed with exit code 2."))
      << unknown.toStdString();
}

}  // namespace
