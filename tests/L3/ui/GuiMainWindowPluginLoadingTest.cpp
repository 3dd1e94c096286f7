// The main window's deferred plug-in loading against the simulated farm: menu plug-ins of every
// root, submission folders, the Submit menu, the enablement of new plug-ins, submitting from the
// command line, the settings hooks, and jobs loaded from archive files.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "FakePrompter.h"
#include "ListFarmTest.h"
#include "ModalAnswers.h"
#include "OwnProcess.h"
#include "RecordingPathDialogs.h"
#include "ScopedConfigValue.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "plugin/IPlugin.h"
#include "plugin/PluginManager.h"
#include "process/BackgroundProcessManager.h"
#include "type/ValueTypes.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/util/AppPythonPluginPath.h"
#include "ui/widget/BookmarkText.h"
#include "ui/widget/FileSystemBrowseWidget.h"
#include "util/PythonContext.h"
#include "zxsettings.h"

namespace main_window_plugin_loading_test {

namespace constants = config::constants;
using ui::KilnUIMainWindow;

// A submission plug-in without Python: named after its file, recording its runs.
class FakeSubmission : public plugin::IPlugin {
 public:
  // The name is the file name up to its first dot, so "submission/firstForm.py" gives "firstForm".
  // The tests look plug-ins up by the type, context and name set here, and the text is what shows
  // up in the Submit menu.
  explicit FakeSubmission(const QString& path) : IPlugin(path) {
    _type = QStringLiteral("menu");
    _context = constants::pluginTypeSubmission;
    _name = QFileInfo(path).baseName();
    _valid = true;
    setText(_name);
  }
  // The list is static, so originals and clones write to the same one, and a run is recorded
  // whichever copy is run. It also outlives each test, which is why SetUp clears it.
  static QStringList& runs() {
    static QStringList made;
    return made;
  }
  // The files the plug-ins were made of, in order.
  static QStringList& made() {
    // Filled by the maker installed in SetUp and not by the constructor, so a clone adds no entry
    // and the list shows only the files the maker was called for.
    static QStringList paths;
    return paths;
  }

 protected:
  void run__(const QVariant&) override { runs() << _name; }
  // Built again from the source path, which restores every field because the constructor derives
  // them all from it.
  std::shared_ptr<IPlugin> clone__() const override {
    return std::make_shared<FakeSubmission>(sourcePath());
  }
};

// The three values are filled in by one arg() call, so a "%2" inside a name would not be replaced
// in turn. They go unescaped into single-quoted Python strings, so they must hold no single quote,
// backslash or line break.
QString menuPlugin(const QString& name, const QString& context, const QString& group) {
  return QStringLiteral(
             "class UserUIPlugin:\n"
             "    name = '%1'\n"
             "    type = 'menu'\n"
             "    context = '%2'\n"
             "    group = '%3'\n"
             "    def run(self, items, user_response):\n"
             "        return {}\n")
      .arg(name, context, group);
}

// Creates missing parent folders and replaces an existing file. The ASSERT returns from this
// helper only: a test that calls it goes on after a failed open, though it is marked as failed.
// The text is on disk on return, because the QFile is closed as it leaves scope.
void write(const QString& path, const QString& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(text.toUtf8());
}

// Separators are left out, so last() on the result is the last entry with a text, even if a
// separator follows it.
QStringList actionTexts(QMenu* menu) {
  QStringList texts;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) texts << action->text();
  return texts;
}

