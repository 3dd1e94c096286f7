// Running menu plug-ins through their contexts, with the real interpreter and a recording farm
// package in the main context in place of zx.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "AssertionText.h"
#include "ModalAnswers.h"
#include "RecordingLogger.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "model/DataModelManager.h"
#include "plugin/impl/MenuFunctionPlugin.h"
#include "plugin/impl/MenuPlugin.h"
#include "plugin/impl/MenuPluginBannedHostsContext.h"
#include "plugin/impl/MenuPluginFrameContext.h"
#include "plugin/impl/MenuPluginHostContext.h"
#include "plugin/impl/MenuPluginInstanceContext.h"
#include "plugin/impl/MenuPluginJobContext.h"
#include "plugin/integration/PythonClasses.h"
#include "type/KilnJob.h"
#include "util/PythonContext.h"

namespace menu_plugin_run_test {

using plugin::impl::MenuPlugin;

// Answers by value; records every query. Jobs asked with one id offer agenda() and subjobs()
// whose items name their job and place.
const char* const recordingFarm = R"(
class _FakeJob:
    def __init__(self, id):
        self.id = id
    def agenda(self):
        return ['work %d.%d' % (self.id, i) for i in range(5)]
    def subjobs(self):
        return ['instance %d.%d' % (self.id, i) for i in range(5)]

class RecordingFarm:
    def __init__(self):
        self.calls = []
    def jobinfo(self, **filters):
        self.calls.append(('jobinfo', filters))
        ids = filters['id']
        return [{'id': i} for i in ids] if isinstance(ids, list) else [_FakeJob(ids)]
    def hostinfo(self, **filters):
        self.calls.append(('hostinfo', filters))
        return [{'name': n} for n in filters['name']]
    ZxUIJob = staticmethod(lambda job: ('job', job['id']))
    ZxUIHost = staticmethod(lambda host: ('host', host['name']))
    ZxUIFrame = staticmethod(lambda frame: ('frame', frame))
    ZxUISubjob = staticmethod(lambda subjob: ('instance', subjob))

zx = RecordingFarm()
for _name in ('ZxUIJob', 'ZxUIHost', 'ZxUIFrame', 'ZxUISubjob'):
    globals().pop(_name, None)
)";

// Keeps what run got; asks what the test puts in `question`; answers `answer`.
const char* const recordingPlugin = R"(
question = None
answer = None
class UserUIPlugin:
    name = 'Record'
    type = 'menu'
    context = '%1'
    def askUser(self, **lists):
        return question
    def run(self, user_response, **lists):
        global ran
        ran = (lists, user_response)
        return answer
)";

// Runs menu plug-ins on selections of jobs, workers, frames, instances and banned hosts and
// compares two records: the queries that reached the fake farm and the arguments that reached the
// plug-in's run. The fixture registers the contexts and binds zx to the recorder, load() writes
// and loads a plug-in file, and the tests read both records back as Python expressions. All of
// this lives in the globals of one interpreter that outlasts a test. Loading a file sets question
// and answer to None, so tests assign them after load() and before run(). The last two tests use a
// C++ action instead.
QVariant python(const QString& expression) {
  return util::getMainKilnPythonContext().evalScript(expression, PythonQtObjectPtr::evalInput);
}
// Statements yield no value, hence no result here. They run in the same globals as the plug-in
// file, so a name assigned this way is the one the plug-in's code reads.
void exec(const QString& statements) {
  util::getMainKilnPythonContext().evalScript(statements);
}

