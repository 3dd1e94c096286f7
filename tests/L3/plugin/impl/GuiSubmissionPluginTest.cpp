// Submission plug-ins read from files written here, over the standard "python" folder of the
// build tree (the farm's support stand-ins): the job type a file offers, the pages it builds,
// the tables that map a job back to its plug-in, and the dialog it opens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include "AssertionText.h"
#include "OwnProcess.h"
#include "RecordingLogger.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "plugin/impl/util/PagedArguments.h"
#include "plugin/integration/SubmissionViewWrapper.h"
#include "ui/SubmissionView.h"

namespace submission_plugin_test {

using plugin::impl::SubmissionPlugin;
using PageMap = SubmissionPlugin::PageMap;

// Title of the first standard page. A job type may list a page under the same title, which is why
// some tests look it up in basicPages() and others in allPages().
const QString basics = QStringLiteral("Kiln Basics");

// Plug-in files in a folder of the test's own.
class PluginFiles {
 public:
  // Only joins the names and creates nothing, so it can also name a file that does not exist.
  QString path(const QString& name) const { return _folder.filePath(name); }
  // Gives an empty path when the file can't be opened or is written short. The QFile closes on
  // return, so the bytes are on disk before a plug-in reads the path.
  QString write(const QString& name, const QByteArray& source) {
    const QString path = this->path(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size()) return {};
    return path;
  }
  // A file offering one job type of the support classes with the given keyword attributes.
  QString type(const QString& name, const QByteArray& attributes,
               const QByteArray& more = QByteArray()) {
    // The extra source runs after t is created and before it is registered, so it can add pages or
    // callbacks to t as well as set module globals. The name goes into the Python literals
    // unescaped and must hold no quote.
    return write(name + QStringLiteral(".py"),
                 "t = SubmissionType('" + name.toUtf8() + "', " + attributes + ")\n" + more +
                     "submission_types['" + name.toUtf8() + "'] = t\n");
  }