// Puts fake submission plug-ins and a hand-operated timer under the window, so a test decides when
// the deferred loading happens and needs no Python for the forms. The menu plug-ins are still real
// Python files, written to temporary roots.
class GuiMainWindowPluginLoading : public kilntest::MainWindowFarmTest {
 protected:
  void SetUp() override {
    MainWindowFarmTest::SetUp();
    // The maker is static state of the plug-in manager, so it holds for every window until
    // TearDown clears it. It notes the path before making the plug-in, which keeps made() in the
    // order of the scan.
    plugin::PluginManager::setSubmissionPluginMaker([](const QString& path, const QString&) {
      FakeSubmission::made() << path;
      return std::make_shared<FakeSubmission>(path);
    });
    // Keeps the function instead of starting a timer; the test calls deferred() when it wants the
    // loading done. The lambda captures the fixture, so it must not stay installed once the
    // fixture is gone.
    KilnUIMainWindow::setDeferredRun([this](int ms, std::function<void()> run) {
      deferredMs = ms;
      deferred = std::move(run);
    });
    // Both lists may still hold entries from an earlier test in the same process.
    FakeSubmission::runs().clear();
    FakeSubmission::made().clear();
    // Two roots; the later one defines "Same Name" again.
    write(first.filePath("menus/jobList/same.py"), menuPlugin("Same Name", "job", "First"));
    write(first.filePath("menus/jobList/only.py"), menuPlugin("Only First", "job", "First"));
    write(first.filePath("menus/instanceList/inst.py"),
          menuPlugin("Instance Thing", "instance", "First"));
    write(first.filePath("submission/firstForm.py"), "# a form\n");
    // Same context and name as in the first root, with only the group changed, so the group tells
    // which definition the registry kept.
    write(second.filePath("menus/jobList/same.py"), menuPlugin("Same Name", "job", "Second"));
    write(second.filePath("submission/secondForm.py"), "# a form\n");
    // Lies directly in the folder, with no "submission" level, because the additional submission
    // paths are scanned as they stand.
    write(extra.filePath("extraForm.py"), "# a form\n");
  }
  // The hooks are static and would reach later tests, so they go before the base class takes down
  // the farm. The job recoverer is cleared here too, although only some tests set it.
  void TearDown() override {
    KilnUIMainWindow::setDeferredRun({});
    plugin::PluginManager::setSubmissionPluginMaker({});
    KilnUIMainWindow::setJobRecoverer({});
    MainWindowFarmTest::TearDown();
  }

  QTemporaryDir first, second, extra;
  int deferredMs = 0;
  // Empty until a window asks for deferred loading, so testing it for a value tells whether init
  // postponed the work.
  std::function<void()> deferred;
};

TEST_F(GuiMainWindowPluginLoading, RootsAreReadLaterAndTheLaterRootWins) {
  // The empty entry between the two roots must be passed over: the list of scanned files below has
  // nothing between the first root's form and the second's. These values stay in scope to the end
  // of the test because the paths are needed when deferred() runs, not only during init.
  kilntest::ScopedConfigValue roots(constants::configAdditionalPluginPaths,
                                    QStringList{first.path(), "", second.path()});
  kilntest::ScopedConfigValue forms(constants::configSubmissionAdditionalPluginPaths,
                                    QStringList{"", extra.path()});
  // One choice is made beforehand, so the test can tell a plug-in already listed from one that is
  // new.
  kilntest::ScopedConfigValue enabled(constants::configUIEnabledJobPlugins,
                                      QVariantMap{{"Only First", false}});
  const auto registry = plugin::PluginManager::me();
  KilnUIMainWindow window;
  window.init();

  // Before: the built-in actions only, Preferences disabled, the loading held for 3000 ms.
  ASSERT_TRUE(bool(deferred));
  EXPECT_EQ(deferredMs, 3000);
  EXPECT_FALSE(window.form()->preferencesAction->isEnabled());
  EXPECT_FALSE(registry->pluginExists("menu", "job", "Only First"));
  EXPECT_FALSE(registry->pluginExists("menu", "job", "Same Name"));

  deferred();
  EXPECT_TRUE(window.form()->preferencesAction->isEnabled());
  ASSERT_TRUE(registry->pluginExists("menu", "job", "Only First"));
  ASSERT_TRUE(registry->pluginExists("menu", "job", "Same Name"));
  // Both roots define this name; "Second" shows that the later root replaced the earlier
  // definition.
  EXPECT_EQ(registry->plugin("menu", "job", "Same Name")->group(), "Second");
  // The instance list's plug-ins are copied for the running instances.
  ASSERT_TRUE(registry->pluginExists("menu", "runningInstance", "Instance Thing"));
  EXPECT_EQ(registry->plugin("menu", "runningInstance", "Instance Thing")->context(),
            "runningInstance");

  // Submission folders: each root's "submission", then each additional entry as it is.
  QStringList scanned;
  // The application's own submission folder is scanned as well. Its files are filtered out, so the
  // expected list does not depend on which forms the application brings along.
  for (const QString& path : FakeSubmission::made())
    if (!path.startsWith(ui::appPythonPluginPath())) scanned << path;
  EXPECT_EQ(scanned, QStringList({first.filePath("submission/firstForm.py"),
                                  second.filePath("submission/secondForm.py"),
                                  extra.filePath("extraForm.py")}));
  const QStringList submit = actionTexts(window.form()->menuSubmit);
  ASSERT_FALSE(submit.isEmpty());
  // The forms are added ahead of this action, which must remain at the end of the menu.
  EXPECT_EQ(submit.last(), "Load Job From File");
  EXPECT_TRUE(submit.contains("firstForm"));
  EXPECT_TRUE(submit.contains("extraForm"));

  // New names are enabled; a name already there keeps its choice.
  const QVariantMap job =
      config::ConfigManager::config(constants::configUIEnabledJobPlugins)->value().toMap();
  // Compared as a QVariant and not with toBool(), because a missing entry would also read as
  // false. Here the entry must be present and still off.
  EXPECT_EQ(job.value("Only First"), QVariant(false));
  EXPECT_EQ(job.value("Same Name"), QVariant(true));
  const QVariantMap formChoices =
      config::ConfigManager::config(constants::configUIEnabledSubmissionPlugins)->value().toMap();
  EXPECT_EQ(formChoices.value("extraForm"), QVariant(true));
}

