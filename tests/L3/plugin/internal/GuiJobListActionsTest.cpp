// The job list's built-in actions against a fake main window: what is registered, the menu it
// makes, and what each action does with its selection, with the real interpreter and a
// recording farm package in the main Python context in place of zx.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "../PluginFixtures.h"
#include "FakePrompter.h"
#include "JobActionFixtures.h"
#include "ModalAnswers.h"
#include "RecordingLauncher.h"
#include "ScopedConfigValue.h"
#include "config/Constants.h"
#include "model/DataModelManager.h"
#include "platform/SystemLauncher.h"
#include "plugin/IPlugin.h"
#include "plugin/PluginManager.h"
#include "plugin/internal/JobListActions.h"
#include "plugin/internal/JobListInternalPlugins.h"
#include "type/KilnJob.h"
#include "ui/dialog/Prompter.h"
#include "ui/util/DesktopFolder.h"
#include "ui/widget/ModifyJobWidget.h"
#include "util/PythonContext.h"
#include "util/python/PythonQtObjectPtr.h"

namespace job_list_actions_test {

using plugin::PluginManager;

// Only id, user and data are set; a test that needs more, such as env or pgrp, fills it in on the
// returned job.
std::shared_ptr<type::KilnJob> job(int id, const QString& user = QString(),
                                   const QString& data = QString()) {
  auto made = std::make_shared<type::KilnJob>();
  made->id = id;
  made->user = user;
  made->data = data;
  return made;
}

// The names of all the built-in job actions. The registry and the menu give them by name, so tests
// that compare with those sort a copy first.
const QStringList tableOrder{"Modify Job",
                             "Prioritize",
                             "Filter by PGRP",
                             "Copy IDs to clipboard",
                             "Save As",
                             "Open log directory",
                             "Zip log directory",
                             "Run in local shell",
                             "Retry",
                             "Remove",
                             "Kill",
                             "Shove",
                             "Interrupt"};

// Registers the actions with a registry and a fake window of its own. A test sets window.jobs or
// passes a selection, runs an action by name, and reads the effect from the window, the prompter
// or a recording launcher.
class GuiJobListActions : public testing::Test {
 protected:
  // The current job is the process's: a window of an earlier test may have left one.
  void SetUp() override {
    // jobLogBase() gives access to a shared value that tests overwrite, so it is saved here and
    // put back in TearDown.
    savedBase = plugin::internal::jobLogBase();
    model::DataModelManager::currentJob().reset();
  }
  void TearDown() override {
    plugin::internal::jobLogBase() = savedBase;
    // Clears the shared current job again, so the process group set by one test is not seen by the
    // next.
    model::DataModelManager::currentJob().reset();
  }

  void run(const QString& name, const QVariant& selection) { actions.run(name, selection); }

