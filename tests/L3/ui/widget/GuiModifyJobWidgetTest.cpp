// The modify-jobs panel against the simulated farm: the first job loaded into its form, the
// copy's dialog run modally over the parameters a modification can change, and one request for
// every selected job; and the message when the first job has no form.

#include <gtest/gtest.h>

#include "KilnFarmTest.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <set>

#include "FakePrompter.h"
#include "ModalAnswers.h"
#include "ZxPythonAtFarm.h"
#include "config/Constants.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "ui/SubmissionView.h"
#include "ui/widget/ModifyJobWidget.h"
#include "util/PythonContext.h"

namespace modify_job_widget_test {

using plugin::impl::SubmissionPlugin;
using ui::widget::ModifyJobWidget;
using PageNames = QList<std::pair<QString, QStringList>>;

const QString basics = QStringLiteral("Kiln Basics");
const QString couldNot = QStringLiteral(
    "information|Could not modify job|Could not modify job.\n\nThis is most probably because it "
    "does not contain 'package.submitType' or it is an unsupported type.\n\nIf this job was "
    "submitted using a different app try modifying it there.");

// Flattens a page map to page titles and argument names, dropping the argument objects. Two forms
// can then be compared with a plain ==, which also checks the order of pages and names.
PageNames pageNames(const SubmissionPlugin::PageMap& pages) {
  PageNames names;
  for (const auto& [page, arguments] : pages) names.append({page, arguments.keys()});
  return names;
}

// The standard pages a modification shows: only the names it can change, no page left empty.
PageNames modifiable(const SubmissionPlugin& plugin) {
  const QStringList fields = plugin.modifyRequiredFields();
  PageNames names;
  for (const auto& [page, arguments] : plugin.basicPages()) {
    // Names are kept in the order the form lists them, so comparing this result with the dialog's
    // pages checks order as well as content.
    QStringList kept;
    for (const QString& name : arguments.keys())
      if (fields.contains(name)) kept << name;
    if (!kept.isEmpty()) names.append({page, kept});
  }
  return names;
}

// Runs against the simulated farm that FarmTest starts. The batch form is built here but not
// registered, so a test decides whether the widget can find a form for the job's type.
class GuiModifyJobWidget : public kilntest::FarmTest {
 protected:
  // The base must go first, because the ports handed to the interpreter belong to the server it
  // starts.
  void SetUp() override {
    FarmTest::SetUp();
    python = util::getMainKilnPythonContext();
    ASSERT_TRUE(kilntest::pointZxAtFarm(python, root.filePath("zx"), server->port(),
                                        server->subPort(), server->workerPort(0)));
    batch = std::make_shared<SubmissionPlugin>(
        QStringLiteral(KILN_SOURCE_DIR "/tools/zxpy/submission/cmdrange.py"));
    batch->processPlugin();
  }
  // Undoes SetUp in reverse: the interpreter lets go of the farm before the base takes the farm
  // down. The registry outlives the test, so a form left in it would change what later tests find.
  // One test here registers nothing, so the name may be absent.
  void TearDown() override {
    registry()->plugins("menu", config::constants::pluginTypeSubmission).remove(batch->name());
    kilntest::releaseZx(python);
    FarmTest::TearDown();
  }

  static std::shared_ptr<plugin::PluginManager> registry() { return plugin::PluginManager::me(); }
  // A job of the batch sample on the farm, named as given.
  int submit(const QString& name) {
    batch->basicPages().value(basics).value("Job Name")->setStringValue(name, true);
    batch->basicPages().value(basics).value("Priority")->setStringValue("50", true);
    batch->basicPages().value(basics).value("Range")->setStringValue("1-4", true);
    EXPECT_TRUE(batch->createJob("echo ZX_FRAME_NUMBER"));
    EXPECT_TRUE(batch->submit());
    // Without a usable result the chain of Qt defaults ends at 0: no first entry gives an empty
    // map, and that gives no id. Callers therefore assert that the id is above 0.
    return batch->getLastResult().value(0).toMap().value("id").toInt();
  }