TEST_F(GuiMainWindowPluginLoading, SubmittingFromTheCommandLineReadsOnlyTheSubmissionPlugins) {
  // The arguments are static state that this test does not put back, and the checks for absent
  // plug-ins need a registry that no earlier test has filled. Both are reasons to keep it out of
  // the shared process.
  kilntest::inOwnProcess([this] {
    // Must come before init, which decides by these arguments whether to postpone the loading and
    // what to read.
    config::InternalConfigManager::setArguments({"kilnui", "-j", "firstForm"});
    kilntest::ScopedConfigValue roots(constants::configAdditionalPluginPaths,
                                      QStringList{first.path()});
    const auto registry = plugin::PluginManager::me();
    KilnUIMainWindow window;
    window.init();
    // At once, inside init, with no timer.
    EXPECT_FALSE(bool(deferred));
    EXPECT_TRUE(window.form()->preferencesAction->isEnabled());
    // The root does contain this plug-in and the instance one, so their absence means they were
    // skipped and not that there was nothing to find.
    EXPECT_FALSE(registry->pluginExists("menu", "job", "Only First"));
    EXPECT_FALSE(registry->pluginExists("menu", "instance", "Instance Thing"));
    EXPECT_TRUE(registry->pluginExists("menu", "submission", "firstForm"));
    EXPECT_EQ(actionTexts(window.form()->menuSubmit).last(), "Load Job From File");
  });
}

// ---- settings hooks -----------------------------------------------------------------------

class GuiMainWindowHooks : public kilntest::MainWindowFarmTest {
 protected:
  // Hooks go only on entries the catalogue holds when the window initialises.
  void SetUp() override {
    MainWindowFarmTest::SetUp();
    for (const type::ConfigDetail* detail :
         {&constants::configKilnSupervisorTimeout, &constants::configKilnAutoRefreshLogs,
          &constants::configKilnAutoRefreshLogInterval, &constants::configUIPanelTabPosition,
          &constants::configUIFontSize, &constants::configSubmissionAdditionalPluginPaths,
          &constants::configUIEnabledSubmissionPlugins}) {
      // Asking for an entry is enough to put it in the catalogue. This has to happen before a test
      // calls window.init(), or the window would find nothing to attach its hook to.
      config::ConfigManager::config(*detail);
    }
  }
  // Ends the editing of one entry, which is what sets off the window's hook. The tests set a value
  // first and then call this, so the hook sees the new value.
  static void endConfiguration(const type::ConfigDetail& detail) {
    config::ConfigManager::config(detail)->endConfiguration();
  }
};

