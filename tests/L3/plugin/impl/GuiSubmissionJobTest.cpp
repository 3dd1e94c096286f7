// The job dictionary a submission plug-in builds from its form, held against the job script it
// was first defined by (JobScript.h) with the stand-in zx: same keys, same order, same values.
// Then what cannot be built, and the texts that stay as written.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <functional>

#include "AssertionText.h"
#include "FakePrompter.h"
#include "JobScript.h"
#include "plugin/impl/SubmissionPlugin.h"

namespace submission_job_test {

using plugin::impl::SubmissionPlugin;

// A form over every kind of destination, beside the standard pages; the range order also offers
// the standard words in other cases.
const char* const formSource = R"(
command_template = 'render %(Text)s "quoted" \\ end'
for field in submission_types['Kiln Basics'].pages['Kiln Basics'].fields['Range']:
    if field.name == 'Range Execution Order':
        field.args['items'] = field.args['items'] + ['binary sort', 'DESCENDING']
t = SubmissionType('Form', type='formType', prototype='formProto', has_range=True, can_batch=True,
                   can_pad_frames=True, thread_control='true')
p = t.page('Own')
p.add('Own', 'Text', type='string', destination='note_text')
p.add('Own', 'Home', type='string', destination='env.HOME')
p.add('Own', 'Count', type='int', min=0, max=100, default=0, destination='count')
p.add('Own', 'Flag', type='bool', default=False, destination='flag')
p.add('Own', 'Table', type='table', destination='table_value')
p.add('Own', 'Folder', type='path', destination='folder')
p.add('Own', 'Raw Folder', type='path', destination='raw_folder', suppress_path_conversion=True)
p.add('Own', 'Flags A', type='string', destination='flagsstring')
p.add('Own', 'Flags B', type='string', destination='flagsstring')
submission_types['Form'] = t
)";

// The type has no range, so its work comes from the one required text, which holds all commands at
// once.
const char* const multiSource = R"(
t = SubmissionType('Multi', type='multiType', prototype='cmdmulti', has_range=False)
t.page('Commands').add('Commands', 'Commands (one per line)', type='text', required=True)
submission_types['Multi'] = t
)";

// A dictionary's keys and values, in order, with the classes they are of.
const char* const shapeSource = R"(
def kiln_shape(value):
    if isinstance(value, dict):
        return (type(value).__name__, [(k, kiln_shape(v)) for k, v in value.items()])
    if isinstance(value, list):
        return ('list', [kiln_shape(v) for v in value])
    return (type(value).__name__, value)
)";

// Builds forms from Python sources, fills their fields as text and compares two dictionaries made
// from the same form: the one the job script makes and the one createJob makes. Both end up in the
// Python variable job of the plug-in's context, where eval reads them. Message boxes go to
// prompter, so a test can check what was shown.
class GuiSubmissionJob : public testing::Test {
 protected:
  void SetUp() override {
    // Time conversions must not depend on the machine's zone: the delayed start case holds the
    // wall-clock text 2026/12/17 14:30.
    qputenv("TZ", "UTC");
    // Makes the C library take over the new TZ for its local time conversions.
    tzset();
    // The sample of the multi-command prototype names it first, as a scan of the samples would:
    // forms made here for that prototype take no row of the tables.
    SubmissionPlugin sample(QStringLiteral(KILN_SOURCE_DIR "/tools/zxpy/submission/cmdmulti.py"));
  }