// The contexts, the Python globals and the stored settings outlive a test, so SetUp builds them
// anew each time; that also puts back a context which a test has removed.
class MenuPluginRuns : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(top.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(top.path()).constData(), 0755), 0);
    MenuPlugin::addContext("job", std::make_shared<plugin::impl::MenuPluginJobContext>());
    MenuPlugin::addContext("host", std::make_shared<plugin::impl::MenuPluginHostContext>());
    MenuPlugin::addContext("frame", std::make_shared<plugin::impl::MenuPluginFrameContext>());
    MenuPlugin::addContext("instance", std::make_shared<plugin::impl::MenuPluginInstanceContext>());
    MenuPlugin::addContext("bannedHost",
                           std::make_shared<plugin::impl::MenuPluginBannedHostsContext>());
    plugin::integration::addPythonClasses();
    // Comes last of the Python setup, so this binding of zx stands. The new RecordingFarm starts
    // with empty calls, and the script's loop drops wrapper names that are still bound in the
    // globals.
    exec(QString::fromLatin1(recordingFarm));
    // The key ends in the plug-in's attribute name, _menu_Record. A "don't ask again" left from an
    // earlier run would suppress the question that the dialog tests wait for.
    config::InternalConfigManager::settings(false)->remove("showDialog/_menu_Record");
  }
  void TearDown() override {
    // Binds the name to the imported module again, so that the recorder does not stay in the
    // shared globals.
    exec("import zx");
    config::InternalConfigManager::settings(false)->remove("showDialog/_menu_Record");
    model::DataModelManager::currentJob().reset();
  }

  // Each context gets a file of its own name, and the context replaces %1 in the source. The empty
  // second argument accepts a plug-in of any name. The checks are EXPECTs because ASSERT cannot be
  // used in a function that returns a value.
  std::shared_ptr<MenuPlugin> load(const QString& context) {
    const QString path = top.filePath(context + ".py");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString::fromLatin1(recordingPlugin).arg(context).toUtf8());
    // The constructor below reads the file by its path; without the close, the bytes could still
    // sit in the QFile's buffer.
    file.close();
    auto plugin = std::make_shared<MenuPlugin>(path, QString());
    EXPECT_TRUE(plugin->valid());
    return plugin;
  }
  static QVariant calls() { return python("zx.calls"); }
  // A pair: ran[0] maps the keyword arguments to their lists and ran[1] is user_response. Loading
  // does not reset it, so after a run that never reached the plug-in it still holds the earlier
  // values.
  static QVariant ran() { return python("ran"); }

  QTemporaryDir top;
};

// Has the shape in which a recorded tuple arrives in C++: ('jobinfo', {'id': [12, 15]}) becomes a
// list of a text and a map.
QVariantList call(const char* function, const QVariantMap& filters) {
  return {QString::fromLatin1(function), filters};
}

// Both ids go out in one query as a list, for which the fake returns plain dicts; ZxUIJob then
// turns {'id': 12} into ('job', 12). The trailing true is user_response, since question is None
// and nothing was asked.
TEST_F(MenuPluginRuns, JobsAreQueriedOnceAndRunGetsTheirWrappers) {
  const auto plugin = load("job");
  plugin->run(QVariantList{12, 15});
  EXPECT_EQ(calls().toList(), (QVariantList{call("jobinfo", {{"id", QVariantList{12, 15}}})}));
  const QVariantList lists{
      QVariantMap{{"jobs", QVariantList{QVariantList{"job", 12}, QVariantList{"job", 15}}}}, true};
  EXPECT_EQ(ran().toList(), lists);
  // After a run the global named plugin is the very object published under kilnui.plugins, not a
  // second instance.
  EXPECT_EQ(python("plugin is kilnui.plugins._menu_Record"), QVariant(true));
  EXPECT_EQ(python("type(plugin.kilnui2).__name__"), QVariant("KilnUI"));
}

TEST_F(MenuPluginRuns, WorkerNamesReachTheQueryVerbatim) {
  const auto plugin = load("host");
  // Pasted into Python source, this name would end its string literal and run the import. Finding
  // it unchanged in the filter and in the wrapper shows that it travels as a value.
  const QString odd = QStringLiteral("a'b\\c\"); import os; (\"");
  plugin->run(QStringList{odd, "w2"});
  EXPECT_EQ(calls().toList(),
            (QVariantList{call("hostinfo", {{"name", QVariantList{odd, "w2"}}})}));
  EXPECT_EQ(python("ran[0]['hosts'][0][1]"), QVariant(odd));
}