 private:
  QTemporaryDir _folder;
};

// The names come in the order the pages hold them, not sorted, so the lists compared with this
// result also check order.
QStringList argumentNames(const PageMap& pages, const QString& page) {
  return pages.value(page).keys();
}

// The result shares the plug-in's own argument object, so changing it changes the page. Most
// callers dereference it at once and must therefore name an argument that exists.
std::shared_ptr<plugin::Argument> argument(const PageMap& pages, const QString& page,
                                           const QString& name) {
  return pages.value(page).value(name);
}

// With evalInput Python accepts a single expression, not statements. It is evaluated in the
// plug-in's own context and so sees the globals its file left there.
QVariant eval(const SubmissionPlugin& plugin, const QString& expression) {
  return plugin.pythonContext().evalScript(expression, PythonQtObjectPtr::evalInput);
}

// ---- the job type a file offers -------------------------------------------------------------

TEST(SubmissionPluginFile, OffersTheFirstJobTypeInKeyOrderBesideTheStandardEntry) {
  PluginFiles files;
  // The type zeta is registered first, so getting Alpha shows that the order of the keys decides
  // and not the order in the file.
  const QString path = files.write(
      "two.py",
      "submission_types['zeta'] = SubmissionType('zeta', type='fileZeta', prototype='pz')\n"
      "submission_types['Alpha'] = SubmissionType('Alpha', type='fileAlpha', prototype='pa')\n");
  SubmissionPlugin plugin(path);
  EXPECT_TRUE(plugin.valid());
  EXPECT_EQ(plugin.name(), "Alpha");
  EXPECT_EQ(plugin.text(), "Alpha");
  EXPECT_EQ(plugin.typeName(), "Alpha");
  EXPECT_EQ(plugin.type(), "menu");
  EXPECT_EQ(plugin.context(), "submission");
  EXPECT_FALSE(plugin.fromLoadJob());
  EXPECT_EQ(plugin.submitType(), "fileAlpha");
  // The ignored job type takes no table row.
  EXPECT_EQ(
      SubmissionPlugin::jobTypeFromJobMap({{"package", QVariantMap{{"submitType", "fileAlpha"}}}}),
      "Alpha");
  EXPECT_EQ(
      SubmissionPlugin::jobTypeFromJobMap({{"package", QVariantMap{{"submitType", "fileZeta"}}}}),
      "");
  // The prototype of the ignored type must be missing from the lookup too, not just its submit
  // type.
  EXPECT_EQ(SubmissionPlugin::jobTypeFromJobMap({{"prototype", "pz"}}), "");
}

TEST(SubmissionPluginFile, StandardEntryAloneOrNoFileMakesAnInvalidPlugin) {
  PluginFiles files;
  // The file sets a global but registers no type, which leaves only the entry of the standard
  // folder, and that one does not count as a job type.
  SubmissionPlugin alone(files.write("alone.py", "command_template = 'x'\n"));
  EXPECT_FALSE(alone.valid());
  EXPECT_TRUE(alone.name().isEmpty());
  EXPECT_TRUE(alone.callbacks().isEmpty());
  // The command template is read from the file's globals rather than from a job type, so even an
  // invalid plug-in has it.
  EXPECT_EQ(alone.commandTemplate(), "x");

  // Without a file only the standard folder runs: the defaults stay, the job is to be loaded.
  SubmissionPlugin missing(files.path("nowhere.py"));
  EXPECT_FALSE(missing.valid());
  EXPECT_TRUE(missing.fromLoadJob());
  // These values stay because no job type replaced them. A type that merely lacks the attributes
  // reads as empty instead, as the Bare plug-in in the next test shows.
  EXPECT_EQ(missing.prototype(), "cmdline");
  EXPECT_EQ(missing.category(), "EBZ");
  EXPECT_TRUE(missing.hasCmd());
  // Yet it has the standard pages.
  missing.processPlugin();
  EXPECT_EQ(missing.basicPages().keys(),
            (QStringList{basics, "Delayed Start", "Advanced Job Control"}));
  EXPECT_TRUE(missing.typePages().isEmpty());
}

TEST(SubmissionPluginFile, AttributesTheTypeLacksReadAsEmptyOrFalse) {
  PluginFiles files;
  SubmissionPlugin plugin(files.type("Bare", "type='fileBare'"));
  ASSERT_TRUE(plugin.valid());
  EXPECT_EQ(plugin.prototype(), "");
  EXPECT_EQ(plugin.category(), "");
  EXPECT_FALSE(plugin.hasCmd());
  // A missing group reads as the text "None" while the other missing texts are empty, so a check
  // with isEmpty() would not find it.
  EXPECT_EQ(plugin.group(), "None");
  EXPECT_EQ(plugin.menuOrder(), 0);
  EXPECT_TRUE(plugin.commandTemplate().isEmpty());

  SubmissionPlugin full(
      files.type("Full",
                 "type='fileFull', prototype='pFull', help='h', category='Cat', has_cmd=True, "
                 "menu_order=7, control_changed=True, range_required=True, group='Tools'",
                 "command_template = '%(a)s'\n"));
  EXPECT_EQ(full.prototype(), "pFull");
  EXPECT_EQ(full.help(), "h");
  EXPECT_EQ(full.category(), "Cat");
  EXPECT_TRUE(full.hasCmd());
  EXPECT_EQ(full.menuOrder(), 1);
  EXPECT_TRUE(full.controlChanged());
  EXPECT_TRUE(full.rangeRequired());
  EXPECT_EQ(full.group(), "Tools");
  EXPECT_EQ(full.commandTemplate(), "%(a)s");
}

// A job type may be a plain dictionary: its items are read like attributes.
TEST(SubmissionPluginFile, JobTypeGivenAsDictionaryIsReadByItems) {
  PluginFiles files;
  // The page is built with the title 'Dict' but stored under the key 'P'. The lookup below finds
  // it as "P", so the key names the page and not the title it was given.
  SubmissionPlugin plugin(files.write(
      "dict.py",
      "page = SubmissionPage('Dict')\n"
      "page.add('row', 'value', type='string')\n"
      "submission_types['Dict'] = {'prototype': 'pDict', 'type': 'fileDict', 'has_range': True,\n"
      "    'can_chunk': True, 'group': 'G', 'pages': {'P': page}, 'page_names': lambda: ['P'],\n"
      "    'callbacks': {'install': lambda: 1}}\n"));
  ASSERT_TRUE(plugin.valid());
  EXPECT_EQ(plugin.prototype(), "pDict");
  EXPECT_TRUE(plugin.hasRange());
  EXPECT_TRUE(plugin.canBatch());
  EXPECT_EQ(plugin.group(), "G");
  EXPECT_FALSE(plugin.installer().isNull());
  plugin.processPlugin();
  // Of the two names passed to add(), only the second is the argument's name; 'row' is the field
  // that holds it and does not appear in the map.
  EXPECT_EQ(argumentNames(plugin.typePages(), "P"), QStringList{"value"});
}

TEST(SubmissionPluginFile, CallbacksAreKeptUnderTheirKeysAndPostPreferencesRunsOnce) {
  PluginFiles files;
  // Both hooks append to the global list calls, which the test reads back afterwards. The second
  // also records its parameters, so a call with unexpected arguments would show up.
  SubmissionPlugin plugin(
      files.type("Hooks", "type='fileHooks'",
                 "calls = []\n"
                 "def install():\n    calls.append('install')\n"
                 "def after(*args, **kwargs):\n    calls.append(('after', args, kwargs))\n"
                 "t.callbacks = {'install': install, 'post_preferences': after}\n"));
  ASSERT_TRUE(plugin.valid());
  // The Python key post_preferences is kept as postPreferences. All eight keys are present even
  // though the file sets two, and the others hold null objects, so callers test the value and not
  // the key.
  EXPECT_EQ(plugin.callbacks().keys(),
            (QStringList{"install", "postDialog", "postPreferences", "postSubmit", "preDialog",
                         "preShowValidate", "preSubmit", "preSubmitValidate"}));
  EXPECT_TRUE(plugin.callbacks().value("preDialog").isNull());
  plugin.installer().call();
  // Only the installer has run so far: constructing the plug-in must not trigger post_preferences,
  // which waits for processPlugin().
  EXPECT_EQ(eval(plugin, "calls"), QVariantList{"install"});
  plugin.processPlugin();
  // The comparison is made in Python, so the nested tuple needs no conversion to Qt types. The
  // slice skips 'install', and equality with a list of one entry proves a single call without
  // arguments.
  EXPECT_EQ(eval(plugin, "calls[1:] == [('after', (), {})]"), QVariant(true));

  SubmissionPlugin none(files.type("NoHooks", "type='fileNoHooks'"));
  EXPECT_TRUE(none.installer().isNull());
  // A valid type without callbacks still gets the eight null entries, unlike the invalid plug-in
  // above, whose map is empty.
  EXPECT_EQ(none.callbacks().size(), 8);
}

TEST(SubmissionPluginFile, SourceIsDecodedOnceAndBadBytesReadAsReplacementWithOneWarning) {
  PluginFiles files;
  // The file holds UTF-8, where é is the two bytes C3 A9. Decoding it twice would turn each
  // accented letter into two characters and the label would no longer match.
  SubmissionPlugin plugin(files.type(
      "Texts", "type='fileTexts'",
      QStringLiteral("t.page('Page').add('row', 'label', label='été 日本')\n").toUtf8()));
  plugin.processPlugin();
  EXPECT_EQ(argument(plugin.typePages(), "Page", "label")->label(), QStringLiteral("été 日本"));

  // The recorder starts after the first plug-in is done, so the count below covers the bad file
  // alone.
  const kilntest::RecordingLog log({config::constants::logLevelWarning});
  // The C++ literal is split after \xff because a hex escape takes every hex digit that follows
  // and would swallow the b. The byte FF never occurs in valid UTF-8, so it alone becomes U+FFFD
  // and the rest of the source still runs.
  SubmissionPlugin bad(files.type("Bad", "type='fileBad'",
                                  "t.page('Page').add('row', 'label', label='a\xff"
                                  "b')\n"));
  bad.processPlugin();
  EXPECT_EQ(argument(bad.typePages(), "Page", "label")->label(), QStringLiteral("a\uFFFDb"));
  // Loading and processing together give one line, so the source is not decoded again for the
  // pages.
  ASSERT_EQ(log->lines().size(), 1);
  EXPECT_TRUE(log->messages().first().contains("Bad.py")) << log->messages().first().toStdString();
}

// ---- pages ----------------------------------------------------------------------------------

// The trimmed arguments of the standard page, with what each case keeps of them.
TEST(SubmissionPluginPages, StandardPageIsTrimmedByRangeBatchPaddingAndThreadControl) {
  // The loop below collects the kept names in this order, so the lists in the cases must follow it
  // as well.
  const QStringList trimmable = {
      "Range",         "Range Execution Mode", "Range Execution Size",   "Range Execution Order",
      "Frame Padding", "Threads per instance", "Instances use all cores"};
  // Without a range the four range arguments go and canBatch() is false even where can_batch is
  // True. With a range but no batching, Range and its order stay while mode and size go. For
  // thread control, 'all' keeps both arguments, 'True' only the thread count, and 'false' or an
  // empty text neither.
  const struct {
    const char* attributes;
    QStringList kept;
    bool canBatch;
  } cases[] = {
      {"has_range=False, can_batch=True, can_pad_frames=True, thread_control='all'",
       {"Frame Padding", "Threads per instance", "Instances use all cores"},
       false},
      {"has_range=True, can_chunk=True, thread_control='false'",
       {"Range", "Range Execution Mode", "Range Execution Size", "Range Execution Order"},
       true},
      {"has_range=True", {"Range", "Range Execution Order"}, false},
      {"thread_control=''", {}, false},
      {"thread_control='True'", {"Threads per instance"}, false},
  };
  PluginFiles files;
  int n = 0;
  for (const auto& c : cases) {
    // Numbering the names gives each case its own file and its own type, fileTrim1 to fileTrim5,
    // since a type that is already known takes no row in the tables.
    const QString name = QStringLiteral("Trim%1").arg(++n);
    SubmissionPlugin plugin(
        files.type(name, QByteArray("type='file") + name.toUtf8() + "', " + c.attributes));
    ASSERT_TRUE(plugin.valid()) << c.attributes;
    plugin.processPlugin();
    QStringList kept;
    for (const QString& argumentName : trimmable)
      if (plugin.basicPages().value(basics).contains(argumentName)) kept << argumentName;
    EXPECT_EQ(kept, c.kept) << c.attributes;
    EXPECT_EQ(plugin.canBatch(), c.canBatch) << c.attributes;
    // Shows that the page itself was built. Without this check the case that expects nothing kept
    // would also pass on a missing page.
    EXPECT_TRUE(plugin.basicPages().value(basics).contains("Job Name")) << c.attributes;
  }
}

TEST(SubmissionPluginPages, PagesAndArgumentsFollowTheListedNamesAndTypePagesWinInAllPages) {
  PluginFiles files;
  // Page and Arg offer just the members that this test relies on, in place of the support classes.
  // The last title holds a quote, a bracket and a statement: pasted into Python source it would
  // end the literal and assign boom, which the check of the globals below would reveal.
  SubmissionPlugin plugin(files.type(
      "Pages", "type='filePages'",
      "class Page:\n"
      "    def __init__(self, fields, order):\n"
      "        self.fields = fields\n"
      "        self._order = order\n"
      "    def field_names(self):\n"
      "        return self._order\n"
      "class Arg:\n"
      "    def __init__(self, name):\n"
      "        self.name = name\n"
      "        self.key = 'test/' + name\n"
      "        self.args = {'type': 'string'}\n"
      "t.pages = {'Second': Page({'b': [Arg('b1'), Arg('b2')], 'a': [Arg('a1')]},\n"
      "                          ['a', 'b', 'missing']),\n"
      "           'First': Page({'x': [Arg('x1')]}, ['x']),\n"
      "           'Unlisted': Page({'u': [Arg('u1')]}, ['u']),\n"
      "           'Kiln Basics': Page({'o': [Arg('Own')]}, ['o']),\n"
      "           \"x'); boom = ('\": Page({}, [])}\n"
      "t.page_names = lambda: ['Second', 'First', 'Absent', 'Kiln Basics', \"x'); boom = ('\"]\n"));
  plugin.processPlugin();
  const QString odd = QStringLiteral("x'); boom = ('");
  // The result follows page_names and not the dictionary: 'Unlisted' is dropped, and 'Absent',
  // which has no page object, still gets an empty page.
  EXPECT_EQ(plugin.typePages().keys(), (QStringList{"Second", "First", "Absent", basics, odd}));
  // Field a comes first because field_names() says so, although the dictionary starts with b.
  // Within a field the list order holds, and the name 'missing' has no field and adds nothing.
  EXPECT_EQ(argumentNames(plugin.typePages(), "Second"), (QStringList{"a1", "b1", "b2"}));
  EXPECT_TRUE(plugin.typePages().value("Absent").isEmpty());
  EXPECT_EQ(argument(plugin.typePages(), "Second", "b2")->type(), "string");
  EXPECT_FALSE(eval(plugin, "'boom' in globals()").toBool());

  // The standard pages lead and the type's pages follow. The type's own Kiln Basics takes over the
  // standard page's place instead of appearing a second time.
  EXPECT_EQ(plugin.allPages().keys(), (QStringList{basics, "Delayed Start", "Advanced Job Control",
                                                   "Second", "First", "Absent", odd}));
  EXPECT_EQ(argumentNames(plugin.allPages(), basics), QStringList{"Own"});
  // The replacement happens only in the combined map, so basicPages() still has the standard
  // arguments.
  EXPECT_TRUE(argumentNames(plugin.basicPages(), basics).contains("Job Name"));
}

TEST(SubmissionPluginPages, RepeatedNameKeepsItsFirstPlaceAndTheLaterEntryWithOneWarning) {
  PluginFiles files;
  // This log stays open for both plug-ins, so its line count goes from 1 to 2 and the second check
  // looks at the last message.
  const kilntest::RecordingLog log({config::constants::logLevelWarning});
  SubmissionPlugin arguments(files.type("Repeated", "type='fileRepeated'",
                                        "p = t.page('P')\n"
                                        "p.add('f', 'same', label='first')\n"
                                        "p.add('f', 'other')\n"
                                        "p.add('g', 'same', label='second')\n"));
  arguments.processPlugin();
  // The name is met first in field f and again in g. It keeps the place before 'other' but takes
  // the entry from g, whose label is 'second'.
  EXPECT_EQ(argumentNames(arguments.typePages(), "P"), (QStringList{"same", "other"}));
  EXPECT_EQ(argument(arguments.typePages(), "P", "same")->label(), "second");
  ASSERT_EQ(log->lines().size(), 1);
  EXPECT_TRUE(log->messages().first().contains("'same'"));

  SubmissionPlugin pages(files.type("RepeatedPage", "type='fileRepeatedPage'",
                                    "t.page('P').add('f', 'p1')\n"
                                    "t.page('Q').add('f', 'q1')\n"
                                    "t.page_names = lambda: ['P', 'Q', 'P']\n"));
  pages.processPlugin();
  EXPECT_EQ(pages.typePages().keys(), (QStringList{"P", "Q"}));
  EXPECT_EQ(argumentNames(pages.typePages(), "P"), QStringList{"p1"});
  // The repeated page adds one warning for the page and none for its argument p1, although P is
  // listed twice.
  ASSERT_EQ(log->lines().size(), 2);
  EXPECT_TRUE(log->messages().last().contains("'P'"));
}

TEST(SubmissionPluginPages, OverridesSetDefaultsOfStandardArgumentsOnlyForAJobType) {
  // Two entries fit standard arguments. The other two name an argument and a page that don't
  // exist, and must be passed over without creating anything.
  const QByteArray overrides =
      "overrides = {'Kiln Basics': {'Priority': 50, 'Job Name': 'from override',\n"
      "                             'Not there': 1},\n"
      "             'No such page': {'Priority': 1}}\n";
  PluginFiles files;
  SubmissionPlugin plugin(files.type("Overridden", "type='fileOverridden'", overrides));
  plugin.processPlugin();
  const auto priority = argument(plugin.basicPages(), basics, "Priority");
  EXPECT_EQ(priority->value(), QVariant(50));
  EXPECT_EQ(argument(plugin.basicPages(), basics, "Job Name")->value(), "from override");
  // Setting 7 and resetting leads back to 50, not to the standard 9999, so the override replaced
  // the default and not merely the current value.
  priority->setStringValue("7", true);
  priority->reset();
  EXPECT_EQ(priority->value(), QVariant(50));
  EXPECT_FALSE(plugin.basicPages().value(basics).contains("Not there"));

  // The same overrides in a file without a job type have no effect, and the standard defaults 9999
  // and empty text remain.
  SubmissionPlugin typeless(files.write("typeless.py", overrides));
  ASSERT_FALSE(typeless.valid());
  typeless.processPlugin();
  EXPECT_EQ(argument(typeless.basicPages(), basics, "Priority")->value(), QVariant(9999));
  EXPECT_EQ(argument(typeless.basicPages(), basics, "Job Name")->value(), "");
}

// The standard pages hold what job dictionaries and modifications name, each with its place in
// the job.
TEST(SubmissionPluginPages, StandardPagesHoldTheNamedParametersWithTheirDestinations) {
  // A dot in a destination leads into a nested dictionary: "package.range" is the key range inside
  // package.
  const QList<std::pair<QString, QString>> named = {
      {"Job Name", "name"},
      {"Priority", "priority"},
      {"Instances", "cpus"},
      {"Max Instances", "max_cpus"},
      {"Retries", "retrywork"},
      {"Retry Delay", "retrywork_delay"},
      {"Hosts", "hosts"},
      {"Groups", "groups"},
      {"Omit Hosts", "omithosts"},
      {"Omit Groups", "omitgroups"},
      {"Priority Cluster", "cluster"},
      {"Host Order", "hostorder"},
      {"Requirements", "requirements"},
      {"Reservations", "reservations"},
      {"Restrictions", "restrictions"},
      {"Process Group", "pgrp"},
      {"Instance Timeout", "timeout"},
      {"Agenda (Frame) Timeout", "agenda_timeout"},
      {"Show", "prod_show"},
      {"Sequence", "prod_seq"},
      {"Shot", "prod_shot"},
      {"Department", "prod_dept"},
      {"Client", "prod_client"},
      {"Custom Tag 1", "prod_custom1"},
      {"Custom Tag 5", "prod_custom5"},
      {"Job Pre-flight", "preflights"},
      {"Job Post-flight", "postflights"},
      {"Agenda Pre-flight", "agenda_preflights"},
      {"Agenda Post-flight", "agenda_postflights"},
      {"Account", "account"},
      {"Notes", "notes"},
      {"Environment Variables", "env"},
      {"Range", "package.range"},
      {"Range Execution Mode", "package.range_execution.mode"},
      {"Range Execution Size", "package.range_execution.size"},
      {"Range Execution Order", "package.range_execution.order"},
      {"Frame Padding", "package.padding"},
      {"Threads per instance", "package.threads"},
      {"Instances use all cores", "package.all_cores"}};
  PluginFiles files;
  // Every switch that trims the standard page is on, since otherwise the range, padding and thread
  // arguments in the table would be gone.
  SubmissionPlugin plugin(
      files.type("Everything",
                 "type='fileEverything', has_range=True, can_batch=True, can_pad_frames=True, "
                 "thread_control='all'"));
  plugin.processPlugin();
  // The pages are flattened by argument name, because the table doesn't say which page holds an
  // argument. A name missing from all pages reads as an empty destination and fails with its name
  // printed.
  QMap<QString, QString> destinations;
  for (const auto& [page, arguments] : plugin.basicPages())
    for (const auto& [name, argument] : arguments)
      destinations.insert(name, argument->destination());
  for (const auto& [name, destination] : named)
    EXPECT_EQ(destinations.value(name), destination) << name.toStdString();
  EXPECT_EQ(argumentNames(plugin.basicPages(), "Delayed Start"),
            (QStringList{"Delay", "Start Time"}));
  EXPECT_EQ(argument(plugin.basicPages(), "Delayed Start", "Start Time")->type(), "datetime");
}

// Python's "view" lives with the plug-in and leaves its context before it goes.
TEST(SubmissionPluginPages, ViewOfThePagesLeavesTheContextWithThePlugin) {
  PluginFiles files;
  // Held by pointer so that the test can destroy the plug-in while it still looks at the Python
  // context.
  auto plugin = std::make_unique<SubmissionPlugin>(files.type("Viewed", "type='fileViewed'"));
  EXPECT_EQ(eval(*plugin, "'view' in globals()"), QVariant(false));
  plugin->processPlugin();
  // The cast gives null when the variable is missing or holds another class, which the assertion
  // below catches before the wrapper is used.
  auto* wrapper = qobject_cast<plugin::integration::SubmissionViewWrapper*>(
      plugin->pythonContext().getVariable("view").value<QObject*>());
  ASSERT_TRUE(wrapper);
  EXPECT_EQ(wrapper->submissionPlugin(), plugin.get());
  EXPECT_EQ(wrapper->pages().keys(), plugin->allPages().keys());
  EXPECT_TRUE(wrapper->editable());

  // This copy holds its own reference to the Python context, which therefore outlives the plug-in
  // and can still be queried after the reset.
  const PythonQtObjectPtr context = plugin->pythonContext();
  plugin.reset();
  EXPECT_EQ(context.evalScript("'view' in globals()", PythonQtObjectPtr::evalInput),
            QVariant(false));
}

TEST(SubmissionPluginPages, SamplePluginsLoadValid) {
  // These files come from the source tree through a path fixed at build time, so the tree must
  // still be there when the test runs.
  const QString folder = QStringLiteral(KILN_SOURCE_DIR "/tools/zxpy/submission/");
  const struct {
    const char* file;
    const char* name;
    const char* prototype;
    bool hasRange;
    bool canBatch;
    const char* page;
    const char* argument;
  } cases[] = {
      {"cmdline.py", "Command-line (single)", "cmdline", false, false, "Command", "command"},
      {"cmdrange.py", "Command-line (batch)", "cmdrange", true, true, "Command", "command"},
      {"cmdmulti.py", "Command-line (multi)", "cmdmulti", false, false, "Commands",
       "Commands (one per line)"},
  };
  for (const auto& c : cases) {
    SubmissionPlugin plugin(folder + c.file);
    ASSERT_TRUE(plugin.valid()) << c.file;
    EXPECT_EQ(plugin.name(), c.name);
    EXPECT_EQ(plugin.prototype(), c.prototype);
    // The samples use one text as both prototype and submit type, so the same column serves for
    // both checks.
    EXPECT_EQ(plugin.submitType(), c.prototype);
    EXPECT_EQ(plugin.hasRange(), c.hasRange) << c.file;
    EXPECT_EQ(plugin.canBatch(), c.canBatch) << c.file;
    plugin.processPlugin();
    EXPECT_TRUE(argument(plugin.typePages(), c.page, c.argument)) << c.file;
    EXPECT_EQ(plugin.basicPages().value(basics).contains("Range"), c.hasRange) << c.file;
    EXPECT_EQ(SubmissionPlugin::jobTypeFromJobMap({{"prototype", c.prototype}}), c.name);
  }
}

// ---- tables and helpers ---------------------------------------------------------------------

TEST(SubmissionPluginTables, JobTypeComesFromSimpleTypeThenSubmitTypeThenPrototype) {
  PluginFiles files;
  SubmissionPlugin tabled(files.type("Tabled", "type='tblType', prototype='tblProto'"));
  // Later plug-ins of a known type or prototype, the built-in ones among them, take no row.
  SubmissionPlugin later(files.type("Later", "type='tblType', prototype='tblProto'"));
  // Asks for a type and a prototype that the built-in plug-ins already hold. If it took a row, the
  // cases for "cmdline" and "cmdrange" below would answer BuiltIn.
  SubmissionPlugin builtIn(files.type("BuiltIn", "type='cmdline', prototype='cmdrange'"));
  const auto package = [](const QVariantMap& values) { return QVariant(values); };
  // The simple type is returned as it stands, though no plug-in here is called Own. A submit type
  // that is present but unknown ends the search: "unknown" beside the prototype "cmdline" gives an
  // empty name. Only without a submit type is the prototype looked up.
  const struct {
    QVariantMap job;
    const char* plugin;
  } cases[] = {
      {{{"package", package({{"simpleCmdType", "Own"}, {"submitType", "cmdrange"}})}}, "Own"},
      {{{"package", package({{"submitType", "cmdrange"}})}, {"prototype", "tblProto"}},
       "Command-line (batch)"},
      {{{"package", package({{"submitType", "unknown"}})}, {"prototype", "cmdline"}}, ""},
      {{{"package", package({{"submitType", "tblType"}})}}, "Tabled"},
      {{{"package", package({{"submitType", "cmdline"}})}}, "Command-line (single)"},
      {{{"package", package({})}, {"prototype", "tblProto"}}, "Tabled"},
      {{{"prototype", "cmdrange"}}, "Command-line (batch)"},
      {{{"prototype", "unknown"}}, ""},
      {{}, ""},
  };
  int n = 0;
  for (const auto& c : cases)
    EXPECT_EQ(SubmissionPlugin::jobTypeFromJobMap(c.job), c.plugin) << n++;
}

TEST(SubmissionPluginTables, PagedArgumentTextAndCallbackLookups) {
  PluginFiles files;
  SubmissionPlugin plugin(files.type("Lookups", "type='fileLookups'"));
  plugin.processPlugin();
  EXPECT_EQ(plugin::impl::getStringFromPagedArgumentMap(basics, "Priority", plugin.basicPages()),
            "9999");
  // A wrong name raises an assertion and does not return empty text. The message tells a missing
  // page from a missing argument.
  EXPECT_EQ(kilntest::assertionText([&] {
              plugin::impl::getStringFromPagedArgumentMap("Nope", "Priority", plugin.basicPages());
            }),
            "PagedArgumentMap has no page Nope");
  EXPECT_EQ(kilntest::assertionText([&] {
              plugin::impl::getStringFromPagedArgumentMap(basics, "Nope", plugin.basicPages());
            }),
            "PagedArgumentMap page Kiln Basics has no argument Nope");

  const PythonQtObjectPtr function = plugin.pythonContext()
                                         .evalScript("lambda: 1", PythonQtObjectPtr::evalInput)
                                         .value<PythonQtObjectPtr>();
  // The entry "text" holds a string and not a Python object. Its value "f" is also a key of the
  // map, so the null result below shows that the text is not followed to that callback.
  const QVariantMap callbacks{{"f", QVariant::fromValue(function)}, {"text", "f"}};
  EXPECT_EQ(plugin::impl::getCallback(callbacks, "f"), function);
  EXPECT_TRUE(plugin::impl::getCallback(callbacks, "g").isNull());
  EXPECT_TRUE(plugin::impl::getCallback(callbacks, "text").isNull());
}

// ---- the dialog -----------------------------------------------------------------------------

// Dialogs made through the plug-in's factory, which run modally without blocking.
class RecordingView : public ui::SubmissionView {
 public:
  using SubmissionView::SubmissionView;
  // The real exec() would start a nested event loop and wait for a user. This one counts the call
  // and returns at once.
  int exec() override {
    ++execs;
    // After this the object is gone, so the count is raised before it and no member may be touched
    // after it. It also requires a dialog made with new, as the fixture's factory does.
    if (goneAfterExec) delete this;
    return QDialog::Accepted;
  }
  int execs = 0;
  // As a dialog deleted on close is when its modal run ends.
  bool goneAfterExec = false;
};

// Installs a factory that records each dialog, so the tests can count them, inspect them and
// notice when one is deleted.
class GuiSubmissionPluginDialog : public testing::Test {
 protected:
  void SetUp() override {
    SubmissionPlugin::setViewFactory([this](SubmissionPlugin* plugin, const QString& name,
                                            const QString& typeName, const PageMap& basic,
                                            const PageMap& type, const PythonQtObjectPtr& context,
                                            const SubmissionPlugin::Callbacks& callbacks) {
      auto* view = new RecordingView(plugin, name, typeName, basic, type, context, callbacks);
      // The flag is copied when the dialog is made, so a test must set it before run(). Changing
      // it later affects only dialogs made afterwards.
      view->goneAfterExec = goneAfterExec;
      made.append(view);
      return view;
    });
  }
  // The factory is static and its lambda captures this fixture, so it must be removed before the
  // fixture dies or a later plug-in would call into a dead object.
  void TearDown() override { SubmissionPlugin::setViewFactory(nullptr); }