  // Gives null when the file cannot be opened, so callers test the pointer before valid(). The
  // form comes back already processed, ready for set().
  std::unique_ptr<SubmissionPlugin> make(const char* source) {
    // The counter gives form1.py, form2.py and so on, so a further form in the same test gets a
    // file of its own instead of overwriting the one before.
    const QString path = folder.filePath(QStringLiteral("form%1.py").arg(++files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return nullptr;
    file.write(source);
    // Closing flushes the source to disk before the plug-in is given the path.
    file.close();
    auto plugin = std::make_unique<SubmissionPlugin>(path);
    plugin->processPlugin();
    // Defined in this form's context because both() calls kiln_shape there. For example {'b': 1,
    // 'a': True} becomes ('dict', [('b', ('int', 1)), ('a', ('bool', True))]). A changed key order
    // therefore shows, and so does 1 in place of True, which Python's own comparison would let
    // pass.
    plugin->pythonContext().evalScript(shapeSource);
    return plugin;
  }

  // Searches the basic pages before the type's own, so a page and name found in both would be set
  // on the basic one. A name found in neither fails the test but lets it run on.
  static void set(SubmissionPlugin& plugin, const QString& page, const QString& name,
                  const QString& text) {
    for (const auto* pages : {&plugin.basicPages(), &plugin.typePages()}) {
      // For an unknown key value() gives an empty page or a null argument, so a missing page needs
      // no check of its own.
      if (const auto argument = pages->value(page).value(name)) {
        argument->setStringValue(text, true);
        return;
      }
    }
    ADD_FAILURE() << "no argument " << name.toStdString();
  }

  // evalInput makes Python evaluate a single expression and hand back its value. Statements, such
  // as an assignment to job, cannot go through here and are run by evalScript in its default mode.
  static QVariant eval(const SubmissionPlugin& plugin, const QString& expression) {
    return plugin.pythonContext().evalScript(expression, PythonQtObjectPtr::evalInput);
  }

  // The script's dictionary and the built one, as texts of their shapes.
  static std::pair<QString, QString> both(SubmissionPlugin& plugin, const QString& commandLine) {
    // The script goes first and its result is turned into text at once, since createJob stores its
    // dictionary under the same name.
    plugin.pythonContext().evalScript(kilntest::jobScript(plugin, commandLine));
    const QString expected = eval(plugin, "repr(kiln_shape(job))").toString();
    // Clears the script's result. If it stayed, a createJob that returned true without storing
    // anything would be compared with the script's own dictionary and pass.
    plugin.pythonContext().evalScript("job = None");
    // The marker cannot equal a shape, whose text begins with a bracket, so a failed build shows
    // as a mismatch in the caller's comparison.
    if (!plugin.createJob(commandLine)) return {expected, QStringLiteral("<createJob failed>")};
    return {expected, eval(plugin, "repr(kiln_shape(job))").toString()};
  }

  QTemporaryDir folder;
  int files = 0;
  FakePrompter prompter;
  // Built from prompter, so it has to be declared after it. Members are destroyed in reverse
  // order, which takes this one away first.
  ui::dialog::ScopedPrompter scoped{prompter};
};

// Compares the two shapes as texts, so a difference in key order, class or value fails the case.
// The job script is the measure and no expected dictionary is written here: a new case needs a
// name, a function that fills the form and a command line.
TEST_F(GuiSubmissionJob, DictionaryEqualsTheJobScriptsInKeysOrderAndValues) {
  using Set = std::function<void(SubmissionPlugin&)>;
  const QString own = QStringLiteral("Own");
  const QString basics = QStringLiteral("Kiln Basics");
  const QString control = QStringLiteral("Advanced Job Control");
  // Texts with backslashes are read twice, first by C++ and then as a Python literal. "1-3\\x2c7"
  // puts the characters 1-3\x2c7 into the form, and the literal reads \x2c as a comma, giving
  // 1-3,7. A text ending in "\\" ends in one backslash, which would swallow the closing quote of a
  // literal that did not allow for it.
  const struct {
    const char* name;
    Set set;
    QString commandLine;
  } cases[] = {
      {"defaults", [](SubmissionPlugin&) {}, ""},
      {"package keys, env.HOME, literals, marked paths, flags",
       [&](SubmissionPlugin& p) {
         set(p, own, "Text", "hello");
         set(p, own, "Home", "/home/me");
         set(p, own, "Count", "7");
         set(p, own, "Flag", "True");
         set(p, own, "Table", "{'B': '2', 'A': \"x'y\\\\\"}");
         set(p, own, "Folder", "/tmp/a b\\");
         set(p, own, "Raw Folder", "/raw");
         set(p, own, "Flags A", "a");
         set(p, own, "Flags B", "p_agenda");
         set(p, basics, "Frame Padding", "4");
         set(p, basics, "Threads per instance", "2");
       },
       "render -o \"out dir\" it's \\"},
      {"retrywork 0",
       [&](SubmissionPlugin& p) {
         set(p, control, "Retries", "0");
         set(p, control, "Retry Delay", "0");
         set(p, control, "Process Group", "0");
       },
       ""},
      {"delayed start",
       [&](SubmissionPlugin& p) {
         set(p, "Delayed Start", "Delay", "True");
         set(p, "Delayed Start", "Start Time", "2026/12/17 14:30");
         set(p, control, "Instance Timeout", "60");
       },
       ""},
      {"time-outs",
       [&](SubmissionPlugin& p) {
         set(p, control, "Instance Timeout", "60");
         set(p, control, "Agenda (Frame) Timeout", "30");
       },
       ""},
      {"batch",
       [&](SubmissionPlugin& p) {
         set(p, basics, "Range", "1-20");
         set(p, basics, "Range Execution Mode", "Batch");
         set(p, basics, "Range Execution Size", "3");
       },
       ""},
      {"partitions",
       [&](SubmissionPlugin& p) {
         set(p, basics, "Range", "1-20");
         set(p, basics, "Range Execution Mode", "Partitions");
         set(p, basics, "Range Execution Size", "4");
       },
       ""},
      {"descending",
       [&](SubmissionPlugin& p) { set(p, basics, "Range Execution Order", "Descending"); }, ""},
      {"DESCENDING",
       [&](SubmissionPlugin& p) { set(p, basics, "Range Execution Order", "DESCENDING"); }, ""},
      {"Binary Sort",
       [&](SubmissionPlugin& p) {
         set(p, basics, "Range", "1-30");
         set(p, basics, "Range Execution Size", "2");
         set(p, basics, "Range Execution Order", "Binary Sort");
       },
       ""},
      {"binary sort",
       [&](SubmissionPlugin& p) { set(p, basics, "Range Execution Order", "binary sort"); }, ""},
      {"escapes in the range",
       [&](SubmissionPlugin& p) {
         set(p, basics, "Range", "1-3\\x2c7");
         set(p, basics, "Range Execution Size", "2");
       },
       ""},
      {"quoted texts",
       [&](SubmissionPlugin& p) {
         set(p, basics, "Job Name", "it's'");
         set(p, basics, "Notes", "a'''b\\nsecond line");
         set(p, own, "Text", "ends in a backslash\\");
         set(p, own, "Home", "say \"x\" \\\"y\\\"");
         set(p, basics, "Account", "\\x41\\101\\d\\t\\\\'");
         set(p, basics, "Show", "two\\\\\\\\");
       },
       "a \"b\" \\\"c\\\" \\n d\\"},
      {"reload",
       [&](SubmissionPlugin& p) {
         // The job travels as a QVariantMap, which sorts its keys, so env written here as Z, A
         // arrives as A, Z. HOME is set after the load, so the form's variable meets an
         // environment that came from the job. The keys id, status, timesubmit and callbacks check
         // that a farm record's own values are treated as the script treats them.
         p.loadFromJob(
             {{"name", "old"},
              {"id", 5},
              {"status", "running"},
              {"timesubmit", 300},
              {"label", "l"},
              {"extra", "kept"},
              {"callbacks", QVariantList{QVariantMap{{"code", "x"}}}},
              {"env", QVariantMap{{"Z", "1"}, {"A", "2"}}},
              {"agenda", QVariantList{QVariantMap{{"name", "9"}}}},
              {"package",
               QVariantMap{{"submitType", "formType"}, {"range", "1-4"}, {"custom", "keep"}}}},
             false);
         set(p, own, "Home", "/home/again");
       },
       ""},
      {"modify mode empties",
       [&](SubmissionPlugin& p) {
         // With modify mode on, Text is emptied and Count is put at 0, its default. The script's
         // dictionary decides whether such values still appear.
         p.setModify(true);
         set(p, own, "Text", "");
         set(p, own, "Count", "0");
       },
       ""},
  };
  for (const auto& c : cases) {
    // A new form for each case keeps field values, a loaded job and modify mode from leaking into
    // the next one.
    const auto plugin = make(formSource);
    ASSERT_TRUE(plugin && plugin->valid());
    c.set(*plugin);
    const auto [expected, built] = both(*plugin, c.commandLine);
    // A script that fails leaves an empty text, and two empty texts would count as equal below.
    EXPECT_FALSE(expected.isEmpty()) << c.name;
    EXPECT_EQ(built, expected) << c.name;
  }
  // createJob explains a failure in a box, so the collected texts are printed when there are any.
  EXPECT_TRUE(prompter.asked.isEmpty()) << prompter.asked.join('\n').toStdString();
}

// All commands arrive in one text in which the two characters backslash and n mark the line
// breaks.
TEST_F(GuiSubmissionJob, MultiCommandJobsEqualTheJobScripts) {
  // Covers quotes inside a command, a break at the end, a break alone, and a closing backslash,
  // which needs care next to the closing quote of a literal.
  for (const char* commands :
       {"echo a\\necho 'b'", "echo a\\necho b\\n", "\\n", "one ending in a backslash\\"}) {
    const auto plugin = make(multiSource);
    ASSERT_TRUE(plugin && plugin->valid());
    set(*plugin, "Commands", "Commands (one per line)", commands);
    const auto [expected, built] = both(*plugin, "");
    EXPECT_EQ(built, expected) << commands;
  }
  // Agreement with the script does not say what the work looks like, so this form's agenda is
  // checked against written values.
  const auto plugin = make(multiSource);
  set(*plugin, "Commands", "Commands (one per line)", "echo a\\necho b\\n");
  ASSERT_TRUE(plugin->createJob(""));
  // The text splits at its two breaks into three pieces: echo a, echo b and an empty one. The
  // break at the end therefore gives a task3 with an empty command line instead of being dropped.
  // Names count from 1, and the class name shows that the items are Work objects and not plain
  // dictionaries.
  EXPECT_EQ(
      eval(*plugin,
           "[(type(w).__name__, w['name'], w['package']['cmdline']) "
           "for w in job['agenda']]")
          .toList(),
      (QVariantList{QVariantList{"Work", "task1", "echo a"},
                    QVariantList{"Work", "task2", "echo b"}, QVariantList{"Work", "task3", ""}}));
}

// Where the script failed (Python refuses the escape), the text arrives as written.
TEST_F(GuiSubmissionJob, EscapesPythonRefusesArriveAsWritten) {
  // One form serves all cases, because a successful createJob replaces the dictionary in job.
  const auto plugin = make(formSource);
  const struct {
    const char* text;
  } cases[] = {{"C:\\Users\\x"}, {"\\N{DASH}"}, {"\\x4g"}, {"\\u12"}, {"\\U0011FFFF"}};
  for (const auto& c : cases) {
    set(*plugin, "Own", "Text", c.text);
    ASSERT_TRUE(plugin->createJob("")) << c.text;
    EXPECT_EQ(eval(*plugin, "job['note_text']").toString(), QString::fromUtf8(c.text));
  }
  set(*plugin, "Own", "Text", "C:\\Users\\x");
  // The command line comes in as createJob's argument and not from a field, so its way into the
  // package is checked separately.
  ASSERT_TRUE(plugin->createJob("C:\\Users\\x \\N{x}"));
  EXPECT_EQ(eval(*plugin, "job['package']['cmdline']").toString(), "C:\\Users\\x \\N{x}");
}

// The script wrote the mapped text unquoted, a name Python did not know.
TEST_F(GuiSubmissionJob, MappedBoolTextStaysText) {
  // Mapped has a text for each of its two states and Flag has none, which is what decides between
  // a text and a Python bool in the job.
  const auto plugin = make(R"(
t = SubmissionType('Mapped', type='mappedType', prototype='cmdline')
p = t.page('Own')
p.add('Own', 'Mapped', type='bool', default=True, bool_map_true='on', bool_map_false='off',
      destination='mapped')
p.add('Own', 'Flag', type='bool', default=False, destination='flag')
submission_types['Mapped'] = t
)");
  ASSERT_TRUE(plugin->createJob("")) << prompter.asked.join('\n').toStdString();
  // Nothing was set on the form: the default True picks the text of bool_map_true.
  EXPECT_EQ(eval(*plugin, "job['mapped']").toString(), "on");
  set(*plugin, "Own", "Flag", "True");
  ASSERT_TRUE(plugin->createJob(""));
  // repr tells the two apart: a bool reads True, while a text would read 'True' with its quotes.
  EXPECT_EQ(eval(*plugin, "repr(job['flag'])").toString(), "True");
}

// A job missing the step that failed would be submitted incomplete and reported as submitted.
// The range reaches the agenda's generator as its single-quoted literal reads: escapes decoded,
// as they are in the package's copy of the range.
TEST_F(GuiSubmissionJob, TheRangeReachesTheAgendaAsItsLiteralReads) {
  // This type does not set can_batch; the rows with an execution mode use formSource, which does.
  const char* const framesSource = R"(
t = SubmissionType('Frames', type='framesType', prototype='framesProto', has_range=True)
submission_types['Frames'] = t
)";
  // The member read is the range after decoding. \x2c is a comma, so 1-3\x2c7 reads 1-3,7 and
  // gives the frames 1, 2, 3 and 7; \x31 is the digit 1, so \x31-2 reads 1-2. In the last two rows
  // 1-4,9 is five frames: Batch with two frames to an item gives 1-2, 3-4 and 9, and Partitions
  // spreads them over three items as 2, 2 and 1, which is the same split.
  const struct {
    const char* source;
    const char* range;
    const char* mode;
    const char* read;
    QStringList agenda;
  } cases[] = {
      {framesSource, R"(1-3\x2c7)", "", "1-3,7", {"1", "2", "3", "7"}},
      {framesSource, R"(\x31-2)", "", "1-2", {"1", "2"}},
      {formSource, R"(1-4\x2c9)", "Batch", "1-4,9", {"1-2", "3-4", "9"}},
      {formSource, R"(1-4\x2c9)", "Partitions", "1-4,9", {"1-2", "3-4", "9"}},
  };
  for (const auto& c : cases) {
    const auto plugin = make(c.source);
    ASSERT_TRUE(plugin && plugin->valid()) << c.range;
    set(*plugin, "Kiln Basics", "Range", c.range);
    // An empty mode leaves the form's mode and size as they are. The size counts frames per item
    // under Batch but items under Partitions, hence 2 and 3 for the same agenda.
    if (*c.mode) {
      set(*plugin, "Kiln Basics", "Range Execution Mode", c.mode);
      set(*plugin, "Kiln Basics", "Range Execution Size", c.mode == QString("Batch") ? "2" : "3");
    }
    ASSERT_TRUE(plugin->createJob("")) << c.range;
    EXPECT_EQ(eval(*plugin, "[w['name'] for w in job['agenda']]").toStringList(), c.agenda)
        << c.range << " " << c.mode;
    // Checked beside the agenda because the range is used twice. Decoded in one place and not in
    // the other, the package would name a different range from the one the work covers.
    EXPECT_EQ(eval(*plugin, "job['package']['range']").toString(), c.read) << c.range;
  }
  EXPECT_TRUE(prompter.asked.isEmpty()) << prompter.asked.join('\n').toStdString();
}

// createJob must replace job as a whole or leave it alone. Each case stops the build in a
// different way and expects false, exactly one box naming the cause, and the old value still in
// job.
TEST_F(GuiSubmissionJob, AStepThatCannotBeBuiltFailsAndKeepsTheJobBefore) {
  const char* const deep = R"(
t = SubmissionType('Deep', type='deepType', prototype='deepProto', has_range=True)
t.page('Own').add('Own', 'Deep', type='string', destination='x.y.z', default='v')
submission_types['Deep'] = t
)";
  // The member shown is a box as the prompter records it: kind, title and text, joined by bars.
  const struct {
    const char* name;
    const char* source;
    const char* prepare;
    const char* shown;
  } cases[] = {
      {"third level missing", deep, "",
       "warning|Job creation failed|Could not build the job: the job has no dictionary for the "
       "destination 'x.y.z' of Deep"},
      {"a raising generator", formSource,
       "class RaisingZx:\n"
       "    ZX_TIME_EPOCH_OFFSET = 946702800\n"
       "    def genchunks(self, *args, **keywords):\n"
       "        raise ValueError('bad range')\n"
       "zx = RaisingZx()\n",
       "warning|Job creation failed|Could not build the job: bad range"},
      {"no farm package", formSource, "del zx\n",
       "warning|Job creation failed|Could not build the job: the farm's Python package zx is not "
       "loaded"},
  };
  for (const auto& c : cases) {
    const auto plugin = make(c.source);
    ASSERT_TRUE(plugin && plugin->valid()) << c.name;
    // Runs after the form was processed, so it changes the zx that createJob then finds. prepare
    // has to be empty or end in a line break, because the assignment is appended to it. 'before'
    // stands for a job built earlier.
    plugin->pythonContext().evalScript(QString::fromUtf8(c.prepare) + "job = 'before'\n");
    // The prompter is shared by the cases; without this the second one would still hold the first
    // one's box.
    prompter.asked.clear();
    EXPECT_FALSE(plugin->createJob("cmd")) << c.name;
    EXPECT_EQ(prompter.asked, QStringList{c.shown}) << c.name;
    // A failed build must not leave a half-filled dictionary where the last good one was.
    EXPECT_EQ(eval(*plugin, "job").toString(), "before") << c.name;
  }
}

