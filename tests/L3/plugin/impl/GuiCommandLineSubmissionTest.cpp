// Submission from the command line: the three readers of a job dictionary (nothing they are given
// may run), and the form the submit options open, or the list of forms and exit code 1 when
// none can open. The command line is read once per process, so those cases run in their own.

#include <gtest/gtest.h>

// The farm's options have a field that Qt's keyword macro would take.
#pragma push_macro("slots")
#undef slots
#include "FarmsimFixture.h"
#pragma pop_macro("slots")

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>

#include "FakeMainWindow.h"
#include "FakePrompter.h"
#include "OwnProcess.h"
#include "RecordingLogger.h"
#include "ZxPythonAtFarm.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "plugin/impl/SubmitByCommandArguments.h"
#include "plugin/impl/util/CommandLineJob.h"
#include "ui/SubmissionView.h"
#include "util/PythonContext.h"

namespace command_line_submission_test {

using plugin::impl::SubmissionPlugin;
namespace reader = plugin::impl;

// The page of a form that holds Job Name, Priority and Range; the lookups below go by this exact
// title.
const QString basics = QStringLiteral("Kiln Basics");
// The source of the form the tests expect under the name Command-line (batch), which takes jobs of
// the prototype cmdrange.
const QString batchSample = QStringLiteral(KILN_SOURCE_DIR "/tools/zxpy/submission/cmdrange.py");

// Gives the full path, or an empty string when the file cannot be opened or is written short. The
// QFile closes as it goes out of scope, so the bytes are on disk before a reader opens the path.
QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
  QFile file(folder.filePath(name));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
  return file.fileName();
}

// A pickle of the Python expression, written by the interpreter itself.
QString writePickle(const QTemporaryDir& folder, const QString& name, const QString& expression,
                    int protocol) {
  // The expression is evaluated in the main context, so it may use what a test defined there
  // before, as the Payload class of the pickle test.
  PythonQtObjectPtr main = util::getMainKilnPythonContext();
  const QString path = folder.filePath(name);
  // The path travels as a variable, not inside the script's text, so a name with quotes or
  // backslashes needs no escaping.
  main.addVariable(QStringLiteral("pickle_path"), path);
  main.evalScript(QStringLiteral("import pickle, collections\n"
                                 "with open(pickle_path, 'wb') as pickle_file:\n"
                                 "    pickle.dump(%1, pickle_file, protocol=%2)\n")
                      .arg(expression)
                      .arg(protocol));
  return QFile::exists(path) ? path : QString();
}

// Protocol 0 by hand: calls os.system with a command that leaves the marker file.
QByteArray systemCallPickle(const QString& marker) {
  // In pickle's opcodes, c fetches os.system, the parenthesis sets a mark, S pushes the quoted
  // command, t makes a tuple of what follows the mark, R calls the function with it and the dot
  // ends the pickle. The marker's path must hold no single quote or line break, which would end
  // the string early.
  return "cos\nsystem\n(S'touch " + marker.toUtf8() + "'\ntR.";
}

// The value the form's argument stores, whatever its widget shows. The page and the argument must
// exist: value() gives a null pointer for a missing name, and it is dereferenced here.
QString jobName(const SubmissionPlugin& plugin) {
  return plugin.basicPages().value(basics).value(QStringLiteral("Job Name"))->stringValue();
}

// What the form's Job Name field shows.
QString jobNameField(const SubmissionPlugin& plugin) {
  const auto argument = plugin.basicPages().value(basics).value(QStringLiteral("Job Name"));
  // Each step passes a null on to the next, so a form without the argument, its frame or a line
  // edit gives the text "<no field>", which cannot be mistaken for a field that is there but
  // empty.
  QFrame* frame = argument ? argument->container() : nullptr;
  QLineEdit* field = frame ? frame->findChild<QLineEdit*>() : nullptr;
  return field ? field->text() : QStringLiteral("<no field>");
}

// ---- the readers ----------------------------------------------------------------------------

class GuiCommandLineJobReaders : public testing::Test {
 protected:
  // The readers of text and pickles leave what they evaluated in the main context's variable job;
  // the tests compare it with the value returned.
  QVariant mainJob() const { return main.getVariable(QStringLiteral("job")); }

  // Declared before marker, whose initializer takes its path from this folder.
  QTemporaryDir folder;
  PythonQtObjectPtr main = util::getMainKilnPythonContext();
  // Does not exist at first: the commands hidden in the test data would create it, so its absence
  // at the end shows that none of them ran.
  QString marker = folder.filePath(QStringLiteral("ran"));
};