TEST_F(GuiMainWindowHooks, ClientTimeOutInMilliseconds) {
  KilnUIMainWindow window;
  window.init();
  // A starting value that none of the cases expects, so the first case cannot pass on a time-out
  // left from before.
  zxsettimeout(5000);
  // The order matters: 1.5 s gives 1500 ms, and the 0 case then expects that same 1500 because a
  // zero must not be applied. Only the first element names its type; the others take it from
  // there.
  for (const auto& [seconds, ms] : {std::pair{60.0, 60000}, {1.5, 1500}, {0.0, 1500}}) {
    kilntest::ScopedConfigValue timeout(constants::configKilnSupervisorTimeout, seconds);
    endConfiguration(constants::configKilnSupervisorTimeout);
    EXPECT_EQ(_zx_timeout(), ms) << seconds << " s; 0 leaves the time-out as it was";
  }
}

// Switched off, the refresh stops: a refresh that ran on would ignore the setting it shows.
TEST_F(GuiMainWindowHooks, LogAutoRefreshStartsAtItsIntervalAndStopsWhenOff) {
  KilnUIMainWindow window;
  window.init();
  // Reads the interval back from the background process registered under this group and name; -1
  // is the answer when no such process is running.
  const auto interval = [] {
    return process::BackgroundProcessManager::interval("Kiln", "KILN_AUTO_REFRESH_LOGS");
  };
  // Minutes become milliseconds: 0.5 * 60000 = 30000. The off case comes last, while a refresh
  // from the case before is running, so -1 proves that it was stopped and not merely never
  // started.
  for (const auto& [on, minutes, ms] :
       {std::tuple{true, 0.5, 30000}, {true, 1.0, 60000}, {false, 1.0, -1}}) {
    kilntest::ScopedConfigValue refresh(constants::configKilnAutoRefreshLogs, on);
    // Set before the hook of the on/off entry is set off, because that hook takes the interval
    // from this entry.
    kilntest::ScopedConfigValue every(constants::configKilnAutoRefreshLogInterval, minutes);
    endConfiguration(constants::configKilnAutoRefreshLogs);
    EXPECT_EQ(interval(), ms) << on << " " << minutes;
  }
}

TEST_F(GuiMainWindowHooks, TabPositionsOrVerticalTabs) {
  KilnUIMainWindow window;
  window.init();
  const QStringList choices{"Top", "Bottom", "Left", "Right", "Outer Sides"};
  // The value is a choice together with the full list it was chosen from, so each test value has
  // to carry all five.
  const auto choose = [&choices](const QString& choice) {
    return QVariant::fromValue(ChoiceValue{choices, choice});
  };
  {
    // "Left" puts the tabs on the west side of the dock areas themselves, hence the same answer
    // for the left and the bottom area. The block ends this value before the next one is set on
    // the same entry.
    kilntest::ScopedConfigValue tabs(constants::configUIPanelTabPosition, choose("Left"));
    endConfiguration(constants::configUIPanelTabPosition);
    EXPECT_EQ(window.tabPosition(Qt::LeftDockWidgetArea), QTabWidget::West);
    EXPECT_EQ(window.tabPosition(Qt::BottomDockWidgetArea), QTabWidget::West);
    EXPECT_FALSE(window.dockOptions() & QMainWindow::VerticalTabs);
  }
  kilntest::ScopedConfigValue tabs(constants::configUIPanelTabPosition, choose("Outer Sides"));
  endConfiguration(constants::configUIPanelTabPosition);
  EXPECT_TRUE(window.dockOptions() & QMainWindow::VerticalTabs);
  // "Outer Sides" works through the dock option and does not touch the tab positions, so West is
  // still there from the "Left" case above.
  EXPECT_EQ(window.tabPosition(Qt::LeftDockWidgetArea), QTabWidget::West) << "left alone";
}