  // Has to be declared before the references below, which bind to its parts during construction.
  kilntest::RegisteredJobActions actions;
  kilntest::ActionWindow& window = actions.window;
  std::shared_ptr<PluginManager>& registry = actions.registry;
  FakePrompter& prompter = actions.prompter;
  QString savedBase;
};

// ---- registration and menu ------------------------------------------------------------------

TEST_F(GuiJobListActions, ThirteenJobActionsWithTheirPermissionsInTheMenusFirstSection) {
  // Holds only the actions that need a permission. For the others value() returns an empty string,
  // which is what their permission() must equal.
  const QMap<QString, QString> permissions{{"Modify Job", "modify"},  {"Prioritize", "modify"},
                                           {"Retry", "retry"},        {"Remove", "remove"},
                                           {"Kill", "kill"},          {"Shove", "admin"},
                                           {"Interrupt", "interrupt"}};
  QStringList byName = tableOrder;
  byName.sort();
  EXPECT_EQ(registry->pluginNames("menu", "job"), byName);
  for (const QString& name : tableOrder) {
    SCOPED_TRACE(name.toStdString());
    const auto plugin = registry->plugin("menu", "job", name);
    EXPECT_EQ(plugin->type(), "menu");
    EXPECT_EQ(plugin->context(), "job");
    EXPECT_EQ(plugin->group(), "");
    EXPECT_EQ(plugin->permission(), permissions.value(name));
    EXPECT_EQ(plugin->text(), name);
  }
  // Placed before the groups of file plug-ins, ordered by name.
  auto filePlugin = std::make_shared<kilntest::RecordingPlugin>(
      kilntest::PluginSpec{"Suspend Them", "job", "Farm"});
  // Inserted straight into the registry's own collection, so the next setupMenu() sees it beside
  // the built-in actions.
  registry->plugins("menu", "job").insert("Suspend Them", filePlugin);
  QMenu menu;
  registry->setupMenu("job", &menu);
  // The built-in actions have an empty group and come first; the separator then divides them from
  // the file plug-in.
  EXPECT_EQ(kilntest::describeMenu(&menu), byName + QStringList({"---", "Suspend Them", "---"}));
}

TEST_F(GuiJobListActions, AddingForTheApplicationFillsItsAdminGroup) {
  const auto application = PluginManager::me();
  // The application's registry outlives a test, so actions left there earlier are removed before
  // counting, and removed again at the end.
  application->clearInternalPluginContext("Admin");
  plugin::internal::addJobListInternalPlugins();
  // Adding makes the actions known under "Admin"; the names are looked up after that group has
  // been initialised.
  application->initInternalPlugins("Admin");
  QStringList byName = tableOrder;
  byName.sort();
  EXPECT_EQ(application->pluginNames("menu", "job"), byName);
  application->clearInternalPluginContext("Admin");
  EXPECT_TRUE(application->pluginNames("menu", "job").isEmpty());
}

// ---- log folders --------------------------------------------------------------------------

TEST_F(GuiJobListActions, LogFolderOfAJobIsBelowItsThousand) {
  struct Case {
    int id;
    const char* folder;
  };
  // The parent folder is the id rounded down to a thousand: 12345 gives 12000, 1000 gives 1000,
  // and ids below 1000 give 0.
  for (const Case& c : QList<Case>{{999, "/logs/job/0/999"},
                                   {1000, "/logs/job/1000/1000"},
                                   {12345, "/logs/job/12000/12345"},
                                   {0, "/logs/job/0/0"}})
    EXPECT_EQ(plugin::internal::jobLogFolder("/logs", c.id), c.folder);
}

TEST_F(GuiJobListActions, LogFolderActionsAreEnabledWhenOneSelectedJobHasItsFolder) {
  QTemporaryDir logs;
  ASSERT_TRUE(logs.isValid());
  plugin::internal::jobLogBase() = logs.path();
  // Only job 1002 gets a folder. Job 1001 shares the parent job/1000, so the existing parent alone
  // must not enable the action.
  ASSERT_TRUE(QDir().mkpath(logs.filePath("job/1000/1002")));
  for (const QString& name :
       {QStringLiteral("Open log directory"), QStringLiteral("Zip log directory")}) {
    SCOPED_TRACE(name.toStdString());
    const auto plugin = registry->plugin("menu", "job", name);
    window.jobs = {job(1001), job(1002)};
    // The state follows the window's selected jobs at the time of the call, so it has to be
    // updated after each change of window.jobs.
    plugin->updateEnabled({}, {});
    EXPECT_TRUE(plugin->enabled()) << "the second has its folder";
    // Neither job/1000/1001 nor job/0/5 exists.
    window.jobs = {job(1001), job(5)};
    plugin->updateEnabled({}, {});
    EXPECT_FALSE(plugin->enabled());
    window.jobs.clear();
    plugin->updateEnabled({}, {});
    EXPECT_FALSE(plugin->enabled()) << "nothing selected";
  }
}

TEST_F(GuiJobListActions, OpenLogDirectoryOpensEachJobsFolder) {
  plugin::internal::jobLogBase() = "/farm/logs";
  kilntest::ScopedRecordingLauncher launcher;
  // The text "x" is no number and becomes id 0, so it opens job/0/0. The folders need not exist,
  // as the launcher only records the calls.
  run("Open log directory", QVariantList{12345, 7, "x"});
  QStringList opened;
  for (const auto& call : launcher->calls) opened << call.what + ":" + call.program;
  EXPECT_EQ(opened,
            (QStringList{"openFolder:/farm/logs/job/12000/12345", "openFolder:/farm/logs/job/0/7",
                         "openFolder:/farm/logs/job/0/0"}));
}

// ---- window actions ---------------------------------------------------------------------------

TEST_F(GuiJobListActions, FilterByProcessGroupOfTheCurrentJob) {
  // The selection names job 1, but the group is taken from the current job; without one no filter
  // is set.
  run("Filter by PGRP", QVariantList{1});
  EXPECT_TRUE(window.filters.isEmpty()) << "no current job";
  auto current = job(4);
  current->pgrp = 4711;
  model::DataModelManager::currentJob() = current;
  run("Filter by PGRP", QVariantList{1});
  {
    // Replaces the configured operator for this scope only, turning the prefix ":=" of the first
    // filter into ":==".
    kilntest::ScopedConfigValue exact(config::constants::configUIFilterColumnEqualTo, ":==");
    current->pgrp = 12;
    // An empty selection filters as well, since only the current job matters.
    run("Filter by PGRP", QVariantList());
  }
  EXPECT_EQ(window.filters, (QStringList{"job:pgrp:=4711", "job:pgrp:==12"}));
}

TEST_F(GuiJobListActions, CopyIdsAsksTheWindow) {
  // The action leaves the copying to the window, so the test counts requests and does not look at
  // the clipboard.
  run("Copy IDs to clipboard", QVariantList{1, 2});
  EXPECT_EQ(window.clipboardCopies, 1);
}

TEST_F(GuiJobListActions, ModifyJobHandsTheIdsToTheForm) {
  QList<QStringList> opened;
  // setForm() hands back the former form, which is restored at the end because the setting is
  // shared. The lambda refers to a local list and must not stay installed after the test.
  const auto saved = ui::widget::ModifyJobWidget::setForm(
      [&opened](const QList<QString>& ids, QWidget*) { opened << ids; });
  // The ids arrive as text in the order selected, not sorted. The empty selection that follows
  // opens no form.
  run("Modify Job", QVariantList{12, 5});
  run("Modify Job", QVariantList());
  EXPECT_EQ(opened, QList<QStringList>{(QStringList{"12", "5"})});
  ui::widget::ModifyJobWidget::setForm(saved);
}

// ---- Python actions -----------------------------------------------------------------------------

// Answers jobinfo for job 7 only; modify fails for job 13 and records the others.
const char* const recordingFarm = R"(
class RecordingFarm:
    def __init__(self):
        self.calls = []
    def jobinfo(self, **filters):
        self.calls.append(('jobinfo', filters))
        if filters.get('id') != 7:
            raise RuntimeError('no such job')
        return [{'id': 7, 'priority': 50}]
    def modify(self, fields, job):
        self.calls.append(('modify', fields, job))
        if job == 13:
            raise RuntimeError('refused')
        return [str(job)]

zx = RecordingFarm()
)";