TEST_F(MenuPluginRuns, FramesAreAgendaPlacesOfOneJobAndBadEntriesAreSkipped) {
  kilntest::RecordingLog log({config::constants::logLevelWarning});
  const auto plugin = load("frame");
  // Frame numbers count from 1 while agenda() counts from 0: "7:1" gives 'work 7.0' and "7:3"
  // gives 'work 7.2'. The entries "7:x" and "7" are dropped with one warning each, which makes the
  // two log lines.
  plugin->run(QStringList{"7:1", "7:x", "7:3", "7"});
  // The id is a plain number here, not a list, so the fake answers with a _FakeJob that has
  // agenda().
  EXPECT_EQ(calls().toList(), (QVariantList{call("jobinfo", {{"id", 7}, {"agenda", true}})}));
  EXPECT_EQ(python("ran[0]['frames']"), QVariant(QVariantList{QVariantList{"frame", "work 7.0"},
                                                              QVariantList{"frame", "work 7.2"}}));
  EXPECT_EQ(log->lines().size(), 2);
}

TEST_F(MenuPluginRuns, InstancesAreQueriedPerJobInAscendingOrder) {
  const auto plugin = load("instance");
  // Instance numbers count from 0, unlike frames: "4:0" is 'instance 4.0'. Jobs are taken in
  // ascending order, 4 before 9, but within job 9 the selection's order stays, 2 before 1.
  plugin->run(QStringList{"9:2", "4:0", "9:1"});
  EXPECT_EQ(calls().toList(), (QVariantList{call("jobinfo", {{"id", 4}, {"subjobs", true}}),
                                            call("jobinfo", {{"id", 9}, {"subjobs", true}})}));
  EXPECT_EQ(python("[i[1] for i in ran[0]['instances']]"),
            QVariant(QVariantList{"instance 4.0", "instance 9.2", "instance 9.1"}));
  // An entry without a colon is an assertion here, where the frame context skips it with a
  // warning.
  EXPECT_EQ(kilntest::assertionText([&] {
              plugin->run(QStringList{"9:2", "9"});
            }),
            QStringLiteral("Could not extract job/instance ids from 9"));
}

TEST_F(MenuPluginRuns, EmptySelectionsBindEmptyLists) {
  // The keyword is still passed, with an empty list, so a plug-in can loop over it without a
  // check; the farm is not queried at all.
  load("frame")->run(QStringList());
  EXPECT_EQ(python("ran[0]['frames']"), QVariant(QVariantList()));
  load("instance")->run(QStringList());
  EXPECT_EQ(python("ran[0]['instances']"), QVariant(QVariantList()));
  EXPECT_EQ(calls().toList(), QVariantList());
}

TEST_F(MenuPluginRuns, BannedHostsGetTheirAddressTexts) {
  const auto plugin = load("bannedHost");
  QSignalSpy reloaded(model::DataModelManager::me().get(),
                      &model::DataModelManager::bannedHostsUpdated);
  // The texts are handed over as they are, with no query or wrapper. The reload signal comes once
  // although the plug-in's answer is None.
  plugin->run(QStringList{"00:11:22:33:44:55"});
  EXPECT_EQ(python("ran[0]['bannedHosts']"), QVariant(QVariantList{"00:11:22:33:44:55"}));
  EXPECT_EQ(reloaded.size(), 1);
}