// Only a literal is read: a dictionary text run as Python would let a command line run code.
TEST_F(GuiCommandLineJobReaders, DictionaryTextIsALiteralWithEveryRunOfWhiteSpaceOneSpace) {
  // The expected form of the first row: the three spaces in 'a   b' have become one.
  const QVariantMap batch{{"prototype", "cmdrange"}, {"name", "a b"}};
  const QVariantList listed{QVariantMap{{"name", "x"}}};
  // The value returned and the variable left behind are separate expectations: a list is refused
  // as a job yet stays in job as a list, while text that is no literal leaves an empty string.
  const struct {
    QString text;
    std::optional<QVariantMap> read;
    QVariant leftAsJob;
  } rows[] = {
      {"{'prototype': 'cmdrange', 'name': 'a   b'}", batch, batch},
      {"\n  {'name':\n\n 'x\t\ty',\n 'cpus': 2, 'on': True}  ",
       QVariantMap{{"name", "x y"}, {"cpus", 2}, {"on", true}},
       QVariantMap{{"name", "x y"}, {"cpus", 2}, {"on", true}}},
      {"__import__('os').system('touch " + marker + "')", std::nullopt, QString()},
      {"{'a': __import__('os').system('touch " + marker + "')}", std::nullopt, QString()},
      {"{'a': (lambda: open('" + marker + "', 'w'))()}", std::nullopt, QString()},
      {"[{'name': 'x'}]", std::nullopt, listed},
      {"{'name': ", std::nullopt, QString()},
      {"", std::nullopt, QString()},
  };
  for (const auto& row : rows) {
    // A value no row expects, so a reader that returned early without setting job would be
    // noticed.
    main.addVariable(QStringLiteral("job"), QStringLiteral("from before"));
    const std::optional<QVariantMap> read = reader::readJobDictionaryText(row.text);
    // Asserted, since the comparison below dereferences both optionals.
    ASSERT_EQ(read.has_value(), row.read.has_value()) << row.text.toStdString();
    if (read) {
      EXPECT_EQ(*read, *row.read) << row.text.toStdString();
    }
    EXPECT_EQ(mainJob(), row.leftAsJob) << row.text.toStdString();
  }
  // Checked after the whole table: one command run by any row would have left the file.
  EXPECT_FALSE(QFile::exists(marker));
}

// A plain unpickler would run whatever callable the file names.
TEST_F(GuiCommandLineJobReaders, APickleMayNameNoGlobalButOrderedDict) {
  // The ordered and the plain dictionary are both expected as this same map, at the top level as
  // well as nested under package.
  const QVariantMap job{{"prototype", "cmdrange"}, {"name", "pickled"}};
  const QString ordered =
      "collections.OrderedDict([('prototype', 'cmdrange'), ('name', 'pickled')])";
  // Pickling a Payload records the call its __reduce__ returns without making it; an ordinary
  // unpickler would make it. The class must exist before the table is built, as the rows write
  // their pickles there and then.
  main.evalScript(QStringLiteral("class Payload:\n"
                                 "    def __reduce__(self):\n"
                                 "        import os\n"
                                 "        return (os.system, ('touch %1',))\n")
                      .arg(marker));
  // The table writes its files as it is built, so all of them exist, except the deliberately
  // missing one, before the first is read.
  const struct {
    const char* what;
    QString path;
    std::optional<QVariantMap> read;
  } rows[] = {
      {"plain dict, protocol 0", writePickle(folder, "p0", "dict(" + ordered + ")", 0), job},
      {"plain dict, protocol 5", writePickle(folder, "p5", "dict(" + ordered + ")", 5), job},
      {"ordered dict, protocol 0", writePickle(folder, "o0", ordered, 0), job},
      {"ordered dict, protocol 4", writePickle(folder, "o4", ordered, 4), job},
      {"nested ordered dict", writePickle(folder, "n2", "{'package': " + ordered + "}", 2),
       QVariantMap{{"package", job}}},
      {"os.system by hand", writeFile(folder, "system.pkl", systemCallPickle(marker)),
       std::nullopt},
      {"reduce to os.system", writePickle(folder, "payload", "{'name': Payload()}", 5),
       std::nullopt},
      {"another collection", writePickle(folder, "dd", "collections.defaultdict(int)", 2),
       std::nullopt},
      {"a list", writePickle(folder, "list", "[1, 2]", 2), std::nullopt},
      {"not a pickle", writeFile(folder, "text.pkl", "{'name': 'x'}"), std::nullopt},
      {"no such file", folder.filePath("missing.pkl"), std::nullopt},
      // The path is a value: quotes in it change nothing.
      {"quoted name", writePickle(folder, "it's \"q\"\\.pkl", ordered, 2), job},
  };
  for (const auto& row : rows) {
    // An empty path means that the test's own file was not written, which would otherwise pass for
    // a file the reader refused.
    ASSERT_FALSE(row.path.isEmpty()) << row.what;
    const std::optional<QVariantMap> read = reader::readPickledJob(row.path);
    ASSERT_EQ(read.has_value(), row.read.has_value()) << row.what;
    if (read) {
      EXPECT_EQ(*read, *row.read) << row.what;
      // After a successful read the main context holds the same dictionary as job.
      EXPECT_EQ(mainJob(), QVariant(*row.read)) << row.what;
    }
  }
  EXPECT_FALSE(QFile::exists(marker));
}