// Puts the recording object under the name zx in the main Python context, where the actions look
// for the farm package. Its list of calls starts empty for each test because SetUp creates a new
// object.
class GuiJobListPythonActions : public GuiJobListActions {
 protected:
  void SetUp() override {
    GuiJobListActions::SetUp();
    python.evalScript(QString::fromLatin1(recordingFarm));
  }
  void TearDown() override {
    // Binds the name zx to the real package again, since the context is shared with later tests.
    python.evalScript("import zx");
    GuiJobListActions::TearDown();
  }
  QStringList farmCalls() {
    // Python's repr keeps argument types visible: a job passed as text would show as '7' and not
    // as 7.
    return python.evalScript("[repr(c) for c in zx.calls]", PythonQtObjectPtr::evalInput)
        .toStringList();
  }
  // Answers the priority dialog: records what it offered, then enters the value (or cancels).
  static kilntest::ModalAnswers::Step priority(QString* offered, int entered) {
    // The pointer is used only when the dialog appears, so the string it points to must outlive
    // the ModalAnswers object.
    return [offered, entered](QWidget* widget) {
      auto* input = qobject_cast<QInputDialog*>(widget);
      if (!input) return kilntest::ModalAnswers::reject(widget);
      *offered = QStringLiteral("%1|%2|%3 in %4..%5")
                     .arg(input->windowTitle(), input->labelText())
                     .arg(input->intValue())
                     .arg(input->intMinimum())
                     .arg(input->intMaximum());
      // A negative value means cancel; it cannot be mistaken for a priority, as the dialog's range
      // starts at 1.
      if (entered < 0) return input->reject();
      input->setIntValue(entered);
      input->accept();
    };
  }