TEST_F(GuiMainWindowHooks, FontSizeAppliedOnlyWhenItDiffersFromTheApplicationFont) {
  const QFont saved = QApplication::font();
  const QFont savedFixed = config::InternalConfigManager::fixedFont();
  // The fonts belong to the application and the configuration, not to the window, so they would
  // carry over to later tests. Declared before the window, the guard runs after the window has
  // been destroyed.
  const auto restore = qScopeGuard([&] {
    QApplication::setFont(saved);
    config::InternalConfigManager::setFont(saved);
    config::InternalConfigManager::setFixedFont(savedFixed);
  });
  KilnUIMainWindow window;
  window.init();
  ui::widget::BookmarkText* pane = window.form()->stdoutBookmarkText;
  const int current = QApplication::font().pointSize();
  // The whole font is kept, so the check below would notice a change of family or style as well as
  // of size.
  const QFont paneFont = pane->font();
  {
    // Changed since it was loaded, but to the size the application already has: nothing.
    kilntest::ScopedConfigValue size(constants::configUIFontSize, current + 4);
    // With an application font of 10 points, the entry goes from 14 to 10: changed as a setting,
    // yet equal to what is in use, so the hook has nothing to apply.
    config::ConfigManager::config(constants::configUIFontSize)->setValue(current, true);
    endConfiguration(constants::configUIFontSize);
    EXPECT_EQ(QApplication::font().pointSize(), current);
    EXPECT_EQ(pane->font(), paneFont);
  }
  // A real difference this time. It has to reach three places: the application font, the output
  // pane and the fixed-width font of the configuration.
  kilntest::ScopedConfigValue size(constants::configUIFontSize, current + 2);
  endConfiguration(constants::configUIFontSize);
  EXPECT_EQ(QApplication::font().pointSize(), current + 2);
  EXPECT_EQ(pane->font().pointSize(), current + 2);
  EXPECT_EQ(config::InternalConfigManager::fixedFont().pointSize(), current + 2);
}

TEST_F(GuiMainWindowHooks, SubmissionFoldersWrittenWithSlashes) {
  KilnUIMainWindow window;
  window.init();
  QAction* open = window.form()->openPluginDirectoryAction;
  struct Case {
    QStringList set, stored;
    const char* text;
  };
  // Backslashes become slashes, and an empty entry keeps its place in the list. The action's text
  // is plural as soon as the list has an entry, even a single one, and singular only for an empty
  // list.
  const Case cases[] = {
      {{"C:\\a\\b"}, {"C:/a/b"}, "Open Plugin Directories..."},
      {{"", "x\\y", "/z"}, {"", "x/y", "/z"}, "Open Plugin Directories..."},
      {{}, {}, "Open Plugin Directory..."},
  };
  const auto& detail = constants::configSubmissionAdditionalPluginPaths;
  for (const Case& c : cases) {
    kilntest::ScopedConfigValue folders(detail, c.set);
    endConfiguration(detail);
    // Read from the entry itself: the hook writes the converted paths back and does not just
    // convert them for its own use.
    EXPECT_EQ(config::ConfigManager::config(detail)->value().toStringList(), c.stored);
    EXPECT_EQ(open->text(), c.text);
  }
}

TEST_F(GuiMainWindowHooks, SubmissionEnablementRebuildsTheSubmitMenu) {
  KilnUIMainWindow window;
  window.init();
  // An action that no rebuild would add. If the hook only appended to the menu, it would still be
  // there afterwards.
  window.form()->menuSubmit->addAction("stale");
  // The value is left unchanged; ending the configuration is enough to have the menu built again.
  endConfiguration(constants::configUIEnabledSubmissionPlugins);
  const QStringList submit = actionTexts(window.form()->menuSubmit);
  EXPECT_FALSE(submit.contains("stale"));
  ASSERT_FALSE(submit.isEmpty());
  EXPECT_EQ(submit.last(), "Load Job From File");
}

