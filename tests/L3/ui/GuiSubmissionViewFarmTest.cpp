// The submission form against the simulated farm through the stand-in zx: a sample filled and
// submitted from its dialog, the plug-in's hooks in their order and with their results, the
// follow-up job, Save, and a screenshot of the batch sample's form.

#include <gtest/gtest.h>

#include <memory>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include "FakePrompter.h"
#include "KilnFarmTest.h"
#include "QtPrinters.h"
// The farm names a field after a word Qt takes as a keyword.
#pragma push_macro("slots")
#undef slots
#include "FarmsimFixture.h"
#pragma pop_macro("slots")
#include "PluginSourceFile.h"
#include "RecordingPathDialogs.h"
#include "XvfbScreen.h"
#include "ZxPackage.h"
#include "ZxPythonAtFarm.h"
#include "config/Constants.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "ui/SubmissionView.h"
#include "ui/widget/FileSystemBrowseWidget.h"
#include "util/PythonContext.h"

namespace submission_view_farm_test {

using plugin::impl::SubmissionPlugin;
using ui::SubmissionView;

// Page title that Job Name, Range and Priority are looked up under in these tests; it has to match
// the key the plug-in uses for its standard page.
const QString basics = QStringLiteral("Kiln Basics");
// Joined at compile time, so KILN_SOURCE_DIR has to be a string literal; the sample is read from
// the source tree, not from a copy made for the test.
const char* const batchSample = KILN_SOURCE_DIR "/tools/zxpy/submission/cmdrange.py";

// Every hook records itself; the form objects say whether they take changes. What pre_submit
// does and post_submit raises is chosen by the test through the context's variables.
const char* const hookedSource = R"(
command_template = "echo %(argv)s"
calls = []
pre_show_answer = True
pre_submit_returns_job = True
post_submit_changes_form = False

def _editable(view):
    try:
        view.setField('Hooks', 'Word', 'from a hook')
        return 'editable'
    except Exception:
        return 'refused'

def pre_show_validate(view, job):
    calls.append('pre_show_validate:' + _editable(view))
    return pre_show_answer

def pre_dialog(view, job):
    calls.append('pre_dialog:' + _editable(view))

def post_dialog(view, job):
    calls.append('post_dialog:' + _editable(view) + ':' + job['package']['cmdline'])

def pre_submit(view, job):
    calls.append('pre_submit:' + _editable(view))
    job['name'] = 'checked by the hook'
    return job if pre_submit_returns_job else None

def post_submit(view, job):
    calls.append('post_submit:' + _editable(view))
    if post_submit_changes_form:
        view.setField('Hooks', 'Word', 'too late')

t = SubmissionType('Hooked', type='hookedType', prototype='cmdline', callbacks={
    'pre_show_validate': pre_show_validate, 'pre_dialog': pre_dialog, 'post_dialog': post_dialog,
    'pre_submit': pre_submit, 'post_submit': post_submit})
t.page('Hooks').add('Word', 'Word', arg='-w', callbacks={
    'PreDialog': lambda: calls.append('argument PreDialog'),
    'PostDialog': lambda: calls.append('argument PostDialog')})
submission_types['Hooked'] = t
)";

// A job whose follow-up is a job of another form; the numbers must come as integers.
const char* const leadingSource = R"(
command_template = "echo lead"
followed = []
def generatePackageForVideoJob(jobId, pgrp):
    followed.append((jobId, pgrp))
    return {'name': 'follow %d' % jobId,
            'package': {'submitType': 'followType', 'note': 'after %d' % jobId}}
t = SubmissionType('Leading', type='leadingType', prototype='cmdline')
t.page('P').add('Word', 'Word')
submission_types['Leading'] = t
)";

// Its type equals the submitType in the package that generatePackageForVideoJob returns, which
// ties the two forms together. The destination 'package.note' is where the follow-up's note is
// found for the Note field.
const char* const followSource = R"(
t = SubmissionType('Following', type='followType', prototype='cmdline')
t.page('F').add('Note', 'Note', destination='package.note')
submission_types['Following'] = t
)";

