// The confirmed farm commands and Save As of the job list against the library's supervisor
// stand-in: the questions asked, the requests sent batch by batch, and what the user is told
// when a batch or the archive fails.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <random>

#include "FakePrompter.h"
#include "JobActionFixtures.h"
#include "ModalAnswers.h"
#include "RecordingPathDialogs.h"
#include "ZxApiTestEnv.h"
#include "ZxCommand.h"
#include "ZxFilter.h"
#include "ZxJob.h"
#include "ZxJobId.h"
#include "ZxQuery.h"
#include "ZxResult.h"
#include "ZxWorkId.h"
#include "config/InternalConfigManager.h"
#include "plugin/IPlugin.h"
#include "plugin/PluginManager.h"
#include "plugin/internal/JobListActions.h"
#include "plugin/internal/JobListInternalPlugins.h"
#include "type/KilnJob.h"
#include "ui/dialog/Prompter.h"
#include "ui/util/DesktopFolder.h"
#include "ui/widget/FileSystemBrowseWidget.h"
#include "zxsubmit.h"

namespace job_actions_stand_in_test {

using plugin::PluginManager;
using zxtest::Answer;

// Settings that can switch off the question before each of these commands. The fixture removes
// them around every test, so a false value left behind by one test cannot silence the question
// another test counts on.
const QStringList keys{"showDialog/KILNUI_RETRY_JOB", "showDialog/KILNUI_REMOVE_JOB",
                       "showDialog/KILNUI_KILL_JOB", "showDialog/KILNUI_SHOVE_JOB",
                       "showDialog/KILNUI_INTERRUPT_JOB"};

// The good answer: code 1 with a result. The lambda builds a new ZxResult on each call, so one
// answer can serve several batches.
Answer done() {
  return Answer::reply(1, [] { return new ZxResult; });
}
// The failing answer: code 4 and no content. The tests that queue it expect the user to get a
// warning.
Answer refused() {
  return Answer::reply(4);
}

// Consecutive ids in ascending order: ids(1000, 250) holds 1000 to 1249, and a count of 0 gives an
// empty list.
QVariantList ids(int first, int count) {
  QVariantList list;
  for (int id = first; id < first + count; ++id) list << id;
  return list;
}

class GuiJobActionsStandIn : public zxtest::ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    for (const QString& key : keys) settings()->remove(key);
  }
  void TearDown() override {
    for (const QString& key : keys) settings()->remove(key);
    ApiTest::TearDown();
  }
  static std::shared_ptr<QSettings> settings() {
    return config::InternalConfigManager::settings(false);
  }

  // Runs the action and answers its question (Yes or No), recording "title|text".
  void run(const QString& name, const QVariant& selection,
           QMessageBox::StandardButton button = QMessageBox::Yes) {
    // The answering step has to be in place before the action runs, because the action waits for
    // the answer to its question.
    kilntest::ModalAnswers answers({[this, button](QWidget* widget) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      // Any other widget is rejected and not recorded, so an unexpected dialog shows up as a
      // question missing from the list.
      if (!box) return kilntest::ModalAnswers::reject(widget);
      // Title and text are read before the click, since the click closes the box.
      questions << box->windowTitle() + "|" + box->text();
      box->button(button)->click();
    }});
    registry->plugin("menu", "job", name)->run(selection);
  }

  // The job ids of each command request with the tag, as "first..last (count) r<restrictions>".
  QStringList batches(int tag) const {
    // Follows the order of arrival and skips other tags. 250 ids sent in hundreds end with the
    // entry "1200..1249 (50) r0" when the first id is 1000.
    QStringList out;
    for (const zxtest::Request& request : supe.requests()) {
      if (request.tag != tag) continue;
      // Content of another type still adds an entry, so a test that compares the list or its size
      // notices the request.
      const auto* command = dynamic_cast<const ZxCommand*>(request.content.get());
      if (!command) {
        out << "not a command";
        continue;
      }
      QList<int> sent;
      // The ids are kept in the order sent; sorting them here would hide a batch that went out
      // unsorted.
      for (int i = 0; i < command->jobids().length(); ++i) sent << command->jobids().get(i)->id();
      const bool ascending = std::is_sorted(sent.begin(), sent.end());
      // value() yields 0 outside the list, so a command without ids reads "0..0 (0)" instead of
      // failing on an index. The first and last id are the range only when the ids ascend, hence
      // the added "unsorted".
      out << QStringLiteral("%1..%2 (%3) r%4%5")
                 .arg(sent.value(0))
                 .arg(sent.value(sent.size() - 1))
                 .arg(sent.size())
                 .arg(command->restrictions())
                 .arg(ascending ? "" : " unsorted");
    }
    return out;
  }
  // Covers requests of every tag, so comparing the whole list also shows that nothing else was
  // sent.
  QList<int> tags() const {
    QList<int> out;
    for (const zxtest::Request& request : supe.requests()) out << request.tag;
    return out;
  }

  // Must stay the first of these members: the three references below bind to parts of it while the
  // fixture is being constructed.
  kilntest::RegisteredJobActions actions;
  kilntest::ActionWindow& window = actions.window;
  std::shared_ptr<PluginManager>& registry = actions.registry;
  FakePrompter& prompter = actions.prompter;
  QStringList questions;
};