// ---- jobs loaded from archive files -------------------------------------------------------

class GuiLoadJobFromFile : public GuiMainWindowPluginLoading {
 protected:
  // Replaces the path dialogs with recorded ones, so a test names the chosen file in advance and
  // no real dialog blocks it.
  void SetUp() override {
    GuiMainWindowPluginLoading::SetUp();
    ui::widget::FileSystemBrowseWidget::setDialogs(dialogs);
  }
  void TearDown() override {
    ui::widget::FileSystemBrowseWidget::setDialogs(nullptr);
    GuiMainWindowPluginLoading::TearDown();
  }
  // Shared with the browse widget while installed; the test queues answers and reads the recorded
  // calls through this pointer.
  std::shared_ptr<kilntest::RecordingPathDialogs> dialogs =
      std::make_shared<kilntest::RecordingPathDialogs>();
  // Declared before the scoped prompter that refers to it, so it is also destroyed after it.
  FakePrompter prompter;
  ui::dialog::ScopedPrompter prompting{prompter};
};

TEST_F(GuiLoadJobFromFile, AnArchiveNamedWithAQuoteOpensItsForm) {
  // Written as "Save As" writes an archive, in a file whose name holds quotes.
  const QString path = extra.filePath("it's \"the\" job.xja");
  PythonQtObjectPtr python = util::getMainKilnPythonContext();
  // Handed over as a variable for that reason; the script below names the variable and never
  // contains the path.
  python.addVariable("archive_out", path);
  // The submitType inside the package names the form that should open, and the name serves to
  // recognise the job after it has been read back.
  python.evalScript(
      "zx.archivejob(archive_out, {'name': 'kept', 'package': {'submitType': 'extraForm'}}, "
      "zx.ZX_API_XML)\n");
  ASSERT_TRUE(QFile::exists(path));
  // A second form in the same folder, so that running the right one is a matter of choice and not
  // the only possibility.
  write(extra.filePath("other.py"), "# a form\n");
  // Registers the forms directly, because this test never calls window.init() and no loading would
  // take place.
  plugin::PluginManager::me()->addSubmissionPluginsFromDirectory(extra.path(), QString());
  QVariantMap recovered;
  // Keeps the job as the window read it, then finds the plug-in by the job's submitType. An
  // unknown type gives a null pointer, which stands for "no plug-in takes this job".
  KilnUIMainWindow::setJobRecoverer([&recovered](const QVariantMap& job) {
    recovered = job;
    const QString type = job.value("package").toMap().value("submitType").toString();
    const auto registry = plugin::PluginManager::me();
    return registry->pluginExists("menu", "submission", type)
               ? registry->plugin("menu", "submission", type)
               : nullptr;
  });
  KilnUIMainWindow window;
  // Queued before the call, since loadJobFromFile asks for the path while it runs.
  dialogs->answers = {path};
  window.loadJobFromFile();
  ASSERT_EQ(dialogs->calls.size(), 1);
  EXPECT_EQ(dialogs->calls.first().title, "Load Job from File");
  EXPECT_EQ(dialogs->calls.first().filter, "Jobs (*.xja *.kja)");
  EXPECT_EQ(recovered.value("name").toString(), "kept");
  // Exactly one run: the window ran the plug-in that the recoverer returned, and "other" was left
  // alone.
  EXPECT_EQ(FakeSubmission::runs(), QStringList{"extraForm"});
  EXPECT_TRUE(prompter.asked.isEmpty()) << prompter.asked.join('\n').toStdString();
}