QString packageValue(const ZxJob& job, const char* name) {
  const std::unique_ptr<const ZxPackage> package(job.package());
  for (int i = 0; package && i < package->length(); ++i)
    if (qstrcmp(package->get(i)->name().value(), name) == 0)
      return QString::fromUtf8(package->get(i)->value().value());
  return QStringLiteral("<none>");
}

// Runs a simulated farm for each test and points the embedded Python's zx at it, so a submission
// goes through the plug-in to the farm and can be read back with info(). Tests call make() first,
// then open(), and compare what the prompter was asked and what the farm holds.
class GuiSubmissionViewFarm : public farmtest::FarmsimTest {
 protected:
  void SetUp() override {
    FarmsimTest::SetUp();
    // The farm has to run before zx is pointed at it, as the ports passed below are asked of the
    // running server. A failed assertion here keeps the test body from running.
    start();
    python = util::getMainKilnPythonContext();
    ASSERT_TRUE(kilntest::pointZxAtFarm(python, root.filePath("zx"), server->port(),
                                        server->subPort(), server->workerPort(0)));
  }
  // Undoes the set-up in reverse. Both owners the fixture knows of, the manager's entry and the
  // plugins list, let go of each plug-in before zx is released and the farm goes down; the test's
  // own shared pointers have ended with its body by then.
  void TearDown() override {
    ui::widget::FileSystemBrowseWidget::setDialogs(nullptr);
    for (const QString& name : registered)
      plugin::PluginManager::me()
          ->plugins("menu", config::constants::pluginTypeSubmission)
          .remove(name);
    plugins.clear();
    kilntest::releaseZx(python);
    FarmsimTest::TearDown();
  }

  // Loads a plug-in file and enters it in the global plug-in manager under its own name, noting
  // that name for TearDown. No form is opened here: AFollowUpJobOpensTheOtherFormFilled depends on
  // a plug-in that is registered but was never run by the test.
  std::shared_ptr<SubmissionPlugin> make(const QString& path) {
    auto plugin = std::make_shared<SubmissionPlugin>(path);
    plugin->processPlugin();
    plugin::PluginManager::me()
        ->plugins("menu", config::constants::pluginTypeSubmission)
        .insert(plugin->name(), plugin);
    registered << plugin->name();
    plugins << plugin;
    return plugin;
  }
  QString write(const char* name, const char* source) {
    return kilntest::writePluginFile(root, QString::fromLatin1(name), source);
  }
  // Runs the plug-in with no argument and gives the form that results. The tests check the pointer
  // themselves, since view() is passed on as it is.
  static SubmissionView* open(SubmissionPlugin& plugin) {
    plugin.run(QVariant());
    return plugin.view();
  }
  // Reads the Python list that the hooks append to. The result is a copy of that moment, and the
  // list is never emptied, so a later call shows the earlier entries again in front of the new
  // ones.
  static QStringList calls(const SubmissionPlugin& plugin) {
    return plugin.pythonContext().getVariable("calls").toStringList();
  }
  static void set(SubmissionPlugin& plugin, const QString& page, const QString& name,
                  const QString& text) {
    // Sets the argument itself instead of typing into its editor. Page and name must exist,
    // because the looked-up argument is used at once.
    plugin.allPages().value(page).value(name)->setStringValue(text, true);
  }
  // Id of the first job in the last result. 0 means that nothing was submitted, and a map without
  // a number under "id" gives 0 too, so tests ask for an id above 0 before using it.
  int lastId(const SubmissionPlugin& plugin) const {
    const QVariantList result = plugin.getLastResult();
    return result.isEmpty() ? 0 : result.first().toMap().value("id").toInt();
  }

  QTemporaryDir root;
  PythonQtObjectPtr python;
  // Names entered in the manager by make(), which outlives a single test; TearDown takes them out
  // again.
  QStringList registered;
  QList<std::shared_ptr<SubmissionPlugin>> plugins;
  FakePrompter prompter;
  ui::dialog::ScopedPrompter scoped{prompter};
};