// Fills the fields one at a time and calls createJob after each step. Number is named all three
// times: it is required and holds 0, which counts as not set. The boxes pile up in prompter and
// are compared together at the end.
TEST_F(GuiSubmissionJob, MissingRequiredValuesAreNamedAndNothingIsBuilt) {
  const char* const required = R"(
t = SubmissionType('Req', type='reqType', prototype='cmdline')
p = t.page('Own')
p.add('Own', 'First', type='string', required=True, destination='a')
p.add('Own', 'Number', type='int', min=0, max=9, default=0, required=True, destination='b')
p.add('Own', 'Third', type='string', required=True, destination='c')
submission_types['Req'] = t
)";
  const auto plugin = make(required);
  plugin->pythonContext().evalScript("job = 'before'");
  EXPECT_FALSE(plugin->createJob(""));
  set(*plugin, "Own", "Third", "set");
  EXPECT_FALSE(plugin->createJob(""));
  set(*plugin, "Own", "First", "set");
  EXPECT_FALSE(plugin->createJob(""));
  EXPECT_EQ(eval(*plugin, "job").toString(), "before");
  // Names come in the order the fields were added, with commas between them and & before the last.
  // The wording follows the count: two or three names take the plural, and Number alone takes the
  // singular, which also has fewer line breaks.
  EXPECT_EQ(prompter.asked,
            (QStringList{"information|Arguments 'First', 'Number' & 'Third' are required but are "
                         "not currently set.\n|Arguments 'First', 'Number' & 'Third' are "
                         "required but are not currently set.\n\n\nYou must provide values for "
                         "these fields in order to submit.",
                         "information|Arguments 'First' & 'Number' are required but are not "
                         "currently set.\n|Arguments 'First' & 'Number' are required but are not "
                         "currently set.\n\n\nYou must provide values for these fields in order to "
                         "submit.",
                         "information|Argument 'Number' is required but is not currently set.|"
                         "Argument 'Number' is required but is not currently set.\n\nYou must "
                         "provide a value for this field in order to submit."}));
}

}  // namespace submission_job_test