  // Gives null when no dialog was made and also when the newest one has been deleted.
  RecordingView* last() const { return made.isEmpty() ? nullptr : made.last().data(); }

  PluginFiles files;
  // A QPointer turns null when its dialog is destroyed but its entry remains, so the size counts
  // dialogs ever made and not those still alive.
  QList<QPointer<RecordingView>> made;
  bool goneAfterExec = false;
};

TEST_F(GuiSubmissionPluginDialog, OneDialogIsShownAgainUntilItIsDestroyed) {
  SubmissionPlugin plugin(files.type("Shown", "type='fileShown'"));
  plugin.run(QVariant());
  ASSERT_EQ(made.size(), 1);
  // No test code called processPlugin() here; run() does it before it builds the dialog.
  EXPECT_TRUE(plugin.processed());
  EXPECT_TRUE(last()->isVisible());
  EXPECT_EQ(last()->windowTitle(), "Shown");
  EXPECT_EQ(last()->typePages().keys(), plugin.typePages().keys());
  EXPECT_FALSE(last()->modify());

  last()->hide();
  plugin.run(QVariant());
  EXPECT_EQ(made.size(), 1);
  EXPECT_TRUE(last()->isVisible());
  // Outside modify mode the dialog is only shown, both the first time and again, and exec() is
  // never called.
  EXPECT_EQ(last()->execs, 0);

  // Deleting the dialog from outside must clear the plug-in's own pointer, or the next run() would
  // show a dead dialog instead of making a new one.
  delete last();
  EXPECT_EQ(plugin.view(), nullptr);
  plugin.run(QVariant());
  ASSERT_EQ(made.size(), 2);
  EXPECT_EQ(plugin.view(), last());
}

TEST_F(GuiSubmissionPluginDialog, ModifyModeRunsModallyOverTheStandardPagesOnly) {
  SubmissionPlugin plugin(files.type("Modified", "type='fileModified'",
                                     "t.page('Own').add('row', 'own', type='string')\n"));
  // Must precede run(), which builds the dialog according to this mode.
  plugin.setModify(true);
  plugin.run(QVariant());
  ASSERT_EQ(made.size(), 1);
  EXPECT_EQ(last()->execs, 1);
  EXPECT_TRUE(last()->modify());
  EXPECT_TRUE(last()->typePages().isEmpty());
  EXPECT_EQ(last()->basicPages().keys(), plugin.basicPages().keys());
  // The type's pages are still built in the plug-in; they are just not handed to the dialog, and
  // their arguments stay out of modify mode.
  EXPECT_FALSE(plugin.typePages().isEmpty());
  for (const auto& [page, arguments] : plugin.basicPages())
    for (const auto& [name, argument] : arguments)
      EXPECT_TRUE(argument->isInModifyMode()) << name.toStdString();
  EXPECT_FALSE(argument(plugin.typePages(), "Own", "own")->isInModifyMode());
}

TEST_F(GuiSubmissionPluginDialog, DialogGoneAfterItsModalRunIsForgotten) {
  SubmissionPlugin plugin(files.type("Gone", "type='fileGone'"));
  plugin.setModify(true);
  // Has to be set before run(), because the factory copies it into the dialog it makes.
  goneAfterExec = true;
  plugin.run(QVariant());
  ASSERT_EQ(made.size(), 1);
  EXPECT_TRUE(made.first().isNull());
  EXPECT_EQ(plugin.view(), nullptr);
  // The second dialog must survive its run, since its count is read afterwards.
  goneAfterExec = false;
  plugin.run(QVariant());
  ASSERT_EQ(made.size(), 2);
  EXPECT_EQ(made.last()->execs, 1);
}

TEST_F(GuiSubmissionPluginDialog, PluginDeletesItsOpenDialog) {
  auto plugin = std::make_unique<SubmissionPlugin>(files.type("Owner", "type='fileOwner'"));
  plugin->run(QVariant());
  ASSERT_TRUE(last());
  // The dialog is still open here, and the QPointer shows that it was destroyed together with its
  // plug-in.
  plugin.reset();
  EXPECT_TRUE(made.last().isNull());
}

// From the command line, the application ends with the last submission dialog.
TEST(GuiSubmissionPluginCommandLine, ClosingTheLastSubmissionDialogQuits) {
  // The test changes application-wide settings and ends the event loop, so it gets a process of
  // its own and can't disturb the other tests.
  kilntest::inOwnProcess([] {
    // Turns off Qt's own rule for the last window, so that the loop can only end through the
    // submission dialogs or the timer below.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    config::InternalConfigManager::setArguments({"kilnui", "-j", "First"});
    ASSERT_TRUE(config::InternalConfigManager::runSubmitFromCommandLine());
    PluginFiles files;
    SubmissionPlugin first(files.type("First", "type='fileFirst'"));
    SubmissionPlugin second(files.type("Second", "type='fileSecond'"));
    first.run(QVariant());
    second.run(QVariant());
    ASSERT_TRUE(first.view() && second.view());
    bool secondClosed = false;
    // The timers fire once the loop runs. The second dialog is closed in a later turn, so if
    // closing the first one already quit, the loop would end with secondClosed still false.
    QTimer::singleShot(0, [&] {
      first.view()->done(QDialog::Rejected);
      QTimer::singleShot(0, [&] {
        secondClosed = true;
        second.view()->done(QDialog::Accepted);
      });
    });
    // Only a safety net: the loop normally ends with the second dialog.
    QTimer::singleShot(60000, [] { QCoreApplication::exit(2); });
    // Exit code 0 is the normal end, while the safety timer would give 2 and fail here.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(secondClosed);
  });
}

}  // namespace submission_plugin_test