// Qt's own dialog opens in the user's desktop folder, or the home folder where there is no
// desktop one, with no file name proposed: started in a folder that does not exist it proposed
// that folder's name.
TEST_F(GuiLoadJobFromFile, TheDialogOpensInAFolderWithNoFileNameChosen) {
  // Takes back the recorded dialogs from SetUp, because this test is about the real one.
  ui::widget::FileSystemBrowseWidget::setDialogs(nullptr);
  QTemporaryDir home;
  const QByteArray savedHome = qgetenv("HOME");
  // Must be set before the desktop path is asked for, as that path is worked out from the home
  // folder.
  qputenv("HOME", QFile::encodeName(home.path()));
  const auto restore = qScopeGuard([&savedHome] { qputenv("HOME", savedHome); });
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  // The desktop path can also come from the user's own settings. The test stops here if it lies
  // outside the temporary home, before it creates a folder there.
  ASSERT_TRUE(desktop.startsWith(home.path())) << desktop.toStdString();
  KilnUIMainWindow window;
  window.init();
  ASSERT_TRUE(bool(deferred));
  deferred();  // the plug-ins read, the Submit menu is built
  QAction* load = window.form()->menuSubmit->actions().last();
  ASSERT_EQ(load->text(), "Load Job From File");
  // Without the folder first: once created it stays, so the other order would never see the case
  // where it is missing.
  for (const bool withDesktop : {false, true}) {
    SCOPED_TRACE(withDesktop ? "desktop folder" : "no desktop folder");
    if (withDesktop) ASSERT_TRUE(QDir().mkpath(desktop));
    // The name starts with a text that cannot pass for the expected empty one, so a dialog that
    // never appeared is not taken for success.
    QString title, folder, name = "not seen";
    // Has to be in place before the action is triggered, because the modal dialog holds up
    // trigger() until something closes it. Everything is read from the dialog before it is
    // rejected.
    kilntest::ModalAnswers answers({[&](QWidget* modal) {
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        // The object name of the file name field in Qt's widget-based dialog. If there is no such
        // field, the text put in its place makes the check below fail.
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        name = edit ? edit->text() : "no name field";
      }
      kilntest::ModalAnswers::reject(modal);
    }});
    load->trigger();
    EXPECT_EQ(answers.answered(), 1);
    EXPECT_EQ(title, "Load Job from File");
    EXPECT_EQ(folder, withDesktop ? desktop : QDir(home.path()).absolutePath());
    EXPECT_EQ(name, "");
  }
  EXPECT_TRUE(prompter.asked.isEmpty());
}

TEST_F(GuiLoadJobFromFile, FailuresAndUnknownTypesAreReported) {
  KilnUIMainWindow window;
  // Cancelled: nothing.
  window.loadJobFromFile();
  EXPECT_TRUE(prompter.asked.isEmpty());

  const QString broken = extra.filePath("broken.kja");
  write(broken, "not an archive");
  dialogs->answers = {broken};
  window.loadJobFromFile();
  ASSERT_EQ(prompter.asked.size(), 1);
  // The prompter records a message as kind, title and text joined by bars. The text must name the
  // file that could not be read.
  EXPECT_EQ(prompter.asked.first(),
            QStringLiteral("critical|Load job failed|Load job failed with error 'Could not read "
                           "the job archive '%1''.")
                .arg(broken));

  // Read, but no plug-in takes its type.
  const QString path = extra.filePath("unknown.kja");
  PythonQtObjectPtr python = util::getMainKilnPythonContext();
  python.addVariable("archive_out", path);
  python.evalScript("zx.archivejob(archive_out, {'name': 'x'}, zx.ZX_API_BINARY)\n");
  // The archive itself is readable; the null pointer makes the window take the path for a job
  // without a matching plug-in.
  KilnUIMainWindow::setJobRecoverer([](const QVariantMap&) { return nullptr; });
  dialogs->answers = {path};
  window.loadJobFromFile();
  // The prompter keeps its messages, so the count includes the one about the broken archive.
  ASSERT_EQ(prompter.asked.size(), 2);
  EXPECT_TRUE(
      prompter.asked.last().startsWith("information|Could not load job|Could not load "
                                       "job.\n\nThis is most probably because"));
  // Neither the cancelled dialog nor the two failed loads may run a form.
  EXPECT_TRUE(FakeSubmission::runs().isEmpty());
}

}  // namespace main_window_plugin_loading_test