// ---- the confirmed commands --------------------------------------------------------------------

TEST_F(GuiJobActionsStandIn, KillSendsAscendingBatchesOfAHundred) {
  supe.on(207, done());
  QVariantList selection = ids(1000, 250);
  // The fixed seed gives the same shuffle on each run. The ascending batches expected below can
  // then only come from sorting before the ids are split.
  std::shuffle(selection.begin(), selection.end(), std::mt19937(7));
  run("Kill", selection);
  EXPECT_EQ(questions, QStringList{"Kill jobs|Kill 250 jobs"});
  // 250 jobs make two full batches and a rest of 50.
  EXPECT_EQ(batches(207),
            (QStringList{"1000..1099 (100) r0", "1100..1199 (100) r0", "1200..1249 (50) r0"}));
  EXPECT_TRUE(prompter.asked.isEmpty());
}

TEST_F(GuiJobActionsStandIn, AFailingBatchGetsOneWarningAndTheNextIsStillSent) {
  // One answer per batch: the second of the three is refused, so the third shows whether sending
  // goes on.
  supe.sequence(207, {done(), refused(), done()});
  run("Kill", ids(1, 250));
  EXPECT_EQ(batches(207).size(), 3);
  EXPECT_EQ(prompter.asked, QStringList{"warning|Could not kill jobs|Kill of jobs failed"});
}

TEST_F(GuiJobActionsStandIn, TextsForOneAndForSeveralJobs) {
  // One id takes the singular in question and warning, three ids take the plural and the count.
  supe.on(207, refused());
  run("Kill", QVariantList{1234});
  supe.on(201, done());
  run("Remove", QVariantList{30, 4, 210});
  EXPECT_EQ(questions, (QStringList{"Kill job|Kill job 1234", "Remove jobs|Remove 3 jobs"}));
  EXPECT_EQ(prompter.asked, QStringList{"warning|Could not kill job|Kill of job failed"});
  // 4, 30, 210 is the numeric order; sorted as text the ids would come out as 210, 30, 4.
  EXPECT_EQ(batches(201), QStringList{"4..210 (3) r0"});
  const auto* command = dynamic_cast<const ZxCommand*>(supe.requests().back().content.get());
  ASSERT_NE(command, nullptr);
  // batches() shows only the two ends, so the middle id is checked on its own.
  EXPECT_EQ(command->jobids().get(1)->id(), 30);
}

TEST_F(GuiJobActionsStandIn, EachCommandUnderItsOwnTag) {
  struct Case {
    const char* name;
    int tag;
  };
  for (const Case& c :
       QList<Case>{{"Remove", 201}, {"Kill", 207}, {"Shove", 225}, {"Interrupt", 208}}) {
    // Only the tag of the case is given an answer before its command runs; the full list of tags
    // is compared after the loop.
    supe.on(c.tag, done());
    run(c.name, QVariantList{9});
  }
  EXPECT_EQ(tags(), (QList<int>{201, 207, 225, 208}));
  EXPECT_TRUE(prompter.asked.isEmpty());
}

TEST_F(GuiJobActionsStandIn, RemoveClearsTheSelectionBeforeEveryBatch) {
  supe.on(201, done());
  run("Remove", ids(1, 250));
  // 250 jobs go out as three batches, and the selection is cleared once for each rather than once
  // for the run.
  EXPECT_EQ(window.selectionClears, 3);
}

TEST_F(GuiJobActionsStandIn, NoStopsEverythingAndAnEmptySelectionAsksNothing) {
  // The declined command has asked its question but sends nothing; the empty selection ends before
  // the question, so only one is recorded.
  run("Kill", QVariantList{5}, QMessageBox::No);
  run("Kill", QVariantList());
  EXPECT_EQ(questions, QStringList{"Kill job|Kill job 5"});
  EXPECT_TRUE(supe.requests().empty());
}

TEST_F(GuiJobActionsStandIn, AKeyHoldingFalseSendsWithoutAskingForThatActionOnly) {
  // Only the key of Shove is set. Interrupt has no key of its own after SetUp and therefore still
  // asks.
  settings()->setValue("showDialog/KILNUI_SHOVE_JOB", false);
  supe.on(225, done());
  supe.on(208, done());
  run("Shove", QVariantList{3});
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_EQ(tags(), QList<int>{225});
  run("Interrupt", QVariantList{3});
  EXPECT_EQ(questions, QStringList{"Interrupt job|Interrupt job 3"});
}