namespace submission_job_test {

// The fields differ in how a load treats them: Kept is marked as not set on resubmission, Out lies
// in the package as a path, and Two has a two-part destination outside the package.
const char* const loadSource = R"(
t = SubmissionType('Load', type='loadType', prototype='loadProto')
p = t.page('Own')
p.add('Own', 'Kept', type='string', destination='kept', set_on_resubmit=False)
p.add('Own', 'Out', type='path', destination='package.out')
p.add('Own', 'Two', type='string', destination='a.b')
submission_types['Load'] = t
)";

// Only arguments set again on resubmission take the job's values, unless all are asked for;
// marked paths come back bare; two-part destinations outside the package are not read back.
TEST_F(GuiSubmissionJob, LoadingAJobSetsTheArgumentsItsKeysName) {
  // The stored path has a quote inside it and a space after the closing bracket. It must come back
  // as /o "ut, so the mark has to be taken off at its outer quotes and not cut at the first quote
  // inside.
  const QVariantMap job{{"name", "loaded"},
                        {"kept", "from job"},
                        {"a", QVariantMap{{"b", "deep"}}},
                        {"package", QVariantMap{{"out", "ZX_CONVERT_PATH(\"/o \"ut\") "}}}};
  const struct {
    bool all;
    const char* kept;
  } cases[] = {{false, "form"}, {true, "from job"}};
  for (const auto& c : cases) {
    const auto plugin = make(loadSource);
    set(*plugin, "Own", "Kept", "form");
    set(*plugin, "Own", "Two", "two");
    // Kept and Two already hold texts that differ from the job's, so a replaced value can be told
    // from an untouched one.
    plugin->loadFromJob(job, c.all);
    EXPECT_TRUE(plugin->fromLoadJob());
    // The job is kept whole, including a.b, which reaches no argument.
    EXPECT_EQ(plugin->originalJobData(), job);
    const auto value = [&plugin](const char* page, const char* name) {
      return plugin->allPages().value(page).value(name)->stringValue();
    };
    EXPECT_EQ(value("Kiln Basics", "Job Name"), "loaded");
    EXPECT_EQ(value("Own", "Kept"), c.kept);
    EXPECT_EQ(value("Own", "Out"), "/o \"ut");
    // Holds for both values of all: asking for all arguments does not extend to this destination.
    EXPECT_EQ(value("Own", "Two"), "two");
    plugin->close();
    EXPECT_FALSE(plugin->fromLoadJob());
  }
}