// Follows a value from the form to the farm: the fields are filled, the button is clicked, and the
// job is read back from the farm by the id in the result.
TEST_F(GuiSubmissionViewFarm, TheBatchSampleFilledInItsFormIsSubmittedWithItsCommandLine) {
  const auto plugin = make(batchSample);
  SubmissionView* view = open(*plugin);
  ASSERT_TRUE(view && view->isVisible());
  set(*plugin, basics, "Job Name", "from the form");
  set(*plugin, basics, "Range", "1-4");
  QLineEdit* command =
      plugin->allPages().value("Command").value("command")->widget()->findChild<QLineEdit*>();
  // Key clicks add to what the field holds, so it is emptied first. The three blanks typed after
  // echo come out as one in the command line shown below and in the submitted package.
  command->clear();
  QTest::keyClicks(command, "echo   frame ZX_FRAME_NUMBER");
  EXPECT_EQ(view->findChild<QTextEdit*>("commandLineText")->toPlainText(),
            "echo frame ZX_FRAME_NUMBER");
  auto* submit = view->findChild<QPushButton*>("submitButton");
  ASSERT_TRUE(submit->isEnabled());
  submit->click();

  const int id = lastId(*plugin);
  ASSERT_GT(id, 0) << prompter.asked.join('\n').toStdString();
  // Comparing the whole list also proves that no warning came before or after the message with the
  // id.
  EXPECT_EQ(prompter.asked,
            QStringList{QStringLiteral("information|Job(s) submitted|Submitted job: %1").arg(id)});
  EXPECT_FALSE(view->isVisible());
  std::unique_ptr<ZxJob> job = info(id);
  ASSERT_TRUE(job);
  EXPECT_STREQ(job->name().value(), "from the form");
  EXPECT_EQ(packageValue(*job, "cmdline"), "echo frame ZX_FRAME_NUMBER");
  // Range "1-4" stands for frames 1, 2, 3 and 4, hence four agenda items.
  EXPECT_EQ(job->agenda().length(), 4);
}

// Shows when the form is open to changes. Each hook tries setField and records the outcome: it
// succeeds up to the dialog and is refused from post_dialog on. Within each stage the plug-in's
// hook comes before the argument's callback.
TEST_F(GuiSubmissionViewFarm, HooksRunInTheirOrderAndPreSubmitsJobIsSubmitted) {
  const auto plugin = make(write("hooked.py", hookedSource));
  SubmissionView* view = open(*plugin);
  ASSERT_TRUE(view && view->isVisible());
  EXPECT_EQ(calls(*plugin), (QStringList{"pre_show_validate:editable", "pre_dialog:editable",
                                         "argument PreDialog"}));
  // The editable hooks' change shows in the command line.
  EXPECT_EQ(view->findChild<QTextEdit*>("commandLineText")->toPlainText(), "echo -w from a hook");

  view->findChild<QPushButton*>("submitButton")->click();
  const int id = lastId(*plugin);
  ASSERT_GT(id, 0) << prompter.asked.join('\n').toStdString();
  // The list has grown since the last look: its first three entries are those from opening the
  // form, the other four come from the click.
  EXPECT_EQ(calls(*plugin),
            (QStringList{"pre_show_validate:editable", "pre_dialog:editable", "argument PreDialog",
                         "post_dialog:refused:echo -w from a hook", "argument PostDialog",
                         "pre_submit:refused", "post_submit:refused"}));
  EXPECT_FALSE(view->isVisible());
  std::unique_ptr<ZxJob> job = info(id);
  ASSERT_TRUE(job);
  // pre_submit renamed the job dictionary it returned, so this name on the farm proves that the
  // returned job was sent.
  EXPECT_STREQ(job->name().value(), "checked by the hook");
  EXPECT_EQ(packageValue(*job, "cmdline"), "echo -w from a hook");
}

TEST_F(GuiSubmissionViewFarm, APreSubmitThatReturnsNothingStopsTheSubmission) {
  const auto plugin = make(write("hooked.py", hookedSource));
  // The hook reads this global when it is called, so changing it between make() and submit()
  // switches the branch without a second source file.
  plugin->pythonContext().addVariable("pre_submit_returns_job", false);
  SubmissionView* view = open(*plugin);
  ASSERT_TRUE(view);
  view->submit();
  EXPECT_EQ(prompter.asked,
            QStringList{"warning|Submission Plugin Error|Submission failed, error in plugin:\n\n"
                        "Plugin error: on_pre_submit function must return a valid job dict"});
  // A job refused by pre_submit still closes the form, unlike an error raised in post_submit,
  // which leaves it open.
  EXPECT_FALSE(view->isVisible());
  EXPECT_TRUE(plugin->getLastResult().isEmpty());
  // Had post_submit run, it would have recorded exactly this text, as the form refuses changes by
  // that stage.
  EXPECT_FALSE(calls(*plugin).contains("post_submit:refused"));
}