TEST_F(GuiJobActionsStandIn, RetrySendsTheWorkRetryThenTheJobRetryPerBatch) {
  supe.on(604, done());
  supe.on(220, done());
  kilntest::DebugMessages debug;
  run("Retry", QVariantList{12, 11});
  // Both ids fit in one batch, which sends its work command (604) first and its job command (220)
  // second.
  EXPECT_EQ(tags(), (QList<int>{604, 220}));
  const auto* work = dynamic_cast<const ZxCommand*>(supe.requests().front().content.get());
  ASSERT_NE(work, nullptr);
  ASSERT_EQ(work->workids().length(), 2);
  EXPECT_EQ(work->workids().get(0)->id(), 11);
  EXPECT_EQ(work->workids().get(1)->id(), 12);
  // The work id carries the job id and an empty name, so no single piece of work is named.
  EXPECT_EQ(work->workids().get(0)->name().length(), 0);
  EXPECT_EQ(work->restrictions(), 0);
  EXPECT_EQ(batches(220), QStringList{"11..12 (2) r0"});

  QStringList steps;
  // Picks the messages that start with a quoted time, as a streamed QString prints it, and
  // captures the rest. The dump of the ids has no time and is checked separately.
  const QRegularExpression traced("^\"\\d\\d:\\d\\d:\\d\\d\" (.*)$");
  for (const QString& message : debug.messages())
    if (const auto match = traced.match(message); match.hasMatch()) steps << match.captured(1);
  EXPECT_EQ(steps, (QStringList{"Retry", "\tzxretrywork", "\tDid zxretrywork", "\tzxretry",
                                "\tDid zxretry"}));
  EXPECT_TRUE(debug.messages().contains("\t\tId: 11 SubId: -1 Value: \"11\"")) << "the dump";
}

TEST_F(GuiJobActionsStandIn, RetryWhoseWorkRetryFailsRetriesNoJob) {
  supe.sequence(604, {refused(), done()});
  supe.on(220, done());
  kilntest::DebugMessages debug;
  // 101 jobs make batches of 100 and 1. The work retry of the first is refused, so its job retry
  // is left out and the only 220 is for job 101.
  run("Retry", ids(1, 101));
  EXPECT_EQ(tags(), (QList<int>{604, 604, 220}));
  EXPECT_EQ(batches(220), QStringList{"101..101 (1) r0"});
  EXPECT_EQ(prompter.asked, QStringList{"warning|Could not retry jobs|Retry of jobs failed"});
  int aborted = 0;
  // endsWith() counts as 0 or 1, so the sum is the number of batches given up.
  for (const QString& message : debug.messages()) aborted += message.endsWith("\tFailed, aborting");
  EXPECT_EQ(aborted, 1);
}

// ---- Save As ------------------------------------------------------------------------------

class GuiSaveJobAsStandIn : public GuiJobActionsStandIn {
 protected:
  // After the common setup, puts recording path dialogs in place of the shared ones, selects job
  // 1234 in the window and lets the supervisor answer tag 100 with that job.
  void SetUp() override {
    GuiJobActionsStandIn::SetUp();
    ASSERT_TRUE(folder.isValid());
    // The dialogs are shared beyond this fixture, so the former ones are kept for TearDown to put
    // back.
    savedDialogs = ui::widget::FileSystemBrowseWidget::dialogs();
    ui::widget::FileSystemBrowseWidget::setDialogs(dialogs);
    auto selected = std::make_shared<type::KilnJob>();
    selected->id = 1234;
    window.jobs = {selected};
    supe.on(100, Answer::reply(1, [] {
              auto* jobs = new ZxJobList;
              auto* job = new ZxJob;
              job->id(1234);
              job->name("shot 10");
              jobs->append(job);
              return jobs;
            }));
  }
  void TearDown() override {
    ui::widget::FileSystemBrowseWidget::setDialogs(savedDialogs);
    GuiJobActionsStandIn::TearDown();
  }

  // Saves to the name; the job read back from the file in the form given, "" when unreadable.
  QString saveAs(const QString& name, int form) {
    // An empty path stands for a cancelled dialog. It is queued before the action runs, because
    // the action asks for the path during run().
    dialogs->answers << (name.isEmpty() ? QString() : folder.filePath(name));
    registry->plugin("menu", "job", "Save As")->run(QVariantList{1234});
    ZxJob job;
    // Reading back with the expected form checks the content as well as the existence of the file.
    if (name.isEmpty() ||
        !zxrecoverjob(QFile::encodeName(folder.filePath(name)).constData(), job, form))
      return QString();
    return QStringLiteral("%1 %2").arg(job.id()).arg(job.name().value());
  }
  // Permission bits without the file type, or -1 when the file cannot be examined, which equals no
  // real mode.
  static int mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
  }

  QTemporaryDir folder;
  // Shared with the browse widget, so the test can queue answers and read the recorded calls while
  // the widget uses the same object.
  std::shared_ptr<kilntest::RecordingPathDialogs> dialogs =
      std::make_shared<kilntest::RecordingPathDialogs>();
  std::shared_ptr<ui::widget::IPathDialogs> savedDialogs;
};