  QTemporaryDir root;
  PythonQtObjectPtr python;
  std::shared_ptr<SubmissionPlugin> batch;
  FakePrompter prompter;
  // Declared after the prompter it refers to, so it is destroyed first and the prompter outlives
  // its installation.
  ui::dialog::ScopedPrompter scoped{prompter};
};

TEST_F(GuiModifyJobWidget, TheDialogOffersOnlyModifiableParametersAndChangesEveryJob) {
  // Registration is what lets the widget match the jobs to this form; the next test leaves it out
  // and gets the generic one.
  registry()->plugins("menu", config::constants::pluginTypeSubmission).insert(batch->name(), batch);
  const int first = submit("first");
  const int second = submit("second");
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  // Drops whatever the submissions may have asked, so the later check for no messages covers the
  // modification alone.
  prompter.asked.clear();

  ModifyJobWidget widget({QString::number(first), QString::number(second)});
  EXPECT_EQ(widget.objectName(), "ModifyJobWidget");
  EXPECT_EQ(widget.size(), QSize(802, 518));
  EXPECT_EQ(widget.windowTitle(), "Form");
  PageNames shown;
  QString title;
  bool modify = false;
  bool typePagesShown = true;
  // modifyJobs blocks while its dialog is open, so the answer has to be in place before the call.
  // The step copies what it sees into the locals above, and these are checked once the dialog has
  // closed.
  kilntest::ModalAnswers answers({[&](QWidget* dialog) {
    auto* view = qobject_cast<ui::SubmissionView*>(dialog);
    // An unexpected dialog is rejected so that the modal call returns. The locals then keep their
    // initial values and the expectations below fail instead of the test hanging.
    if (!view) return kilntest::ModalAnswers::reject(dialog);
    shown = pageNames(view->basicPages());
    title = view->windowTitle();
    modify = view->modify();
    typePagesShown = !view->typePages().isEmpty();
    // As the user changes the priority and confirms.
    const auto priority = view->basicPages().value(basics).value("Priority");
    auto* submitButton = view->findChild<QPushButton*>("submitButton");
    if (!priority || !submitButton) return kilntest::ModalAnswers::reject(dialog);
    priority->setStringValue("77", true);
    priority->changed(true);
    submitButton->click();
  }});
  widget.modifyJobs();
  EXPECT_EQ(answers.answered(), 1);
  EXPECT_TRUE(prompter.asked.isEmpty()) << prompter.asked.join('\n').toStdString();

  // A copy of the registered form, loaded with the first job, for both jobs.
  const auto copy = widget.plugin();
  ASSERT_TRUE(copy);
  // The widget must work on a copy: loading a job's values into the registered form would leak
  // them into the next use of that form.
  EXPECT_NE(copy, batch);
  EXPECT_EQ(copy->name(), batch->name());
  EXPECT_TRUE(copy->modify());
  // Both ids go along although the values shown come from the first job alone, which is why the
  // name below is "first".
  EXPECT_EQ(copy->jobIds(), (QStringList{QString::number(first), QString::number(second)}));
  EXPECT_EQ(copy->basicPages().value(basics).value("Job Name")->stringValue(), "first");
  EXPECT_FALSE(batch->fromLoadJob());

  EXPECT_TRUE(modify);
  EXPECT_EQ(title, "Command-line (batch)");
  EXPECT_FALSE(typePagesShown);
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.first().first, basics);
  EXPECT_TRUE(shown.first().second.contains("Priority"));
  EXPECT_FALSE(shown.first().second.contains("Range"));
  const QStringList fields = copy->modifyRequiredFields();
  for (const auto& [page, names] : shown) {
    // A page with nothing left to change must be gone altogether, not shown empty.
    EXPECT_NE(page, "Delayed Start");
    EXPECT_FALSE(names.isEmpty()) << page.toStdString();
    for (const QString& name : names) EXPECT_TRUE(fields.contains(name)) << name.toStdString();
  }
  // What was dropped is what the form had beyond them, in the form's order.
  EXPECT_EQ(shown, modifiable(*batch));

  // One request for both jobs, carrying the priority alone.
  const std::vector<farmsim::Modification> sent = farm->modifications();
  // Has to be an ASSERT, since front() on an empty vector is undefined.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.front().jobIds, (std::vector<int>{first, second}));
  EXPECT_EQ(sent.front().fields, std::vector<std::string>{"priority"});
  // Asks the farm again for both jobs. The second was not the one loaded into the form, so its
  // priority of 77 shows that the request reached it too.
  for (const int id : {first, second}) {
    const std::unique_ptr<ZxJob> job = info(id);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->priority(), 77) << id;
  }
}

