/*
 * Drives the embedded Python interpreter from C++: how contexts are prepared and kept apart, how
 * values change type on the way in and out, how errors are reported and how plug-in files are
 * loaded. Most tests create a context, run a snippet or set a variable in it, then read the result
 * back with getVariable or eval. The interpreter, the main context and the error flag on
 * PythonQt::self() belong to the whole process, so what a test leaves there is met by later ones.
 * Python's own messages are caught by PythonOutput, the application's by RecordingLog. The final
 * test compares plain path lists and needs no interpreter.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>

#include "PythonOutput.h"
#include "RecordingLogger.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "util/Paths.h"
#include "util/PythonContext.h"
#include "util/python/EbzModule.h"
#include "util/python/PythonQt.h"

namespace {

using kilntest::PythonOutput;

// evalInput treats the text as one expression and returns its value. Assignments and other
// statements have to go through evalScript's default mode, as the tests do.
QVariant eval(const PythonQtObjectPtr& context, const QString& expression) {
  return context.evalScript(expression, PythonQtObjectPtr::evalInput);
}

// Creates missing parent folders first, so tests can name nested files directly. The QFile closes
// on return, which flushes the bytes before Python reads them. A failed ASSERT here leaves this
// helper but not the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// None stands at the top level, in a dict and in a list, because each place shows it differently
// to C++.
const char* const valuesScript =
    "d = {'text': 'x', 'number': 3, 'real': 2.5, 'flag': True, 'none': None,\n"
    "     'list': [1, 'two', [3]], 'inner': {'k': 'v'}}\n"
    "l = ['a', 7, None, (1, 2)]\n"
    "n = None\n";

// Shared by the main and the fresh context, which must convert alike. The type is checked beside
// the value, since QVariant converts freely: toInt() would also give 3 for the text "3".
void expectValuesReadBack(const PythonQtObjectPtr& context) {
  context.evalScript(QString::fromLatin1(valuesScript));
  ASSERT_FALSE(PythonQt::self()->hadError());
  const QVariant dict = context.getVariable(QStringLiteral("d"));
  ASSERT_EQ(dict.userType(), QMetaType::QVariantMap);
  const QVariantMap map = dict.toMap();
  EXPECT_EQ(map.value("text"), QVariant(QStringLiteral("x")));
  EXPECT_EQ(map.value("number").userType(), QMetaType::Int);
  EXPECT_EQ(map.value("number").toInt(), 3);
  EXPECT_EQ(map.value("real").userType(), QMetaType::Double);
  EXPECT_EQ(map.value("flag").userType(), QMetaType::Bool);
  // A None inside a dict keeps its key and holds an invalid QVariant, so contains() is needed to
  // tell it from a key that is absent.
  EXPECT_TRUE(map.contains("none"));
  EXPECT_FALSE(map.value("none").isValid());
  EXPECT_EQ(map.value("list").toList(), (QVariantList{1, QStringLiteral("two"), QVariantList{3}}));
  EXPECT_EQ(map.value("inner").toMap(), (QVariantMap{{"k", QStringLiteral("v")}}));
  const QVariant list = context.getVariable(QStringLiteral("l"));
  ASSERT_EQ(list.userType(), QMetaType::QVariantList);
  // The tuple (1, 2) arrives as a list like any other, and None keeps its place as an invalid
  // QVariant, so later items do not move up.
  EXPECT_EQ(list.toList(), (QVariantList{QStringLiteral("a"), 7, QVariant(), QVariantList{1, 2}}));
  // An invalid QVariant is also what a name that does not exist gives, as the next test shows, so
  // Python itself is asked whether n is there.
  EXPECT_FALSE(context.getVariable(QStringLiteral("n")).isValid());
  EXPECT_TRUE(eval(context, QStringLiteral("'n' in globals()")).toBool());
}

TEST(PythonContext, MainContextReadsBackDictListAndNone) {
  expectValuesReadBack(util::getMainKilnPythonContext());
}

TEST(PythonContext, FreshContextReadsBackDictListAndNone) {
  expectValuesReadBack(util::createNewKilnPythonContext());
}

// Names are checked in both directions between the two fresh contexts, and against the main one,
// so a shared globals dictionary would show up whichever context wrote to it.
TEST(PythonContext, ContextsKeepTheirGlobalsApart) {
  const PythonQtObjectPtr main = util::getMainKilnPythonContext();
  const PythonQtObjectPtr first = util::createNewKilnPythonContext();
  const PythonQtObjectPtr second = util::createNewKilnPythonContext();
  ASSERT_FALSE(first == second);
  first.evalScript(QStringLiteral("only_first = 1"));
  second.evalScript(QStringLiteral("only_second = 2"));
  EXPECT_EQ(first.getVariable(QStringLiteral("only_first")), QVariant(1));
  EXPECT_FALSE(second.getVariable(QStringLiteral("only_first")).isValid());
  EXPECT_FALSE(main.getVariable(QStringLiteral("only_first")).isValid());
  EXPECT_FALSE(first.getVariable(QStringLiteral("only_second")).isValid());
  // Each is prepared: its own namespace object.
  EXPECT_TRUE(
      eval(first, QStringLiteral("kilnui is not None and kilnui.plugins is not None")).toBool());
  // With one shared kilnui, whatever a script hangs on it in one context would appear in the
  // other.
  EXPECT_FALSE(eval(first, QStringLiteral("kilnui")) == eval(second, QStringLiteral("kilnui")));
}

// The marker sits on an object that preparation creates. If the second call prepared the context
// again, a new kilnui.plugins would replace the old one and the marker would be gone.
TEST(PythonContext, MainContextIsPreparedOnce) {
  const PythonQtObjectPtr main = util::getMainKilnPythonContext();
  main.evalScript(QStringLiteral("kilnui.plugins.marker = 'kept'"));
  const PythonQtObjectPtr again = util::getMainKilnPythonContext();
  EXPECT_TRUE(main == again);
  EXPECT_EQ(eval(again, QStringLiteral("kilnui.plugins.marker")), QVariant(QStringLiteral("kept")));
}

TEST(PythonContext, PreparationImportsTheNamesAndKeepsEachPathOnce) {
  const PythonQtObjectPtr context = util::createNewKilnPythonContext();
  for (const char* name : {"sys", "os", "collections", "string", "zxUtils", "pprint", "PythonQt",
                           "zx", "KilnJob", "KilnWorker", "kilnui"})
    EXPECT_TRUE(
        eval(context, QStringLiteral("'%1' in globals()").arg(QLatin1String(name))).toBool())
        << name;
  EXPECT_TRUE(eval(context, QStringLiteral("all(hasattr(kilnui, n) for n in "
                                           "('menus', 'plugins', 'global_parameters'))"))
                  .toBool());
  // sys.path belongs to the interpreter and not to a context, so contexts made by earlier tests
  // may already have added these folders; another preparation must not add them twice. Without sys
  // the list stays empty and the counts below fail with 0 instead of 1.
  const QStringList path = context.getVariable(QStringLiteral("sys")).isValid()
                               ? eval(context, QStringLiteral("sys.path")).toStringList()
                               : QStringList();
  const QString plugins = util::pluginsDirectory();
  for (const QString& folder :
       {util::resourcesDirectory(), plugins, plugins + "/submission", plugins + "/python",
        plugins + "/support", plugins + "/appui", QStringLiteral(KILN_ZXPY_DIR)})
    EXPECT_EQ(path.count(folder), 1) << folder.toStdString();
  // A set drops duplicates, so equal sizes mean that no entry at all is repeated, including those
  // the loop above does not name.
  EXPECT_EQ(QSet<QString>(path.begin(), path.end()).size(), path.size());
  // Python searches sys.path from the front, so a module in the resources folder wins over one of
  // the same name in the plug-ins folder.
  EXPECT_LT(path.indexOf(util::resourcesDirectory()), path.indexOf(plugins));
}

TEST(PythonContext, RaisingSnippetPrintsItsTracebackAndTheNextOneRuns) {
  const PythonQtObjectPtr context = util::createNewKilnPythonContext();
  PythonOutput output;
  // The error is raised inside a function so that the traceback has a frame to name, and its text
  // has a non-ASCII letter to show that the message survives the way to C++.
  context.evalScript(QStringLiteral("def fail():\n    raise ValueError('boom ü')\nfail()"));
  EXPECT_TRUE(PythonQt::self()->hadError());
  EXPECT_TRUE(output.err.startsWith(QStringLiteral("Traceback (most recent call last):")))
      << output.err.toStdString();
  EXPECT_TRUE(output.err.contains(QStringLiteral("in fail")));
  EXPECT_TRUE(output.err.contains(QStringLiteral("ValueError: boom ü")));
  context.evalScript(QStringLiteral("after = 1\nprint('still', 'here')"));
  // A run that succeeds has to reset the flag left by the failed one, or a caller checking
  // hadError() would blame the wrong script.
  EXPECT_FALSE(PythonQt::self()->hadError());
  EXPECT_EQ(context.getVariable(QStringLiteral("after")), QVariant(1));
  EXPECT_EQ(output.out, QStringLiteral("still here\n"));
}

TEST(PythonContext, SyntaxErrorNamesTheFileAndLine) {
  const PythonQtObjectPtr context = util::createNewKilnPythonContext();
  PythonOutput output;
  // The second line lacks its colon. The file name is just a label for messages, no such file is
  // read; fileInput is spelled out because the name comes after it in the argument list.
  context.evalScript(QStringLiteral("x = 1\nif x\n"), PythonQtObjectPtr::fileInput,
                     QStringLiteral("plugin.py"));
  EXPECT_TRUE(PythonQt::self()->hadError());
  EXPECT_TRUE(output.err.contains(QStringLiteral("File \"plugin.py\", line 2")))
      << output.err.toStdString();
  EXPECT_TRUE(output.err.contains(QStringLiteral("SyntaxError")));
}

TEST(PythonContext, VariablesSetFromCppArriveAsPythonTypes) {
  const PythonQtObjectPtr context = util::createNewKilnPythonContext();
  struct Case {
    QVariant value;
    const char* pythonType;
  };
  // The less obvious rows: 1 << 40 is 1099511627776, too large for 32 bits; the byte array has an
  // explicit length because its first byte is zero, and its 0xff is not valid UTF-8, so it cannot
  // pass as text; dates and sizes stay Qt objects instead of becoming Python's own types.
  const QList<Case> cases = {
      {QStringLiteral("tëxt"), "str"},
      {42, "int"},
      {qlonglong(1) << 40, "int"},
      {2.5, "float"},
      {true, "bool"},
      {QVariant(), "NoneType"},
      {QStringList{"a", "b"}, "list"},
      {QVariantList{1, QStringLiteral("b")}, "list"},
      {QVariantMap{{"k", 1}}, "dict"},
      {QByteArray("\x00\xff", 2), "bytes"},
      {QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), "QDateTime"},
      {QSize(3, 4), "QSize"},
  };
  for (const Case& item : cases) {
    context.addVariable(QStringLiteral("v"), item.value);
    EXPECT_EQ(eval(context, QStringLiteral("type(v).__name__")).toString(),
              QLatin1String(item.pythonType))
        << item.pythonType;
    const QVariant back = context.getVariable(QStringLiteral("v"));
    // A string list becomes a plain Python list, and lists come back as QVariantList, so the two
    // are compared as string lists. The other rows must return equal to what was sent.
    if (item.value.userType() == QMetaType::QStringList)
      EXPECT_EQ(back.toStringList(), item.value.toStringList());
    else
      EXPECT_EQ(back, item.value) << item.pythonType;
  }
  // Removing takes the name out of the globals; setting it to None would leave it there.
  context.removeVariable(QStringLiteral("v"));
  EXPECT_FALSE(eval(context, QStringLiteral("'v' in globals()")).toBool());
}

TEST(PythonContext, CallsTakePositionalAndKeywordArguments) {
  const PythonQtObjectPtr context = util::createNewKilnPythonContext();
  // The star makes c keyword-only, so it can be filled only from the keyword map, while b shows
  // that a default applies when the argument is left out.
  context.evalScript(
      QStringLiteral("def f(a, b=0, *, c='none'):\n    return [a, b, c]\n"
                     "class Holder:\n    def twice(self, x):\n        return x * 2\n"
                     "holder = Holder()"));
  EXPECT_EQ(context.call(QStringLiteral("f"), {1}), (QVariantList{1, 0, QStringLiteral("none")}));
  EXPECT_EQ(context.call(QStringLiteral("f"), {1, 2}, {{"c", QStringLiteral("z")}}),
            (QVariantList{1, 2, QStringLiteral("z")}));
  // A dotted name is followed from the global holder to its bound method, so self is supplied by
  // Python and just x is passed.
  EXPECT_EQ(context.call(QStringLiteral("holder.twice"), {QStringLiteral("ab")}),
            QVariant(QStringLiteral("abab")));
  // The QVariant around the list makes it one argument instead of the argument list itself. len is
  // not defined by the script, so the lookup also has to reach Python's builtins.
  EXPECT_EQ(context.call(QStringLiteral("len"), {QVariant(QVariantList{1, 2, 3})}), QVariant(3));
  PythonOutput output;
  // Python refuses this call, as f has no parameter d and a is missing. A failed call returns an
  // invalid QVariant, the same as a function returning None, so hadError() is what tells them
  // apart.
  EXPECT_FALSE(context.call(QStringLiteral("f"), {}, {{"d", 1}}).isValid());
  EXPECT_TRUE(PythonQt::self()->hadError());
  EXPECT_TRUE(output.err.contains(QStringLiteral("TypeError")));
  // A name that cannot be found is reported in Python's own wording instead of failing silently.
  // The output object still holds the TypeError text, hence contains().
  EXPECT_FALSE(context.call(QStringLiteral("missing")).isValid());
  EXPECT_TRUE(output.err.contains(QStringLiteral("NameError: name 'missing' is not defined")));
}

TEST(PythonContext, QtObjectsAndRecordsCrossBothWays) {
  const PythonQtObjectPtr context = util::createNewKilnPythonContext();
  QObject object;
  object.setObjectName(QStringLiteral("held by C++"));
  context.addVariable(QStringLiteral("o"), QVariant::fromValue(&object));
  EXPECT_EQ(eval(context, QStringLiteral("o.objectName()")),
            QVariant(QStringLiteral("held by C++")));
  // The very same pointer comes back: a QObject cannot be copied, so Python works on the C++
  // object itself.
  EXPECT_EQ(context.getVariable(QStringLiteral("o")).value<QObject*>(), &object);
  // The object is declared after the context and so is destroyed before it; the variable goes
  // first so that the context does not keep a name for it.
  context.removeVariable(QStringLiteral("o"));

  type::KilnJob job;
  job.id = 17;
  job.name = QStringLiteral("render ü");
  // Entered with processors first, yet expected below as one text with memory first: the pairs are
  // ordered by key.
  job.reservations = {{"host.processors", "2"}, {"host.memory", "4"}};
  // 30 January plus two days is 1 February, so the month 2 expected below shows that addDays works
  // on a real Qt date within Python.
  job.timeComplete = QDateTime(QDate(2026, 1, 30), QTime(12, 0));
  context.addVariable(QStringLiteral("job"), QVariant::fromValue(job));
  EXPECT_EQ(eval(context, QStringLiteral("[job.id(), job.name(), job.reservations()]")),
            (QVariantList{17, QStringLiteral("render ü"),
                          QStringLiteral("host.memory=4,host.processors=2")}));
  // Dates arrive as Qt's dates, not as None.
  EXPECT_EQ(eval(context, QStringLiteral("job.timeComplete().addDays(2).date().month()")),
            QVariant(2));
  // A time that was not set reads as None, which is an invalid QVariant here.
  EXPECT_EQ(eval(context, QStringLiteral("job.timeStart()")), QVariant());
  EXPECT_EQ(context.getVariable(QStringLiteral("job")).value<type::KilnJob>().name, job.name);

  type::KilnWorker worker;
  worker.name = QStringLiteral("w01");
  worker.properties = {{"os", "linux"}};
  context.addVariable(QStringLiteral("worker"), QVariant::fromValue(worker));
  // Unlike a job's reservations, which are joined into one text, a worker's properties arrive as a
  // dict.
  EXPECT_EQ(eval(context, QStringLiteral("[worker.name(), worker.properties()]")),
            (QVariantList{QStringLiteral("w01"), QVariantMap{{"os", QStringLiteral("linux")}}}));
}

// An instance of a script's own class has no Qt counterpart, so it is carried as a
// PythonQtObjectPtr. Handing that back gives Python the identical object, which "is" checks; a
// copy would fail it.
TEST(PythonContext, OtherPythonObjectsStayPythonObjects) {
  const PythonQtObjectPtr context = util::createNewKilnPythonContext();
  context.evalScript(
      QStringLiteral("class Thing:\n    def __init__(self):\n        self.n = 5\n"
                     "thing = Thing()"));
  const QVariant thing = context.getVariable(QStringLiteral("thing"));
  ASSERT_TRUE(thing.canConvert<PythonQtObjectPtr>());
  const PythonQtObjectPtr held = thing.value<PythonQtObjectPtr>();
  EXPECT_EQ(held.getVariable(QStringLiteral("n")), QVariant(5));
  context.addVariable(QStringLiteral("again"), thing);
  EXPECT_TRUE(eval(context, QStringLiteral("again is thing")).toBool());
}

TEST(PythonContext, ClassesAddedAfterStartAreSeenUnderEbz) {
  util::createNewKilnPythonContext();  // the interpreter runs and PythonQt.ebz is imported
  // The function is added when the interpreter already runs and the module has been imported, so
  // it has to reach the live module. It is expected both as a global of a context made afterwards
  // and under PythonQt.ebz.
  util::python::addEbzClasses([](py::module_& module) {
    module.def("kilnAnswer", [](const QString& text) { return text + QStringLiteral(" 42"); });
  });
  const PythonQtObjectPtr context = util::createNewKilnPythonContext();
  EXPECT_EQ(eval(context, QStringLiteral("kilnAnswer('ü')")), QVariant(QStringLiteral("ü 42")));
  EXPECT_EQ(eval(context, QStringLiteral("PythonQt.ebz.kilnAnswer('x')")),
            QVariant(QStringLiteral("x 42")));
}

// The plug-ins folder of a temporary resources folder while alive.
class ScopedResources {
 public:
  ScopedResources()
      : _saved(config::InternalConfigManager::config(
            config::constants::configInternalKilnResourcesPath)) {
    // The interpreter takes the folder of its own package from the resources as it starts:
    // started first, it finds the application's whichever test of the process starts it.
    PythonQt::init();
    config::InternalConfigManager::setConfig(config::constants::configInternalKilnResourcesPath,
                                             dir.path());
  }
  // This body runs before the member dir is destroyed, so the setting is put back while the
  // temporary folder still exists.
  ~ScopedResources() {
    config::InternalConfigManager::setConfig(config::constants::configInternalKilnResourcesPath,
                                             _saved);
  }
  QString plugins() const { return dir.path() + QStringLiteral("/plugins"); }
  QTemporaryDir dir;

 private:
  QString _saved;
};

TEST(PythonContext, LoadsPythonFilesInPathOrderAndCarriesOn) {
  ScopedResources resources;
  const QString folder = resources.plugins() + QStringLiteral("/python");
  writeFile(folder + "/b.py", "order.append('b')\n");
  writeFile(folder + "/a/z.py", "order.append('a/z')\n");
  writeFile(folder + "/a/raises.py", "order.append('raises')\nraise RuntimeError('x')\n");
  writeFile(folder + "/C.py", "order.append('C')\n");
  writeFile(folder + "/upper.PY", "order.append('upper')\n");
  writeFile(folder + "/text.py", "order.append('grüße ✓')\n");
  // The link points to nothing, so its name is found in the folder but the file cannot be opened.
  QFile::link(folder + "/nowhere", folder + "/dangling.py");
  const PythonQtObjectPtr context = util::createNewKilnPythonContext();
  // The files append to this list, which works because they run in the globals of the context
  // passed in; without it each would end in a NameError.
  context.evalScript(QStringLiteral("order = []"));
  kilntest::RecordingLog log({config::constants::logLevelError});
  PythonOutput output;
  util::loadPythonFilesFromStandardDirectory(context, QStringLiteral("python"));
  EXPECT_EQ(context.getVariable(QStringLiteral("order")).toStringList(),
            (QStringList{"C", "raises", "a/z", "b", "grüße ✓"}));
  EXPECT_TRUE(output.err.contains(QStringLiteral("RuntimeError: x")));
  EXPECT_TRUE(output.err.contains(folder + "/a/raises.py"));
  // Just the unreadable link is logged. The exception of raises.py goes to Python's standard error
  // with its file name and is not logged as well.
  ASSERT_EQ(log->lines().size(), 1);
  EXPECT_EQ(log->lines()[0].message, QStringLiteral("Failed to load: %1/dangling.py").arg(folder));
  EXPECT_EQ(log->lines()[0].file, QStringLiteral("../src/L1/util/python"));

  // A missing folder: nothing runs and nothing is logged.
  util::loadPythonFilesFromStandardDirectory(context, QStringLiteral("absent"));
  EXPECT_EQ(log->lines().size(), 1);
}

// The two files differ in the mode of their folder: 0775 lets the group write and is accepted,
// 0777 lets everybody write, so the file in it is skipped with a warning and does not run.
TEST(PythonContext, SkipsPythonFilesOthersCouldChange) {
  ScopedResources resources;
  // A fixed mode on the top folder keeps it from deciding the outcome.
  ASSERT_EQ(::chmod(QFile::encodeName(resources.dir.path()).constData(), 0755), 0);
  const QString folder = resources.plugins() + QStringLiteral("/python");
  writeFile(folder + "/team/ok.py", "order.append('team')\n");
  writeFile(folder + "/open/bad.py", "order.append('open')\n");
  ASSERT_EQ(::chmod(QFile::encodeName(folder + "/team").constData(), 0775), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(folder + "/open").constData(), 0777), 0);
  const PythonQtObjectPtr context = util::createNewKilnPythonContext();
  context.evalScript(QStringLiteral("order = []"));
  kilntest::RecordingLog log({config::constants::logLevelWarning});
  util::loadPythonFilesFromStandardDirectory(context, QStringLiteral("python"));
  EXPECT_EQ(context.getVariable(QStringLiteral("order")).toStringList(), QStringList{"team"});
  ASSERT_EQ(log->lines().size(), 1);
  EXPECT_TRUE(log->lines()[0].message.startsWith(
      QStringLiteral("Python file %1/open/bad.py skipped: ").arg(folder)));
}

// Each result is the end of the path at the same position, as long as needed to tell the first
// path from the others. For /s/a/x/r and /s/b/x/r, r and x agree and a differs from b, so three
// parts are kept. Later paths may still look alike, as y/r twice does. Identical paths give empty
// texts, and a first path of one part, r, cannot grow any further.
TEST(UniqueDirectories, GivesTheTailsThatTellTheFirstPathApart) {
  struct Case {
    QList<QString> paths, expected;
  };
  const QList<Case> cases = {
      {{}, {}},
      {{"/shows/a/renders"}, {"renders"}},
      {{"/a/x", "/a/x"}, {"", ""}},
      {{"/a/x/render", "/b/y/render"}, {"x/render", "y/render"}},
      {{"/s/a/x/r", "/s/b/x/r"}, {"a/x/r", "b/x/r"}},
      {{"/a/x/r", "/b/y/r", "/c/y/r"}, {"x/r", "y/r", "y/r"}},
      {{"/a/r", "/b/c/d/r"}, {"a/r", "d/r"}},
      {{"r", "/x/r"}, {"r", "r"}},
  };
  for (const Case& item : cases)
    EXPECT_EQ(util::uniqueDirectories(item.paths), item.expected)
        << item.paths.join(' ').toStdString();
}

}  // namespace