// JSON that parses is not enough: the list row is well formed and still refused, while an empty
// object is accepted as an empty map.
TEST_F(GuiCommandLineJobReaders, AJsonFileMustHoldAnObject) {
  const struct {
    const char* what;
    QByteArray bytes;
    std::optional<QVariantMap> read;
  } rows[] = {
      {"object", R"({"name": "J\u00f6b \"1\"", "package": {"simpleCmdType": "Other"}, "cpus": 2})",
       QVariantMap{{"name", QStringLiteral("Jöb \"1\"")},
                   {"package", QVariantMap{{"simpleCmdType", "Other"}}},
                   {"cpus", 2}}},
      {"raw UTF-8", "{\"name\": \"J\xc3\xb6\x62\"}", QVariantMap{{"name", QStringLiteral("Jöb")}}},
      {"empty object", "{}", QVariantMap()},
      // As the Python readers give them: what the form's texts take.
      {"values", R"({"cpus": 2, "big": 3000000000, "ratio": 1.5, "on": true, "none": null})",
       QVariantMap{{"cpus", 2},
                   {"big", qlonglong(3000000000)},
                   {"ratio", 1.5},
                   {"on", true},
                   {"none", QVariant()}}},
      {"list", R"([{"name": "x"}])", std::nullopt},
      {"not JSON", "{'name': 'x'}", std::nullopt},
      {"cut short", R"({"name": )", std::nullopt},
      {"empty file", "", std::nullopt},
  };
  for (const auto& row : rows) {
    // Each row writes over the same file. Opening with WriteOnly truncates it, so the two bytes of
    // the empty object are not followed by the rest of a longer row.
    const QString path = writeFile(folder, QStringLiteral("job.json"), row.bytes);
    const std::optional<QVariantMap> read = reader::readJsonJob(path);
    ASSERT_EQ(read.has_value(), row.read.has_value()) << row.what;
    if (read) {
      EXPECT_EQ(*read, *row.read) << row.what;
    }
  }
  // The types themselves: the form's text converters take an int, not a 64-bit integer.
  const auto typed =
      reader::readJsonJob(writeFile(folder, "typed.json", R"({"cpus": 2, "none": null})"));
  ASSERT_TRUE(typed);
  // Needed besides the table, as QVariant compares an int and a 64-bit integer by value and would
  // take either for 2. In the table, 3000000000 is above the int limit of 2147483647 and so stays
  // a qlonglong.
  EXPECT_EQ(typed->value("cpus").typeId(), QMetaType::Int);
  // A null keeps its key with an invalid value. value() returns an invalid QVariant for a missing
  // key as well, so contains() has to tell the two apart.
  EXPECT_TRUE(typed->contains("none"));
  EXPECT_FALSE(typed->value("none").isValid());
  EXPECT_FALSE(reader::readJsonJob(folder.filePath("missing.json")));
  // The path exists but is a folder, so there is no content to read.
  EXPECT_FALSE(reader::readJsonJob(folder.path()));
}

// ---- submitting from the command line -----------------------------------------------------