  PythonQtObjectPtr python = util::getMainKilnPythonContext();
};

// Without a form of its own the action loads the first job from the farm; job 12 is unknown.
TEST_F(GuiJobListPythonActions, ModifyJobLoadsTheFirstJobAndSaysWhenItHasNoForm) {
  // Only the first id is looked up. The recording farm raises an error for job 12, and job 7,
  // which it does know, is not tried instead.
  run("Modify Job", QVariantList{12, 7});
  EXPECT_EQ(farmCalls(), QStringList{"('jobinfo', {'id': 12, 'agenda': True})"});
  ASSERT_EQ(prompter.asked.size(), 1);
  EXPECT_TRUE(prompter.asked.first().startsWith(
      "information|Could not modify job|Could not modify job.\n\nThis is most probably"))
      << prompter.asked.first().toStdString();
}

TEST_F(GuiJobListPythonActions, PrioritizeOffersTheFirstJobsPriorityAndSetsItOnEveryJob) {
  QString offered;
  {
    kilntest::ModalAnswers answers({priority(&offered, 80)});
    run("Prioritize", QVariantList{7, 8});
  }
  // 50 is the priority the recording farm reports for job 7.
  EXPECT_EQ(offered, "Priority|Priority:|50 in 1..9999");
  // One lookup for the first job, then one change per job in the order selected, with ids and
  // priority passed as numbers.
  EXPECT_EQ(farmCalls(), (QStringList{"('jobinfo', {'id': 7})", "('modify', {'priority': 80}, 7)",
                                      "('modify', {'priority': 80}, 8)"}));
  EXPECT_TRUE(prompter.asked.isEmpty());
}

TEST_F(GuiJobListPythonActions, PrioritizeTriesEveryJobAndNamesTheFailures) {
  QString offered;
  {
    kilntest::ModalAnswers answers({priority(&offered, 3)});
    // Job 13 is refused by the farm, the second entry is text that is no job id, and 14 succeeds.
    // Both failures must end up in a single warning without stopping the run.
    run("Prioritize", QVariantList{"13", "1) or __import__('os').getpid() or (1", "14"});
  }
  // The lookup of job 13 raises an error, so the dialog falls back to 9999, the top of its range.
  EXPECT_EQ(offered, "Priority|Priority:|9999 in 1..9999") << "the first could not be read";
  const QStringList calls = farmCalls();
  // One lookup and two changes: the text that is no id never reached modify().
  ASSERT_EQ(calls.size(), 3);
  EXPECT_EQ(calls.at(1), "('modify', {'priority': 3}, 13)");
  EXPECT_EQ(calls.at(2), "('modify', {'priority': 3}, 14)") << "tried after a failure";
  ASSERT_EQ(prompter.asked.size(), 1);
  EXPECT_TRUE(prompter.asked.first().startsWith("warning|Prioritize|Could not set priority 3"));
  EXPECT_TRUE(prompter.asked.first().contains("13 (refused)"));
  EXPECT_TRUE(prompter.asked.first().contains("1) or __import__"))
      << "the text reached Python as a value and failed as a job id";
}