TEST_F(MenuPluginRuns, RefreshJobsRebuildsTheFramesOnly) {
  auto job = std::make_shared<type::KilnJob>();
  job->id = 7;
  model::DataModelManager::setCurrentJob(job);
  // Created after setCurrentJob, so signals from setting the job are not counted.
  QSignalSpy frames(model::DataModelManager::me().get(), &model::DataModelManager::framesUpdated);
  const auto plugin = load("frame");
  // A list is no request to refresh. In the dict below the key alone decides: its value is None
  // and the frames are still rebuilt.
  exec("answer = [7]");
  plugin->run(QStringList{"7:1"});
  EXPECT_EQ(frames.size(), 0);
  exec("answer = {'refresh.jobs': None}");
  plugin->run(QStringList{"7:1"});
  EXPECT_EQ(frames.size(), 1);
}

// One dialog round: buttons is Python source for the list in the question, press the button to
// click, response the expected user_response. The button pressed must be in the box, or
// box->button() returns null.
struct QuestionCase {
  const char* buttons;
  QMessageBox::StandardButton press;
  bool response;
};

// Plug-ins are written against this answer: only No gives user_response False; Cancel, Close
// and the other buttons give True.
TEST_F(MenuPluginRuns, OnlyTheNoButtonSaysNo) {
  const auto plugin = load("job");
  // The mixed case of the names shows that buttons are matched without regard to case. The last
  // row asks for no buttons, and the box still offers Ok.
  const QuestionCase rows[] = {
      {"['Yes', 'NO']", QMessageBox::No, false},
      {"['Yes', 'NO']", QMessageBox::Yes, true},
      {"['ok', 'cancel']", QMessageBox::Cancel, true},
      {"['ok', 'cancel']", QMessageBox::Ok, true},
      {"['close']", QMessageBox::Close, true},
      {"['Save', 'discard']", QMessageBox::Save, true},
      {"['Save', 'discard']", QMessageBox::Discard, true},
      {"['abort', 'no']", QMessageBox::Abort, true},
      {"['abort', 'no']", QMessageBox::No, false},
      {"[]", QMessageBox::Ok, true},
  };
  for (const QuestionCase& row : rows) {
    exec(QStringLiteral("question = {'text': 'Sure?', 'title': 'T', 'buttons': %1}")
             .arg(QLatin1String(row.buttons)));
    QStringList seen;
    // Has to be in place before run(), which does not return until the modal box is closed. A
    // modal of another kind is rejected, so the test fails on an empty seen instead of hanging.
    kilntest::ModalAnswers answers({[&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) return kilntest::ModalAnswers::reject(modal);
      seen << box->windowTitle() + '|' + box->text();
      box->button(row.press)->click();
    }});
    plugin->run(QVariantList{1});
    EXPECT_EQ(seen, QStringList{"T|Sure?"}) << row.buttons;
    EXPECT_EQ(python("ran[1]"), QVariant(row.response)) << row.buttons;
  }
}

TEST_F(MenuPluginRuns, NoTextNoQuestionAndDontAskAgainSticks) {
  const auto plugin = load("job");
  // Nothing to ask in four forms: no question, no text, an empty text and a value that is no dict.
  // In each case user_response is True.
  for (const char* question : {"None", "{}", "{'text': ''}", "[1]"}) {
    exec(QStringLiteral("question = %1").arg(QLatin1String(question)));
    kilntest::ModalAnswers answers({});
    plugin->run(QVariantList{1});
    EXPECT_EQ(answers.answered(), 0) << question;
    EXPECT_EQ(python("ran[1]"), QVariant(true)) << question;
  }
  exec("question = {'text': 'Sure?', 'buttons': ['yes', 'no']}");
  kilntest::ModalAnswers answers({[](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    // Ticked before the click, because the click closes the box.
    box->checkBox()->setChecked(true);
    box->button(QMessageBox::No)->click();
  }});
  plugin->run(QVariantList{1});
  EXPECT_EQ(python("ran[1]"), QVariant(false));
  // The stored choice suppresses the question but does not repeat the answer: the first run got
  // False from No, this one gets True unasked, and answered() stays at 1.
  plugin->run(QVariantList{1});
  EXPECT_EQ(answers.answered(), 1);
  EXPECT_EQ(python("ran[1]"), QVariant(true));
}