// What a process started with submit options sees: forms registered, the window the registry
// runs plug-ins over, and the prompts, ERROR lines and process ends recorded.
class CommandLineProcess {
 public:
  CommandLineProcess() {
    // Set before any form opens, so that Qt's default of quitting with the last closed window is
    // not in force when the command line is handled.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    plugin::PluginManager::me()->setMainWindow(&window);
    // Records the exit code where a real process would end. Unlike a real exit this returns to its
    // caller, so the tests can go on to look at prompts and forms. It captures this object, which
    // must outlive the calls.
    plugin::impl::setProcessEnd([this](int code) { ends << code; });
  }

  // Registers the form under its own name, where the command line looks for it. The caller shares
  // the registered object, so its view and values can be inspected after submit().
  std::shared_ptr<SubmissionPlugin> add(const QString& path) {
    auto form = std::make_shared<SubmissionPlugin>(path);
    EXPECT_TRUE(form->valid()) << path.toStdString();
    plugin::PluginManager::me()
        ->plugins("menu", config::constants::pluginTypeSubmission)
        .insert(form->name(), form);
    return form;
  }
  // Stands for one start with the given options. Prompts and exit codes are cleared first, but the
  // error log is not: a caller who submits more than once has to skip the messages from before.
  void submit(const QStringList& options) {
    prompter.asked.clear();
    ends.clear();
    // The program's name comes first, as in argv, and the options follow.
    config::InternalConfigManager::setArguments(QStringList{"kilnui"} + options);
    plugin::impl::submitByCommandArguments();
  }
  QStringList errors() const { return errorLog->messages(); }

  kilntest::FakeMainWindow window;
  FakePrompter prompter;
  // Takes the prompter above, so it is declared after it and is destroyed before it.
  ui::dialog::ScopedPrompter scoped{prompter};
  kilntest::RecordingLog errorLog{{config::constants::logLevelError}};
  QList<int> ends;
  QTemporaryDir folder;
};

// The separator closes one quote and opens the next on a new tabbed line: the names A and B give
// "A" and "B" on a line each, with the outer quotes added at both ends.
QString failure(const QStringList& names) {
  return QStringLiteral(
             "Unable to load submission plugin.\n       Available submission plugins:\n\t\"") +
         names.join(QStringLiteral("\"\n\t\"")) + QStringLiteral("\"");
}

// One process serves all the rows: a failed submission must leave no form open and must not affect
// the one after it.
TEST(GuiCommandLineSubmission, AFormThatCannotOpenListsTheFormsAndEndsWithCode1) {
  kilntest::inOwnProcess([] {
    CommandLineProcess process;
    // No forms at all: two quotes after the tab.
    process.submit({"-j", "Command-line (batch)"});
    const QString none = failure({});
    EXPECT_TRUE(none.endsWith("plugins:\n\t\"\""));
    EXPECT_EQ(process.prompter.asked, QStringList{"critical|Unable to submit|" + none});
    EXPECT_EQ(process.errors(), QStringList{none});
    EXPECT_EQ(process.ends, QList<int>{1});

    // Kept from here on so that the rows can check that neither registered form got a view.
    const auto batch = process.add(batchSample);
    const auto other = process.add(
        writeFile(process.folder, "other.py",
                  "submission_types['Other'] = SubmissionType('Other', type='otherType')\n"));
    const QString marker = process.folder.filePath("ran");
    const QString listed = writeFile(process.folder, "list.json", R"([{"prototype": "cmdrange"}])");
    const QString broken = writeFile(process.folder, "broken.json", R"({"prototype": "cmdr)");
    const QString payload = writeFile(process.folder, "payload.pkl", systemCallPickle(marker));
    // Options appear in their short and long spellings. The first two rows show that a form's name
    // has to match in case and in full: neither "command-line (batch)" nor "Command-line" finds
    // "Command-line (batch)". The others give dictionaries that lead to no registered form, or
    // input that yields no dictionary at all.
    const QStringList rows[] = {
        {"-j", "command-line (batch)"},
        {"--submitJobtype", "Command-line"},
        {"-d", "__import__('os').system('touch " + marker + "')"},
        {"-d", "{'package': {'simpleCmdType': 'No Such Form'}}"},
        {"-d", "{'name': 'a job of no type'}"},
        {"-d", "[{'prototype': 'cmdrange'}]"},
        {"-p", process.folder.filePath("missing.pkl")},
        {"--submitPkl", payload},
        {"-f", listed},
        {"-f", broken},
        {"--submitJSON", process.folder.filePath("missing.json")},
    };
    // The same message for each cause: it lists the registered forms and does not say what was
    // wrong with the option.
    const QString message = failure({"Command-line (batch)", "Other"});
    for (const QStringList& options : rows) {
      // The log keeps growing over the rows, so mid() below starts from this count to see what
      // this row added.
      const int errorsBefore = process.errors().size();
      process.submit(options);
      const std::string what = options.join(' ').toStdString();
      EXPECT_EQ(process.ends, QList<int>{1}) << what;
      EXPECT_EQ(process.prompter.asked, QStringList{"critical|Unable to submit|" + message})
          << what;
      EXPECT_EQ(process.errors().mid(errorsBefore), QStringList{message}) << what;
      EXPECT_EQ(batch->view(), nullptr) << what;
      EXPECT_EQ(other->view(), nullptr) << what;
    }
    // Covers both the text row and the pickle row that try to run touch.
    EXPECT_FALSE(QFile::exists(marker));
  });
}