TEST_F(GuiJobListPythonActions, PrioritizeCancelledOrWithoutJobsChangesNothing) {
  QString offered;
  {
    kilntest::ModalAnswers answers({priority(&offered, -1)});
    run("Prioritize", QVariantList{7});
    run("Prioritize", QVariantList());
    // The second run has no jobs and opens no dialog, so only the cancelled one is counted.
    EXPECT_EQ(answers.answered(), 1);
  }
  // The lookup comes before the dialog, because its result is the value offered; after the cancel
  // no change is sent.
  EXPECT_EQ(farmCalls(), QStringList{"('jobinfo', {'id': 7})"});
}

// The Desktop folder of the run, through the user-dirs file of the test's configuration home.
class ScopedDesktop {
 public:
  // Relies on XDG_CONFIG_HOME pointing to the test's own configuration, because the file written
  // there is overwritten and later removed.
  ScopedDesktop() : _file(qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs") {
    QFile file(_file);
    if (file.open(QIODevice::WriteOnly))
      file.write(QStringLiteral("XDG_DESKTOP_DIR=\"%1\"\n").arg(_desktop.path()).toUtf8());
  }
  ~ScopedDesktop() { QFile::remove(_file); }
  QString path() const { return _desktop.path(); }

 private:
  // The temporary folder is created with this object and deleted with it, after the destructor has
  // removed the file that names it.
  QTemporaryDir _desktop;
  QString _file;
};