// The job comes from the batch sample, but that form is not registered here, so the widget finds
// no match for its type and falls back to the generic form.
TEST_F(GuiModifyJobWidget, AJobOfNoKnownTypeGetsTheGenericFormsStandardPages) {
  const int id = submit("unregistered");
  ASSERT_GT(id, 0);
  prompter.asked.clear();

  // A separately built generic form gives the expected pages, so the list need not be written out
  // here.
  SubmissionPlugin generic(QStringLiteral("None"));
  generic.processPlugin();
  ModifyJobWidget widget({QString::number(id)});
  PageNames shown;
  // Starts with a text because the expected title is empty; otherwise the check would also pass if
  // no dialog had been read.
  QString title = QStringLiteral("not shown");
  QString loadedName;
  kilntest::ModalAnswers answers({[&](QWidget* dialog) {
    if (auto* view = qobject_cast<ui::SubmissionView*>(dialog)) {
      shown = pageNames(view->basicPages());
      title = view->windowTitle();
      if (const auto name = view->basicPages().value(basics).value("Job Name"))
        loadedName = name->stringValue();
    }
    // Rejects whichever dialog came up, so the modal call ends and no modification may reach the
    // farm.
    kilntest::ModalAnswers::reject(dialog);
  }});
  widget.modifyJobs();
  EXPECT_EQ(answers.answered(), 1);
  EXPECT_TRUE(prompter.asked.isEmpty()) << prompter.asked.join('\n').toStdString();
  // The plain form: no job type, no title.
  EXPECT_EQ(title, "");
  EXPECT_EQ(shown, modifiable(generic));
  EXPECT_FALSE(shown.isEmpty());
  EXPECT_EQ(loadedName, "unregistered");
  EXPECT_TRUE(farm->modifications().empty());
}

// ---- without a farm ---------------------------------------------------------------------------

// Records the jobs asked for and knows none of them.
const char* const emptyFarm = R"(
class EmptyFarm:
    def __init__(self):
        self.asked = []
    def jobinfo(self, **filters):
        self.asked.append(filters)
        raise RuntimeError('no such job')

zx = EmptyFarm()
)";

// Needs no server: the name zx in the interpreter's main module is bound to a Python object that
// notes each query and then raises, as if the job did not exist.
class GuiModifyJobWidgetWithoutJob : public testing::Test {
 protected:
  void SetUp() override { python.evalScript(QString::fromLatin1(emptyFarm)); }
  // The main module is shared with other tests in the process, so the name must point to the real
  // module again.
  void TearDown() override { python.evalScript("import zx"); }
  QVariantList asked() const {
    // evalInput evaluates the text as an expression and hands back its value; running it as a
    // script would give no list.
    return python.evalScript("zx.asked", PythonQtObjectPtr::evalInput).toList();
  }

  PythonQtObjectPtr python = util::getMainKilnPythonContext();
  FakePrompter prompter;
  ui::dialog::ScopedPrompter scoped{prompter};
};

// The first id goes through a number conversion whose failure gives 0. "x" and the empty text are
// no numbers, and 3000000000 exceeds the int limit of 2147483647, so all three ask for job 0.
// "012" is read as decimal 12, not octal 10, and "-4" is passed on unchanged.
TEST_F(GuiModifyJobWidgetWithoutJob, TheFirstIdIsReadAsANumberAndAJobWithoutFormIsTold) {
  const struct {
    const char* first;
    int asked;
  } rows[] = {{"x", 0}, {"3000000000", 0}, {"", 0}, {"012", 12}, {"-4", -4}, {"7", 7}};
  for (const auto& row : rows) {
    python.evalScript("zx.asked = []");
    prompter.asked.clear();
    ModifyJobWidget widget({row.first, "5"});
    // No steps are prepared, as no dialog may open; the count of 0 below confirms it.
    kilntest::ModalAnswers answers(QList<kilntest::ModalAnswers::Step>{});
    widget.modifyJobs();
    // Comparing the whole list also proves that the second id, "5", is not tried after the first
    // one fails.
    EXPECT_EQ(asked(), (QVariantList{QVariantMap{{"id", row.asked}, {"agenda", true}}}))
        << row.first;
    EXPECT_EQ(prompter.asked, QStringList{couldNot}) << row.first;
    EXPECT_EQ(answers.answered(), 0) << row.first;
    EXPECT_FALSE(widget.plugin()) << row.first;
  }

  python.evalScript("zx.asked = []");
  prompter.asked.clear();
  // With no ids there is no first job, so the call must end without a query and without the
  // message.
  ModifyJobWidget nothing({});
  nothing.modifyJobs();
  EXPECT_TRUE(asked().isEmpty());
  EXPECT_TRUE(prompter.asked.isEmpty());
}

}  // namespace modify_job_widget_test
