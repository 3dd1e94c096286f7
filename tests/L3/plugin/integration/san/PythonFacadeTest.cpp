/*
 * Drives the facade from scripts: the fixture binds the classes, installs a fake main window as
 * the facade's source and leaves an instance named ui in a fresh Python context. Tests then set up
 * the fake window, config entries, a preference store or a prompter, evaluate Python and compare
 * the converted result. Several of these inputs belong to the whole process, such as the window
 * source, the colour source, the operating system name and standard output, and have to be put
 * back for the tests that follow. Selected frames and instances are pointers into the job records,
 * so a record must not change underneath them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryFile>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <mutex>

#include "FakeMainWindow.h"
#include "FakePrompter.h"
#include "NoPreferenceStore.h"
#include "QtPrinters.h"
#include "RecordingLogger.h"
#include "ScopedConfigValue.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/IConfig.h"
#include "model/JobStatusColor.h"
#include "platform/SystemInfo.h"
#include "plugin/integration/KilnUI.h"
#include "plugin/integration/PythonClasses.h"
#include "preference/Preference.h"
#include "type/ValueTypes.h"
#include "util/PythonContext.h"
#include "util/python/EbzModule.h"
#include "util/python/PythonLock.h"
#include "util/python/PythonQt.h"

// The facade KilnUI as Python code reaches it, over a fake main window: the selections, and the
// services it asks at each call.
namespace {

namespace constants = config::constants;
using plugin::integration::KilnUI;

// Gives the value of one expression and does not check for a Python error; a failure shows as a
// value other than the expected one.
QVariant evalFacade(const PythonQtObjectPtr& context, const QString& expression) {
  return context.evalScript(expression, PythonQtObjectPtr::evalInput);
}

// Makes as many instances as frames, both numbered from 1 and carrying the job's id as pid. So in
// job(12, 3) the entry agenda[2] is frame 3 of job 12, which Python shows as (12, 3).
std::shared_ptr<type::KilnJob> job(int id, int frames) {
  auto record = std::make_shared<type::KilnJob>();
  record->id = id;
  record->name = QStringLiteral("job %1").arg(id);
  for (int i = 1; i <= frames; ++i) {
    type::KilnWork work;
    work.id = i;
    work.pid = id;
    record->agenda.append(work);
    type::KilnSubJob instance;
    instance.id = i;
    instance.pid = id;
    record->subJobs.append(instance);
  }
  return record;
}

std::shared_ptr<type::KilnWorker> worker(const QString& name) {
  auto record = std::make_shared<type::KilnWorker>();
  record->name = name;
  return record;
}

// Holds the fake window by value, and the facade reaches it through a source function. A test can
// therefore change the selection between two evaluations without making a new facade object.
class PythonFacade : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The classes are added to the interpreter, which lives as long as the process, while a suite
    // can be set up more than once, for instance with --gtest_repeat. The static flag keeps the
    // binding to a single run.
    static std::once_flag bound;
    std::call_once(bound,
                   [] { util::python::addEbzClasses(&plugin::integration::bindPythonClasses); });
  }

  void SetUp() override {
    // The function captures this fixture, so it must not outlive it; TearDown() takes it out
    // again. It is installed before the script makes ui.
    KilnUI::setMainWindowSource([this] { return &window; });
    context = util::createNewKilnPythonContext();
    context.evalScript(QStringLiteral("ui = PythonQt.ebz.KilnUI()"));
  }
  void TearDown() override {
    context.evalScript(QStringLiteral("del ui"));
    KilnUI::setMainWindowSource(nullptr);
  }

  kilntest::FakeMainWindow window;
  PythonQtObjectPtr context;
};

TEST_F(PythonFacade, SelectionsComeInTheWindowsOrder) {
  window.jobs = {job(12, 3), job(7, 1)};
  window.workers = {worker(QStringLiteral("node2")), worker(QStringLiteral("node1"))};
  // These point into the vectors of the jobs made above, so the jobs have to be complete before
  // the addresses are taken. Frame 3 comes before frame 1 to show that nothing is sorted.
  window.frames = {&window.jobs[0]->agenda[2], &window.jobs[0]->agenda[0]};
  window.instances = {&window.jobs[0]->subJobs[1]};
  // Instances of two jobs are mixed, the second job's first, so the result (7, 1), (12, 1) also
  // shows that they are not grouped in the order of the job list.
  window.runningInstances = {&window.jobs[1]->subJobs[0], &window.jobs[0]->subJobs[0]};
  struct Case {
    const char* expression;
    QVariantList expected;
  } cases[] = {
      {"[j.id() for j in ui.selectedJobs()]", {12, 7}},
      {"[type(j).__name__ for j in ui.selectedJobs()]",
       {QStringLiteral("KilnJob"), QStringLiteral("KilnJob")}},
      {"[w.name() for w in ui.selectedWorkers()]",
       {QStringLiteral("node2"), QStringLiteral("node1")}},
      {"[(f.pid(), f.id()) for f in ui.selectedFrames()]",
       {QVariantList{12, 3}, QVariantList{12, 1}}},
      {"[(i.pid(), i.id()) for i in ui.selectedInstances()]", {QVariantList{12, 2}}},
      {"[(i.pid(), i.id()) for i in ui.selectedRunningInstances()]",
       {QVariantList{7, 1}, QVariantList{12, 1}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(evalFacade(context, QString::fromUtf8(c.expression)), QVariant(c.expected))
        << c.expression;
}

TEST_F(PythonFacade, NothingSelectedOrNoWindowGivesFiveEmptyLists) {
  const QString all = QStringLiteral(
      "[ui.selectedJobs(), ui.selectedWorkers(), ui.selectedFrames(), ui.selectedInstances(), "
      "ui.selectedRunningInstances()]");
  // Five empty lists, not None: a script can loop over a selection without testing it first.
  const QVariant empty =
      QVariantList{QVariantList(), QVariantList(), QVariantList(), QVariantList(), QVariantList()};
  EXPECT_EQ(evalFacade(context, all), empty);
  window.jobs = {job(1, 1)};
  // The window still holds a selected job at this point, so the empty result comes from the null
  // window and shows that the existing ui object asks for the source anew.
  KilnUI::setMainWindowSource([] { return nullptr; });
  EXPECT_EQ(evalFacade(context, all), empty);
}

// Jobs share the list's record; frames and instances are copies: a script may keep both after
// the list dropped the job and its frames were read anew.
TEST_F(PythonFacade, KeptSelectionsOutliveTheListsRecords) {
  window.jobs = {job(31, 2)};
  window.workers = {worker(QStringLiteral("node9"))};
  // Index 1 is frame 2. The replacement further down is frame 4, so a kept frame that followed the
  // window would show a different id.
  window.frames = {&window.jobs[0]->agenda[1]};
  window.instances = {&window.jobs[0]->subJobs[0]};
  context.evalScript(
      QStringLiteral("kept_job = ui.selectedJobs()[0]\nkept_frame = ui.selectedFrames()[0]\n"
                     "kept_instance = ui.selectedInstances()[0]\n"
                     "kept_worker = ui.selectedWorkers()[0]"));
  ASSERT_FALSE(PythonQt::self()->hadError());
  // Changes the record after Python fetched the job: the new name is visible because kept_job
  // refers to the same record and not to a copy.
  window.jobs[0]->name = QStringLiteral("renamed");
  EXPECT_EQ(evalFacade(context, QStringLiteral("kept_job.name()")),
            QVariant(QStringLiteral("renamed")));

  // The frames model refills: the job is read anew into new lists.
  window.jobs[0]->agenda = job(31, 4)->agenda;
  window.jobs[0]->subJobs.clear();
  // Assigning the new agenda replaced the elements the old pointer referred to, so the selection
  // is pointed at the new list, and the instance whose list was cleared is dropped next.
  window.frames = {&window.jobs[0]->agenda[3]};
  window.instances.clear();
  // The list drops the job and the worker.
  window.jobs.clear();
  window.workers.clear();

  // The kept frame is still frame 2 of job 31 and the kept instance still 1, although the lists
  // they came from are gone; the worker is likewise kept alive by Python.
  EXPECT_EQ(evalFacade(context, QStringLiteral("[kept_job.id(), kept_frame.id(), kept_frame.pid(), "
                                               "kept_instance.id(), kept_worker.name()]")),
            (QVariantList{31, 2, 31, 1, QStringLiteral("node9")}));
  // The kept job, in contrast, follows its record: four frames after the refill and no instances
  // after the clear.
  EXPECT_EQ(
      evalFacade(context, QStringLiteral("[len(kept_job.agenda()), len(kept_job.subJobs())]")),
      (QVariantList{4, 0}));
}

TEST_F(PythonFacade, ThemeColoursStandOutAndLeaveTheThemeAlone) {
  // One dark, pale colour and one very light one. Hue stays, saturation goes from 0.4 to 1.0, and
  // lightness is raised from 0.2 to 0.35 in the first case and lowered from 0.9 to 0.7 in the
  // second.
  const QMap<QString, QColor> theme{{QStringLiteral("running"), QColor::fromHslF(0.3, 0.4, 0.2)},
                                    {QStringLiteral("failed"), QColor::fromHslF(0.0, 1.0, 0.9)}};
  model::setJobStatusColorsSource([theme] { return theme; });
  // QColor stores its components as 16-bit integers, so the values read back are slightly off and
  // are rounded to two digits before the comparison.
  const QVariant colours =
      evalFacade(context, QStringLiteral("{k: (type(c).__name__, round(c.hslHueF(), 2), "
                                         "round(c.hslSaturationF(), 2), round(c.lightnessF(), 2)) "
                                         "for k, c in ui.theme().items()}"));
  // Taken out before the checks, and needed for the last one: without a source the theme is an
  // empty map.
  model::setJobStatusColorsSource(nullptr);
  EXPECT_EQ(colours, QVariant(QVariantMap{
                         {"running", QVariantList{QStringLiteral("QColor"), 0.3, 1.0, 0.35}},
                         {"failed", QVariantList{QStringLiteral("QColor"), 0.0, 1.0, 0.7}}}));
  EXPECT_EQ(theme.value(QStringLiteral("running")), QColor::fromHslF(0.3, 0.4, 0.2));
  EXPECT_EQ(evalFacade(context, QStringLiteral("ui.theme()")), QVariantMap());
}

TEST_F(PythonFacade, OutputPathsAreRemappedThenGetWindowsSeparators) {
  // Holds for the whole test and is undone at its end. With it, "/mnt/show/sh01/f.0001.exr" first
  // becomes "Z:/show/sh01/f.0001.exr", and on Windows the slashes then turn into backslashes. A
  // path outside "/mnt/show" skips the first step but not the second.
  kilntest::ScopedConfigValue remapping(
      constants::configUIViewerPathRemapping,
      QVariant::fromValue(StringMap{{QStringLiteral("/mnt/show"), QStringLiteral("Z:/show")}}));
  struct Case {
    QString os, path, mapped;
  } cases[] = {
      {constants::stringPlatformWindows, "/mnt/show/sh01/f.0001.exr", "Z:\\show\\sh01\\f.0001.exr"},
      {constants::stringPlatformWindows, "C:/renders/a b.exr", "C:\\renders\\a b.exr"},
      {QString(), "/mnt/show/sh01/f.0001.exr", "Z:/show/sh01/f.0001.exr"},
      {QString(), "/other/f.exr", "/other/f.exr"},
  };
  for (const Case& c : cases) {
    // Replaces the platform name the application sees, so both separator styles can be tested on
    // one machine. The setting is static, hence the reset after the loop.
    platform::SystemInfo::setOs(c.os);
    context.addVariable(QStringLiteral("path"), c.path);
    EXPECT_EQ(evalFacade(context, QStringLiteral("ui.mapOutputPath(path)")).toString(), c.mapped)
        << c.path.toStdString();
  }
  platform::SystemInfo::setOs(QString());
}

TEST_F(PythonFacade, ConfigHoldsEveryAreaAndEntryButTheSecrets) {
  // Asks for these entries so that they are in the catalog. The first two are the ones the facade
  // has to leave out; without them there, their absence from the result would prove nothing.
  for (const type::ConfigDetail* detail :
       {&constants::configUITrackerScriptKey, &constants::configKilnProxyEncryptionKey,
        &constants::configUIFilterColumnEqualTo, &constants::configKilnIsAdmin,
        &constants::configUIOutputRegexes})
    config::ConfigManager::config(*detail);
  // The expectation is built from the live catalog and not from a fixed list, so a new config
  // entry does not break the test, while one the facade forgets does.
  const auto& catalog = config::ConfigManager::catalog();
  QVariantMap expected;
  for (auto area = catalog.cbegin(); area != catalog.cend(); ++area) {
    QStringList keys = area.value().keys();
    // Removed by key in whichever area they occur; the area itself stays in the expected map, even
    // if its list becomes empty.
    keys.removeAll(constants::configUITrackerScriptKey.key);
    keys.removeAll(constants::configKilnProxyEncryptionKey.key);
    // Neither side promises an order of keys, so both the C++ lists and the Python lists are
    // sorted before they are compared.
    std::sort(keys.begin(), keys.end());
    expected.insert(area.key(), QVariant(keys).toList());
  }
  // A guard for the test itself: the hidden entry's area has to be there for the comparison to say
  // anything about the hidden key.
  ASSERT_TRUE(expected.contains(constants::configUITrackerScriptKey.area));
  context.evalScript(QStringLiteral("config = ui.config()"));
  ASSERT_FALSE(PythonQt::self()->hadError());
  EXPECT_EQ(evalFacade(context, QStringLiteral("{area: sorted(entries) for area, entries in "
                                               "config.items()}")),
            QVariant(expected));
  // Set after the script stored its config variable. The cases below call ui.config() again and
  // have to see these values, so the facade must read the current ones at that call.
  kilntest::ScopedConfigValue equalTo(constants::configUIFilterColumnEqualTo, QStringLiteral("~="));
  kilntest::ScopedConfigValue tabs(
      constants::configUIPanelTabPosition,
      QVariant::fromValue(ChoiceValue{{QStringLiteral("Top"), QStringLiteral("Left")}, "Left"}));
  kilntest::ScopedConfigValue remapping(
      constants::configUIViewerPathRemapping,
      QVariant::fromValue(StringMap{{QStringLiteral("P:/"), QStringLiteral("/mnt/p/")}}));
  struct Case {
    const type::ConfigDetail& detail;
    QVariant expected;
  } cases[] = {
      {constants::configUIFilterColumnEqualTo, QStringLiteral("~=")},
      {constants::configKilnIsAdmin, false},
      // Pairs as two-item tuples.
      {constants::configUIPanelTabPosition,
       QVariantList{QVariantList{QStringLiteral("Top"), QStringLiteral("Left")},
                    QStringLiteral("Left")}},
      {constants::configUIViewerPathRemapping,
       QVariantList{QVariantList{QStringLiteral("P:/"), QStringLiteral("/mnt/p/")}}},
      {constants::configUIOutputRegexes,
       config::ConfigManager::config(constants::configUIOutputRegexes)->value().toList()},
  };
  for (const Case& c : cases) {
    context.addVariable(QStringLiteral("area"), c.detail.area);
    context.addVariable(QStringLiteral("key"), c.detail.key);
    EXPECT_EQ(evalFacade(context, QStringLiteral("ui.config()[area][key]")), c.expected)
        << c.detail.key.toStdString();
  }
}

// Offers one real variable and one name that is present but has no preference behind it, which is
// a different case from a name that is absent.
class VariableStore : public kilntest::NoPreferenceStore {
 public:
  PreferenceMap pipelineVariables() override {
    return {{QStringLiteral("SHOW_ROOT"),
             std::make_shared<preference::Preference>(
                 QStringLiteral("SHOW_ROOT"), QStringLiteral("text"),
                 constants::preferencesStudioLevelName, QStringLiteral("/mnt/show"),
                 constants::preferencesAllUserString, 0, false, 1)},
            {QStringLiteral("GONE"), nullptr}};
  }
};

TEST_F(PythonFacade, PipelineVariablesGiveTheirValueOrNoneWithOneWarning) {
  kilntest::RecordingLog log({constants::logLevelWarning});
  // Before the store below is installed the name is unknown: Python gets None, not an exception,
  // and the log gets the warning.
  EXPECT_EQ(evalFacade(context, QStringLiteral("ui.pipelineVariable('SHOW_ROOT')")), QVariant());
  EXPECT_EQ(log->messages(), QStringList{"No such pipeline variable 'SHOW_ROOT'"});

  config::IPreferenceStore::install([] { return std::make_shared<VariableStore>(); });
  const QVariant found = evalFacade(context, QStringLiteral("ui.pipelineVariable('SHOW_ROOT')"));
  const QVariant gone = evalFacade(context, QStringLiteral("ui.pipelineVariable('GONE')"));
  const QVariant missing = evalFacade(context, QStringLiteral("ui.pipelineVariable('show_root')"));
  // The store is process-wide, so it is taken out as soon as the three values are read; a failing
  // check below cannot then leave it to later tests.
  config::IPreferenceStore::install(nullptr);
  EXPECT_EQ(found, QVariant(QStringLiteral("/mnt/show")));
  // A name that is present without a preference gives None silently. The lower-case name also
  // gives None, but with a warning, so the lookup is case-sensitive and the log holds exactly two
  // messages.
  EXPECT_EQ(gone, QVariant());
  EXPECT_EQ(missing, QVariant());
  EXPECT_EQ(log->messages(), (QStringList{"No such pipeline variable 'SHOW_ROOT'",
                                          "No such pipeline variable 'show_root'"}));
}

TEST_F(PythonFacade, LogReachesThePluginLevelThenQtsDebugOutput) {
  // Two recorders at different levels catch the two routes a single ui.log() call takes.
  kilntest::RecordingLog plugin({QStringLiteral("PLUGIN")});
  kilntest::RecordingLog verbose({QStringLiteral("VERBOSE")});
  context.evalScript(QStringLiteral("ui.log('frames done: 4')"));
  ASSERT_FALSE(PythonQt::self()->hadError());
  ASSERT_EQ(plugin->lines().size(), 1);
  EXPECT_EQ(plugin->lines()[0].message, QStringLiteral("frames done: 4"));
  // The entry names the facade's C++ source as its origin, not the Python script that called it.
  EXPECT_TRUE(plugin->lines()[0].file.endsWith(QStringLiteral("KilnUI.cpp")))
      << plugin->lines()[0].file.toStdString();
  // QDebug puts quotes around a QString, so the quoted text identifies the copy that went through
  // Qt's debug output.
  EXPECT_EQ(verbose->messages().filter(QStringLiteral("\"frames done: 4\"")).size(), 1)
      << verbose->messages().join('\n').toStdString();
}

TEST_F(PythonFacade, OpenSubmitOfAJobWithoutSubmissionTypeOnlyShowsTheBox) {
  FakePrompter prompter;
  // Installed after the prompter is made and so removed before the prompter is destroyed; the
  // application does not keep a pointer to a dead object.
  ui::dialog::ScopedPrompter scoped(prompter);
  context.evalScript(QStringLiteral("ui.openSubmit(31)"));
  ASSERT_FALSE(PythonQt::self()->hadError());
  // The recorder writes the kind of box, its title and its text, joined by bars. Comparing the
  // complete list also shows that no second question or form followed.
  EXPECT_EQ(prompter.asked,
            QStringList{"information|Could not resubmit job|Could not resubmit job.\n\nThis is "
                        "most probably because it does not contain 'package.submitType' or it "
                        "is an unsupported type.\n\nIf this job was submitted using a "
                        "different app try resubmitting it there."});
}

// While the box is up, Python may run on other threads: the facade let go of the interpreter.
class PythonRunningPrompter : public FakePrompter {
 public:
  // Records the box as the base class does, then stays inside the call, as a modal box would,
  // until another thread has run Python or the wait of 60 s is over.
  void information(QWidget* parent, const QString& title, const QString& text) override {
    FakePrompter::information(parent, title, text);
    // Shared with the worker thread: if the wait times out and this function returns, a worker
    // that gets the lock later still has a semaphore to release.
    auto ran = std::make_shared<QSemaphore>();
    QThreadPool::globalInstance()->start([ran] {
      // Blocks for as long as the calling thread holds the interpreter. If the facade did not let
      // go, the semaphore would stay at zero and ranMeanwhile would become false.
      util::python::PythonLock lock;
      py::eval("1 + 1");
      ran->release();
    });
    // Not a timing: a generous bound so a held lock fails the test instead of hanging it.
    ranMeanwhile = ran->tryAcquire(1, 60000);
  }
  bool ranMeanwhile = false;
};

TEST_F(PythonFacade, AModalBoxLetsOtherThreadsRunPython) {
  PythonRunningPrompter prompter;
  ui::dialog::ScopedPrompter scoped(prompter);
  context.evalScript(QStringLiteral("ui.openSubmit(31)"));
  EXPECT_TRUE(prompter.ranMeanwhile);
  // Lets the worker finish before the test ends, so it does not run Python during the fixture's
  // clean-up or a later test.
  QThreadPool::globalInstance()->waitForDone();
}

TEST_F(PythonFacade, FlushOutputWritesWhatTheProcessBuffered) {
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  // Empties the buffer while standard output still goes to its usual place; earlier test output
  // would otherwise end up in the file and spoil the comparison.
  std::fflush(stdout);
  // Keeps a second descriptor for the original output, since dup2() below closes the one it
  // replaces.
  const int saved = dup(STDOUT_FILENO);
  ASSERT_EQ(dup2(file.handle(), STDOUT_FILENO), STDOUT_FILENO);
  // Held in stdio's buffer: a pipe or file is fully buffered, a terminal up to a line break.
  std::fputs("buffered", stdout);
  // Measured before the script runs: a size of 0 shows that the text was still in the buffer, so
  // it was flushOutput() that wrote it.
  const qint64 before = QFileInfo(file.fileName()).size();
  context.evalScript(QStringLiteral("result = ui.flushOutput()"));
  QFile reader(file.fileName());
  ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
  const QByteArray after = reader.readAll();
  // Restored before the expectations, so that their failure messages reach the usual output and
  // not the temporary file.
  dup2(saved, STDOUT_FILENO);
  close(saved);
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, QByteArray("buffered"));
  EXPECT_EQ(evalFacade(context, QStringLiteral("result")), QVariant());
}

TEST_F(PythonFacade, PackageGettersFindNothing) {
  // The getters give None and raise nothing, whether the file name is a plausible one or empty.
  struct Case {
    const char* expression;
    QVariant expected;
  } cases[] = {
      {"PythonQt.ebz.Package().getCinema4DTakeNames('a.c4d')", QVariant()},
      {"PythonQt.ebz.Package().getMaxwellRenderOptions('a.mxs')", QVariant()},
      {"PythonQt.ebz.Package().getMaxwellCameraNames('')", QVariant()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(evalFacade(context, QString::fromUtf8(c.expression)), c.expected) << c.expression;
  // Only a package that is none fails: Python sees the assertion, the log says which.
  kilntest::RecordingLog log({QStringLiteral("FATAL")});
  // Calling the method through the class with None as its object is how a null package reaches the
  // C++ side. Python receives a RuntimeError that it can catch, so the assertion does not end the
  // process.
  context.evalScript(
      QStringLiteral("try:\n    PythonQt.ebz.Package.getMaxwellCameraNames(None, 'a.mxs')\n"
                     "    refused = ''\nexcept RuntimeError as error:\n    refused = str(error)"));
  EXPECT_TRUE(evalFacade(context, QStringLiteral("refused"))
                  .toString()
                  .startsWith(QStringLiteral("Assert failure")));
  EXPECT_EQ(
      log->messages().filter(QStringLiteral("Trying to get value from an invalid package")).size(),
      1)
      << log->messages().join('\n').toStdString();
}

TEST_F(PythonFacade, ThePackageListsTheFacadeAfterTheRecordsAndPackageLast) {
  // A Python namespace keeps the order in which names were added, so the last four classes show
  // the order of binding. Other names in the package are filtered out by the type check, and
  // classes added earlier by the slice.
  EXPECT_EQ(evalFacade(context, QStringLiteral("[n for n in vars(PythonQt.ebz) if isinstance("
                                               "getattr(PythonQt.ebz, n), type)][-4:]")),
            (QVariantList{QStringLiteral("KilnJob"), QStringLiteral("KilnWorker"),
                          QStringLiteral("KilnUI"), QStringLiteral("Package")}));
}

}  // namespace