TEST_F(GuiSubmissionJob, ACopyCarriesTheStandardPagesOnly) {
  const auto plugin = make(loadSource);
  set(*plugin, "Kiln Basics", "Job Name", "copied");
  set(*plugin, "Kiln Basics", "Priority", "12");
  set(*plugin, "Own", "Kept", "not copied");
  plugin->loadFromJob({{"name", "copied"}}, false);
  const auto copy = plugin->copy();
  // The copy arrives processed, so its pages can be read without a call of processPlugin.
  ASSERT_TRUE(copy && copy->processed());
  EXPECT_NE(copy.get(), plugin.get());
  EXPECT_TRUE(copy->fromLoadJob());
  EXPECT_EQ(copy->allPages().value("Kiln Basics").value("Job Name")->stringValue(), "copied");
  // The loaded job has no priority, so this value can only have come from the form's field.
  EXPECT_EQ(copy->allPages().value("Kiln Basics").value("Priority")->stringValue(), "12");
  EXPECT_EQ(copy->allPages().value("Own").value("Kept")->stringValue(), "");

  // A plain form (no file) copies as a plain form.
  SubmissionPlugin generic(QStringLiteral("None"));
  generic.processPlugin();
  generic.allPages().value("Kiln Basics").value("Job Name")->setStringValue("plain", true);
  const auto plainCopy = generic.copy();
  // generic has loaded no job, yet its copy counts as loaded, so the mark comes from copying and
  // not from the source's state.
  EXPECT_TRUE(plainCopy->fromLoadJob());
  EXPECT_EQ(plainCopy->allPages().value("Kiln Basics").value("Job Name")->stringValue(), "plain");
}