TEST_F(GuiJobListPythonActions, ZipLogDirectoryWritesOwnerOnlyZipsOnTheDesktop) {
  ScopedDesktop desktop;
  // Stops the test if the Desktop is not the temporary one, before any zip could be written to the
  // real Desktop.
  ASSERT_EQ(ui::desktopFolder(), desktop.path());
  QTemporaryDir logs;
  // A space and both kinds of quote in the path make the test fail if the folder is put unescaped
  // into script or command text.
  plugin::internal::jobLogBase() = logs.path() + "/it's \"here\"";
  const QString folder = plugin::internal::jobLogFolder(plugin::internal::jobLogBase(), 1234);
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile log(folder + "/stdout.log");
  ASSERT_TRUE(log.open(QIODevice::WriteOnly));
  log.write("frame 1 done\n");
  // Closing writes the buffered text to disk before the folder is zipped.
  log.close();
  kilntest::ScopedRecordingLauncher launcher;
  // Job 99 has no log folder, so it must fail by name while the zip for 1234 is still made.
  run("Zip log directory", QVariantList{1234, 99});

  const QFileInfo zip(desktop.path() + "/1234_logs.zip");
  ASSERT_TRUE(zip.isFile());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(zip.filePath()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  QFile bytes(zip.filePath());
  ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
  const QByteArray content = bytes.readAll();
  EXPECT_TRUE(content.startsWith("PK")) << "a zip archive";
  // A zip stores the names of its entries uncompressed, so the name can be searched for in the raw
  // bytes.
  EXPECT_TRUE(content.contains("stdout.log"));
  EXPECT_EQ(QDir(desktop.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"1234_logs.zip"})
      << "no temporary left, nothing for the job without logs";
  // The Desktop is opened for the failed job too: two jobs, two calls.
  ASSERT_EQ(launcher->calls.size(), 2);
  EXPECT_EQ(launcher->calls.at(1).program, desktop.path()) << "opened after each job";
  ASSERT_EQ(prompter.asked.size(), 1);
  EXPECT_TRUE(prompter.asked.first().startsWith("warning|Zip log directory|"));
  EXPECT_TRUE(prompter.asked.first().contains("99 ("));
  // The job that was zipped is not named in the warning.
  EXPECT_FALSE(prompter.asked.first().contains("1234"));
}

// ---- running a job's command locally --------------------------------------------------------

TEST_F(GuiJobListActions, RunInLocalShellShowsEverythingAndStartsOnlyOnYes) {
  kilntest::ScopedRecordingLauncher launcher;
  // The frame range 5-9 replaces ZX_FRAME_START with 5 and ZX_FRAME_END with 9, and the escaped
  // parentheses come out plain, giving "render -s 5 -e 9 (x)".
  auto render = job(1234, "alice",
                    "(=(range=5-9)(cmdline=render -s ZX_FRAME_START -e ZX_FRAME_END \\(x\\)))");
  render->env = {{"SHOT", "sh010"}, {"PATH", "/opt/bin"}};
  auto other = job(1235, "bob", "(=(cmdline=rm -rf $HOME))");
  window.jobs = {render, other};
  // One answer per job, used in order: Yes for 1234, No for 1235.
  prompter.answers = {QMessageBox::Yes, QMessageBox::No};
  run("Run in local shell", QVariantList{1234, 1235});

  ASSERT_EQ(launcher->calls.size(), 1) << "the second was declined";
  // The whole command line is one argument after "-c", so the shell interprets it, and the job's
  // environment is passed beside it rather than written into the text.
  const kilntest::RecordingLauncher::Call expected{
      "startProcessInShell", "/bin/sh", {"-c", "render -s 5 -e 9 (x)"}, render->env};
  EXPECT_EQ(launcher->calls.first(), expected);
  ASSERT_EQ(prompter.asked.size(), 2);
  const QString first = prompter.asked.at(0);
  EXPECT_TRUE(first.startsWith("question|Run in local shell|")) << first.toStdString();
  for (const char* shown :
       {"1234", "alice", "/bin/sh", "render -s 5 -e 9 (x)", "SHOT=sh010", "PATH=/opt/bin"})
    EXPECT_TRUE(first.contains(QLatin1String(shown))) << shown;
  EXPECT_TRUE(prompter.asked.at(1).contains("bob"));
  // The question shows the variable as written, not its value.
  EXPECT_TRUE(prompter.asked.at(1).contains("$HOME"));
}

// A real shell in place of the terminal: variables, pipes, redirections and && in the job's
// command mean what they mean on the farm's workers.
TEST_F(GuiJobListActions, RunInLocalShellRunsTheCommandThroughTheShellAsAWorkerDoes) {
  QTemporaryDir folder;
  // Temporary files made during the run go to the test's folder. The old value is kept because the
  // environment belongs to the whole process.
  const QByteArray savedTmp = qgetenv("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(folder.path()));
  const auto saved = platform::setLauncher(
      std::make_shared<platform::SystemLauncher>(QStringList{"/bin/sh"}, QString(), 50));
  const QString out = folder.filePath("out.txt");
  // Each part needs a real shell: the variables come from the job's environment, the pipe turns
  // sh010 into SH010, and && appends the frame range after the first command has written the file.
  auto render = job(77, "alice",
                    "(=(cmdline=echo \"$SHOT\" | tr a-z A-Z > \"$OUT\" && "
                    "echo ZX_FRAME_START-ZX_FRAME_END >> \"$OUT\")(range=5-9))");
  render->env = {{"SHOT", "sh010"}, {"OUT", out}};
  window.jobs = {render};
  prompter.answers = {QMessageBox::Yes};
  run("Run in local shell", QVariantList{77});
  // Reads the file anew on each call and returns nothing while it does not exist, so it can be
  // polled.
  const auto written = [&] {
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  // The command runs in a process of its own, so run() may return before the output is there; the
  // wait ends once both lines are complete.
  EXPECT_TRUE(QTest::qWaitFor([&] { return written() == "SH010\n5-9\n"; }, 10000))
      << written().toStdString();
  platform::setLauncher(saved);
  // A null value means the variable was not set before, so it is removed again instead of being
  // left as an empty one.
  if (savedTmp.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", savedTmp);
}

TEST_F(GuiJobListActions, RunInLocalShellWithoutCommandLineStartsNothing) {
  kilntest::ScopedRecordingLauncher launcher;
  // The data holds a frame range but no cmdline entry.
  window.jobs = {job(5, "alice", "(=(range=5-9))")};
  // A Yes is ready, so if nothing starts it is not because a question was declined.
  prompter.answers = {QMessageBox::Yes};
  run("Run in local shell", QVariantList{5});
  EXPECT_TRUE(launcher->calls.isEmpty());
  // The message is the only prompt, which shows that the user is not asked to confirm an empty
  // command.
  EXPECT_EQ(prompter.asked,
            QStringList{"information|Run in local shell|Job 5 has no command line to run."});
}

}  // namespace job_list_actions_test