// The steps build on each other in one process: the same batch form is opened by type, then
// refilled from a dictionary and from a pickle, and must still hold the pickled job when another
// form opens.
TEST(GuiCommandLineSubmission, TheFormOpensEmptyByTypeAndFilledFromADictionary) {
  kilntest::inOwnProcess([] {
    CommandLineProcess process;
    const auto batch = process.add(batchSample);
    const auto other = process.add(
        writeFile(process.folder, "other.py",
                  "submission_types['Other'] = SubmissionType('Other', type='otherType')\n"));

    // By type: the form's own defaults.
    process.submit({"-j", "Command-line (batch)"});
    EXPECT_TRUE(process.ends.isEmpty());
    EXPECT_TRUE(process.prompter.asked.isEmpty());
    ASSERT_TRUE(batch->view());
    EXPECT_TRUE(batch->view()->isVisible());
    EXPECT_EQ(batch->view()->windowTitle(), "Command-line (batch)");
    // A form opened by type does not count as loaded from a job. These three flags all turn round
    // in the dictionary case below.
    EXPECT_FALSE(batch->fromLoadJob());
    EXPECT_TRUE(batch->clearCopiedParameters());
    EXPECT_FALSE(batch->allowPreDialog());
    EXPECT_EQ(jobName(*batch), "");
    // Hidden again, so that being visible after the next submit shows that submit opened it.
    batch->view()->hide();

    // A dictionary: its prototype names the batch form, which shows the job's values.
    process.submit({"-d", "{'prototype': 'cmdrange', 'name': 'a   b'}"});
    EXPECT_TRUE(process.ends.isEmpty());
    ASSERT_TRUE(batch->view());
    EXPECT_TRUE(batch->view()->isVisible());
    // The name is checked in three places: the plug-in's argument, the text in its line edit and
    // the argument reached through the view's own pages.
    EXPECT_EQ(jobName(*batch), "a b");
    EXPECT_EQ(jobNameField(*batch), "a b");
    EXPECT_EQ(batch->view()->basicPages().value(basics).value("Job Name")->stringValue(), "a b");
    EXPECT_TRUE(batch->fromLoadJob());
    EXPECT_FALSE(batch->clearCopiedParameters());
    EXPECT_TRUE(batch->allowPreDialog());
    // The job is kept as it was read, with its white space already reduced, and without the form's
    // defaults added.
    EXPECT_EQ(batch->originalJobData(), (QVariantMap{{"prototype", "cmdrange"}, {"name", "a b"}}));

    // The package's form name wins over the prototype, from a pickle and from JSON.
    const QString pickled =
        writePickle(process.folder, "job.pkl",
                    "collections.OrderedDict([('prototype', 'cmdrange'), ('name', 'pickled')])", 2);
    process.submit({"-p", pickled});
    EXPECT_TRUE(process.ends.isEmpty());
    // This pickle has no package, so its prototype alone leads to the batch form, which takes the
    // new name over the earlier "a b".
    EXPECT_EQ(jobName(*batch), "pickled");
    const QString json = writeFile(
        process.folder, "job.json",
        R"({"prototype": "cmdrange", "name": "from json", "package": {"simpleCmdType": "Other"}})");
    process.submit({"-f", json});
    EXPECT_TRUE(process.ends.isEmpty());
    // The prototype cmdrange would lead to the batch form; simpleCmdType in the package sends the
    // job to Other.
    ASSERT_TRUE(other->view());
    EXPECT_TRUE(other->view()->isVisible());
    EXPECT_EQ(jobName(*other), "from json");
    // The batch form keeps its former job, so the JSON job went to one form and not to both.
    EXPECT_EQ(jobName(*batch), "pickled");

    // Two forms open: the first to close leaves the application running.
    const QPointer<ui::SubmissionView> first = batch->view();
    const QPointer<ui::SubmissionView> second = other->view();
    bool secondStillOpen = false;
    // Runs once exec() has started the event loop. The second form is looked at 50 ms after the
    // first closes, which gives a quit caused by the first time to take effect. The captured
    // locals outlive both timers' use of them, as exec() returns before they go out of scope.
    QTimer::singleShot(0, [&] {
      first->done(QDialog::Rejected);
      QTimer::singleShot(50, [&] {
        secondStillOpen = second && second->isVisible();
        second->done(QDialog::Accepted);
      });
    });
    // A limit for the case where nothing ends the loop: after 60 seconds exec() returns 2 and the
    // expectation of 0 fails instead of the test hanging.
    QTimer::singleShot(60000, [] { QCoreApplication::exit(2); });
    EXPECT_EQ(QApplication::exec(), 0);
    // Had the first form's closing ended the loop, the inner timer would not have fired and this
    // would still be false.
    EXPECT_TRUE(secondStillOpen);
  });
}