// Six texts of the loaded package are handed on as one entry with shorter keys: tracker_login
// becomes user, tracker_versionName becomes version and tracker_description becomes desc. The
// quote in the project and the backslash in the shot must come through unchanged.
TEST_F(GuiSubmissionJob, TrackerContextIsRestoredWithTheLoadedTexts) {
  const QVariantMap full{{"tracker_login", "ann"},      {"tracker_project", "it's"},
                         {"tracker_shot", "sh\\n010"},  {"tracker_task", "light"},
                         {"tracker_versionName", "v2"}, {"tracker_description", "d"}};
  QVariantMap noShot = full;
  // One empty text is enough for nothing to be restored.
  noShot.insert("tracker_shot", "");
  const struct {
    QVariantMap package;
    int restored;
  } cases[] = {{full, 1}, {noShot, 0}, {{}, 0}};
  for (const auto& c : cases) {
    const auto plugin = make(loadSource);
    // Empties the list in place, so whatever holds the same list object still adds to the one read
    // below.
    plugin->pythonContext().evalScript("restored_trackers[:] = []");
    plugin->loadFromJob({{"package", c.package}}, false);
    plugin->rebuildTrackerInfo();
    const QVariantList restored = eval(*plugin, "restored_trackers").toList();
    // Has to stop the test on a mismatch, since first() may not be called on an empty list.
    ASSERT_EQ(restored.size(), c.restored);
    if (c.restored)
      EXPECT_EQ(restored.first().toMap(), (QVariantMap{{"user", "ann"},
                                                       {"task", "light"},
                                                       {"project", "it's"},
                                                       {"shot", "sh\\n010"},
                                                       {"version", "v2"},
                                                       {"desc", "d"}}));
  }
}

}  // namespace submission_job_test