TEST_F(MenuPluginRuns, AFailingRunDoesNotReportTheEarlierResult) {
  auto job = std::make_shared<type::KilnJob>();
  model::DataModelManager::setCurrentJob(job);
  QSignalSpy frames(model::DataModelManager::me().get(), &model::DataModelManager::framesUpdated);
  const auto plugin = load("frame");
  exec("answer = {'refresh.jobs': 1}");
  plugin->run(QStringList{"7:1"});
  // Replacing run on the class also reaches the object already loaded, which finds the method
  // through its class. The call now raises, and the frame count stays at 1 because the first run's
  // refresh answer is not used again.
  exec("UserUIPlugin.run = lambda self, **kw: 1 / 0");
  plugin->run(QStringList{"7:1"});
  EXPECT_EQ(frames.size(), 1);
}

TEST_F(MenuPluginRuns, AnUnknownContextIsAnAssertion) {
  // contexts() is shared by all menu plug-ins. Loading below still succeeds without the entry; the
  // assertion comes with run().
  MenuPlugin::contexts().remove("host");
  const auto plugin = load("host");
  const QString text = kilntest::assertionText([&] { plugin->run(QStringList{"w"}); });
  EXPECT_TRUE(text.startsWith("Context 'host' does not exist (")) << text.toStdString();
  // The removed name must not be listed in the message. The search is case-sensitive, so
  // "bannedHost," with its capital H does not match.
  EXPECT_FALSE(text.contains("host,")) << text.toStdString();
}

TEST(MenuFunctionPlugins, RunTheActionThenTheContextsRefresh) {
  QVariantList seen;
  // The action keeps a reference to seen, which is declared first and so outlives the plug-in.
  plugin::impl::MenuFunctionPlugin plugin([&seen](const QVariant& s) { seen << s; }, "Do it",
                                          "bannedHost", QString());
  EXPECT_TRUE(plugin.valid());
  EXPECT_TRUE(plugin.group().isEmpty());
  EXPECT_EQ(plugin.type(), "menu");
  EXPECT_EQ(plugin.text(), "Do it");
  // This is a plain TEST without the fixture's SetUp, so it registers the context it needs itself.
  MenuPlugin::addContext("bannedHost",
                         std::make_shared<plugin::impl::MenuPluginBannedHostsContext>());
  QSignalSpy reloaded(model::DataModelManager::me().get(),
                      &model::DataModelManager::bannedHostsUpdated);
  plugin.run(QStringList{"aa"});
  EXPECT_EQ(seen, QVariantList{QStringList{"aa"}});
  EXPECT_EQ(reloaded.size(), 1);
  // Without a context of its name the action still runs.
  MenuPlugin::contexts().remove("bannedHost");
  plugin.run(QStringList{"bb"});
  EXPECT_EQ(seen.size(), 2);
}

TEST(MenuFunctionPlugins, CopiesKeepTheActionAndHook) {
  int runs = 0;
  plugin::impl::MenuFunctionPlugin plugin([&runs](const QVariant&) { ++runs; }, "Select worker",
                                          "instance", QString());
  // Hook and folders are set before clone(), so the checks on the copy show that both are carried
  // over. The hook's false then disables the copy.
  plugin.setUpdateEnabled([](bool) { return false; });
  plugin.setFolderStructure({"Tools"});
  const auto copy = plugin.clone();
  // Changes the copy alone; the original still reports "instance" at the end.
  copy->setContext("runningInstance");
  copy->run(QVariant());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(copy->name(), "Select worker");
  EXPECT_EQ(copy->folderStructure(), QStringList{"Tools"});
  copy->updateEnabled(QStringList(), QStringList());
  EXPECT_FALSE(copy->enabled());
  EXPECT_EQ(plugin.context(), "instance");
}

}  // namespace menu_plugin_run_test