TEST_F(GuiSubmissionViewFarm, APostSubmitThatRaisesLeavesTheFormOpenWithTheJobSubmitted) {
  const auto plugin = make(write("hooked.py", hookedSource));
  // Makes post_submit call setField outside the try block of _editable, so the refusal leaves the
  // hook as an exception instead of being recorded as 'refused'.
  plugin->pythonContext().addVariable("post_submit_changes_form", true);
  SubmissionView* view = open(*plugin);
  ASSERT_TRUE(view);
  view->submit();
  const int id = lastId(*plugin);
  // The hook runs after the job went out: the id is set and the farm knows the job although the
  // plug-in then failed.
  ASSERT_GT(id, 0);
  EXPECT_TRUE(info(id));
  EXPECT_TRUE(view->isVisible());
  ASSERT_EQ(prompter.asked.size(), 2) << prompter.asked.join('\n').toStdString();
  // Compared by its beginning, because the text of the Python error follows.
  EXPECT_TRUE(prompter.asked[1].startsWith(
      "warning|Submission Plugin Error|Submission failed, error in plugin:\n\n"))
      << prompter.asked[1].toStdString();
}

TEST_F(GuiSubmissionViewFarm, AFailedPreShowValidationWarnsAndSkipsPreDialog) {
  const auto plugin = make(write("hooked.py", hookedSource));
  plugin->pythonContext().addVariable("pre_show_answer", false);
  SubmissionView* view = open(*plugin);
  ASSERT_TRUE(view);
  // A False answer is a warning and no veto: the form is shown all the same, but neither
  // pre_dialog nor the argument's PreDialog is called.
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(prompter.asked,
            QStringList{"warning|Pre show validation failed|The pre_show_validate() "
                        "defined in plugin 'Hooked' failed."});
  EXPECT_EQ(calls(*plugin), QStringList{"pre_show_validate:editable"});
}

TEST_F(GuiSubmissionViewFarm, AFollowUpJobOpensTheOtherFormFilled) {
  // Registered before the leading job is submitted and not opened by the test, so the view found
  // further down can come from nowhere but the follow-up.
  const auto following = make(write("following.py", followSource));
  const auto leading = make(write("leading.py", leadingSource));
  open(*leading)->submit();
  const int id = lastId(*leading);
  ASSERT_GT(id, 0) << prompter.asked.join('\n').toStdString();
  const QVariantMap submitted = leading->getLastResult().first().toMap();
  // A result without "pgrp" is expected to reach the Python function as -1.
  const int group = submitted.contains("pgrp") ? submitted.value("pgrp").toInt() : -1;
  // The tuple appended in Python comes back as a nested list. One entry means one call, and its
  // integers are what '%d' in the source formats.
  EXPECT_EQ(leading->pythonContext().evalScript("followed", PythonQtObjectPtr::evalInput),
            QVariant(QVariantList{QVariantList{id, group}}));
  ASSERT_TRUE(following->view());
  EXPECT_TRUE(following->view()->isVisible());
  // For job 7 the note would read "after 7" and the job name "follow 7": the first arrives through
  // the argument's destination, the second through the job's own name.
  EXPECT_EQ(following->allPages().value("F").value("Note")->stringValue(),
            QStringLiteral("after %1").arg(id));
  EXPECT_EQ(following->allPages().value(basics).value("Job Name")->stringValue(),
            QStringLiteral("follow %1").arg(id));
}