namespace submission_job_test {

// The script stopped at the submit type when the loaded job had no package dictionary.
TEST_F(GuiSubmissionJob, AReloadedJobWithoutPackageDictionaryGetsAnEmptyOne) {
  // The invalid QVariant stands for a job without the key, the text for a package that is no
  // dictionary. Both have to end the same way.
  for (const QVariant& package : {QVariant(), QVariant("text")}) {
    const auto plugin = make(loadSource);
    QVariantMap job{{"name", "n"}, {"extra", 1}};
    if (package.isValid()) job.insert("package", package);
    plugin->loadFromJob(job, false);
    ASSERT_TRUE(plugin->createJob(""));
    // Compared as a whole map: the text is gone, and submitType, taken from the form's type, is
    // the sole key.
    EXPECT_EQ(eval(*plugin, "job['package']").toMap(), (QVariantMap{{"submitType", "loadType"}}));
    // A key that no field of the form names is carried over from the loaded job.
    EXPECT_EQ(eval(*plugin, "job['extra']"), QVariant(1));
  }
}

TEST_F(GuiSubmissionJob, SubmitInModifyModeIsRefused) {
  const auto plugin = make(loadSource);
  plugin->setModify(true);
  // In modify mode changes go out through modifyJob; submit stops at an assertion, whose text the
  // helper returns.
  EXPECT_EQ(kilntest::assertionText([&] { plugin->submit(); }),
            "Modify via submit() no longer supported");
}

}  // namespace submission_job_test