// A job dictionary saved as JSON, opened from the command line and submitted as its form would:
// the farm gets the saved values of what a resubmission sets again.
class GuiCommandLineSubmissionFarm : public farmtest::FarmsimTest {
 protected:
  // The farm has to be running before its ports are asked for, and zx has to point at it before a
  // form submits.
  void SetUp() override {
    FarmsimTest::SetUp();
    start();
    python = util::getMainKilnPythonContext();
    ASSERT_TRUE(kilntest::pointZxAtFarm(python, root.filePath("zx"), server->port(),
                                        server->subPort(), server->workerPort(0)));
  }
  // zx is released while the farm still exists; the base class takes the farm down afterwards.
  void TearDown() override {
    kilntest::releaseZx(python);
    FarmsimTest::TearDown();
  }

  QTemporaryDir root;
  PythonQtObjectPtr python;
};

// Goes the whole way round: values set in the form, the job written as JSON, the file opened by
// the command line, the form's own button clicked and the job asked back from the farm.
TEST_F(GuiCommandLineSubmissionFarm, ASavedJsonJobIsSubmittedWithItsSavedValues) {
  kilntest::inOwnProcess([this] {
    CommandLineProcess process;
    const auto batch = process.add(batchSample);
    batch->processPlugin();
    const auto set = [&batch](const QString& name, const QString& text) {
      batch->basicPages().value(basics).value(name)->setStringValue(text, true);
    };
    set("Job Name", "saved job");
    set("Priority", "42");
    set("Range", "1-5");
    // Leaves the job's dictionary as job in the form's own Python context, where the script below
    // picks it up.
    ASSERT_TRUE(batch->createJob("echo ZX_FRAME_NUMBER"));
    const QString saved = process.folder.filePath("saved.json");
    batch->pythonContext().addVariable("saved_path", saved);
    batch->pythonContext().evalScript(
        "import json\nwith open(saved_path, 'w') as out:\n    json.dump(job, out)\n");
    set("Job Name", "changed");
    set("Priority", "7");

    process.submit({"-f", saved});
    ASSERT_TRUE(process.ends.isEmpty()) << process.prompter.asked.join('\n').toStdString();
    ASSERT_TRUE(batch->view() && batch->view()->isVisible());
    EXPECT_EQ(jobNameField(*batch), "saved job");
    // Submits through the button, as a user would, so the view's connection to the plug-in is
    // tested too.
    auto* submitButton = batch->view()->findChild<QPushButton*>("submitButton");
    ASSERT_TRUE(submitButton);
    submitButton->click();
    // The last result has one entry per job submitted, each a map holding the id the farm gave.
    ASSERT_EQ(batch->getLastResult().size(), 1) << process.prompter.asked.join('\n').toStdString();
    const int id = batch->getLastResult().value(0).toMap().value("id").toInt();
    const std::unique_ptr<ZxJob> job = info(id);
    ASSERT_TRUE(job);
    EXPECT_STREQ(job->name().value(), "saved job");
    EXPECT_EQ(job->priority(), 42);
    EXPECT_STREQ(job->prototype().value(), "cmdrange");
    // The range 1-5 becomes five work items, one for each frame.
    EXPECT_EQ(job->agenda().length(), 5);
  });
}

}  // namespace command_line_submission_test