TEST_F(GuiSubmissionViewFarm, SaveAsksForTheFileAndKeepsKjaBeforeXja) {
  const auto plugin = make(batchSample);
  SubmissionView* view = open(*plugin);
  ASSERT_TRUE(view);
  auto dialogs = std::make_shared<kilntest::RecordingPathDialogs>();
  ui::widget::FileSystemBrowseWidget::setDialogs(dialogs);
  // Answers are used in order: the first save gets a path, the second an empty string, which is
  // how a cancelled dialog looks. The path ends in both extensions, and the file is expected as
  // "saved.kja": the trailing .xja goes and KJA becomes lower case.
  dialogs->answers << root.filePath("saved.KJA.xja") << QString();
  view->findChild<QPushButton*>("saveButton")->click();
  ASSERT_EQ(dialogs->calls.size(), 1);
  EXPECT_EQ(dialogs->calls[0].kind, "file_save");
  EXPECT_EQ(dialogs->calls[0].title, "Save Job");
  EXPECT_EQ(dialogs->calls[0].start,
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + "/job.xja");
  EXPECT_EQ(dialogs->calls[0].filter, "Jobs (*.xja *.kja)");
  EXPECT_EQ(dialogs->calls[0].parent, nullptr);
  EXPECT_TRUE(QFile::exists(root.filePath("saved.kja")));
  EXPECT_FALSE(QFile::exists(root.filePath("saved.KJA.xja")));
  EXPECT_EQ(prompter.asked, QStringList{"information|Save job complete|Job saved successfully."});
  // Cancelled: nothing more.
  view->save();
  // Still the one message from the first save, so cancelling neither reports success nor warns.
  EXPECT_EQ(prompter.asked.size(), 1);
}

// In modify mode Modify sends one modification of the plug-in's jobs and closes the form.
class GuiSubmissionViewModify : public kilntest::FarmTest {
 protected:
  // Holds the plug-in file written by the test; this fixture gets its farm from FarmTest, which
  // records the modifications it is sent.
  QTemporaryDir folder;
  FakePrompter prompter;
  ui::dialog::ScopedPrompter scoped{prompter};
};

// Builds the form by hand instead of through run(): the arguments are put in modify mode first,
// then the view gets the standard pages and an empty map for the job type's. The plug-in is
// declared before the view, so the view that points to it is destroyed first.
TEST_F(GuiSubmissionViewModify, ModifySendsTheChangedParameterOfTheJobsAndCloses) {
  SubmissionPlugin plugin(kilntest::writePluginFile(
      folder, "modified.py",
      "submission_types['Modified'] = SubmissionType('Modified', type='viewModified')\n"));
  ASSERT_TRUE(plugin.valid());
  plugin.processPlugin();
  plugin.setModify(true);
  plugin.setJobIds({"12", "14"});
  for (const auto& [page, arguments] : plugin.basicPages())
    for (const auto& [name, argument] : arguments) argument->setModifyMode();
  auto view = std::make_unique<SubmissionView>(&plugin, plugin.name(), plugin.typeName(),
                                               plugin.basicPages(), SubmissionView::PageMap(),
                                               plugin.pythonContext(), plugin.callbacks());
  view->setModify();
  view->show();
  const auto priority = plugin.basicPages().value(basics).value("Priority");
  priority->setStringValue("50", true);
  priority->changed(true);
  view->findChild<QPushButton*>("submitButton")->click();
  const std::vector<farmsim::Modification> sent = farm->modifications();
  // Two jobs make one modification that lists both ids, not one per job. The ids were given as
  // strings and arrive as integers.
  ASSERT_EQ(sent.size(), 1u) << prompter.asked.join('\n').toStdString();
  EXPECT_EQ(sent[0].jobIds, (std::vector<int>{12, 14}));
  EXPECT_EQ(sent[0].job.priority(), 50);
  EXPECT_FALSE(view->isVisible());
}

// A look at the batch sample's form on a real X server; kept in the file the variable names.
TEST_F(GuiSubmissionViewFarm, ScreenShowsTheBatchForm) {
  KILN_ON_XVFB_SCREEN("KILN_SUBMISSION_SCREEN", "GuiSubmissionViewFarm.ScreenShowsTheBatchForm");
  const auto plugin = make(batchSample);
  SubmissionView* view = open(*plugin);
  ASSERT_TRUE(view);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  // Runs the event loop a little longer after the window is exposed, so that pending layout and
  // paint events are handled before the picture is taken.
  QTest::qWait(200);
  kilntest::checkedScreenImage(*view, "KILN_SUBMISSION_SHOT");
}

}  // namespace submission_view_farm_test