TEST_F(GuiSaveJobAsStandIn, TheSuffixKjaAloneWritesTheBinaryForm) {
  struct Case {
    const char* name;
    int form;
  };
  // The suffix is compared with its case: "d.KJA" and a name without a suffix both get the XML
  // form.
  for (const Case& c : QList<Case>{{"a.kja", kZxArchiveBinary},
                                   {"b.xja", kZxArchiveXml},
                                   {"c.XJA", kZxArchiveXml},
                                   {"d.KJA", kZxArchiveXml},
                                   {"e", kZxArchiveXml}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(saveAs(c.name, c.form), "1234 shot 10");
    QFile file(folder.filePath(c.name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // An XML archive starts with "<" and the binary one must not, which tells the forms apart
    // without the library's reader.
    EXPECT_EQ(file.read(1) == "<", c.form == kZxArchiveXml);
    EXPECT_EQ(mode(file.fileName()), 0600);
  }
  ASSERT_EQ(dialogs->calls.size(), 5);
  const auto& call = dialogs->calls.first();
  EXPECT_EQ(call.title, "Save Job As");
  EXPECT_EQ(call.start, ui::desktopFolder() + "/1234.xja");
  EXPECT_EQ(call.filter, "Jobs (*.xja *.kja)");
  EXPECT_EQ(call.parent, nullptr);
  // Each save asked the supervisor for the job by its id alone.
  ASSERT_EQ(supe.count(100, false), 5);
  const auto* query = dynamic_cast<const ZxQuery*>(supe.requests().back().content.get());
  ASSERT_NE(query, nullptr);
  ASSERT_EQ(query->filters().length(), 1);
  EXPECT_STREQ(query->filters().get(0)->name().value(), "id");
  EXPECT_STREQ(query->filters().get(0)->fields().get(0)->value().value(), "1234");
  // No field list is sent with the query, only the filter on the id.
  EXPECT_EQ(query->fields().length(), 0);
  EXPECT_TRUE(prompter.asked.isEmpty());
}

TEST_F(GuiSaveJobAsStandIn, AnExistingFileIsReplacedOwnerOnly) {
  QFile old(folder.filePath("old.xja"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("stale");
  old.close();
  // The mode is set explicitly so that the start does not depend on the umask. Ending at 0600
  // shows that the old file's wider permissions are not carried over.
  ASSERT_EQ(::chmod(QFile::encodeName(old.fileName()).constData(), 0644), 0);
  EXPECT_EQ(saveAs("old.xja", kZxArchiveXml), "1234 shot 10");
  EXPECT_EQ(mode(old.fileName()), 0600);
}

TEST_F(GuiSaveJobAsStandIn, CancelSendsNothing) {
  saveAs(QString(), kZxArchiveXml);
  EXPECT_TRUE(supe.requests().empty());
  EXPECT_TRUE(prompter.asked.isEmpty());
}

TEST_F(GuiSaveJobAsStandIn, FailuresAreShownAndWriteNoFile) {
  // Three failures in turn: an empty job list (job unknown), a reply that is no job list
  // (unreadable), and a good list whose target folder does not exist (not writable).
  supe.on(100, Answer::reply(1, [] { return new ZxJobList; }));
  EXPECT_EQ(saveAs("gone.xja", kZxArchiveXml), "");
  EXPECT_FALSE(QFile::exists(folder.filePath("gone.xja")));
  supe.on(100, done());
  saveAs("broken.xja", kZxArchiveXml);
  supe.on(100, Answer::reply(1, [] {
            auto* jobs = new ZxJobList;
            jobs->append(new ZxJob);
            return jobs;
          }));
  saveAs("missing/folder.kja", kZxArchiveBinary);
  EXPECT_EQ(prompter.asked,
            (QStringList{"warning|Save Job As|The supervisor no longer knows job 1234. Nothing was "
                         "saved.",
                         "warning|Save Job As|Could not read job 1234 from the supervisor. Nothing "
                         "was saved.",
                         "warning|Save Job As|Could not write " +
                             folder.filePath("missing/folder.kja") + ". Nothing was saved."}));
  // Hidden entries are included, so a temporary file left by a failed save would be found too.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
}

}  // namespace job_actions_stand_in_test
