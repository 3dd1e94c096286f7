/*
 * Puts C++ job and worker records into a Python context as variables, evaluates short expressions
 * there and compares what comes back, as QVariants, with the expected values. The fixture makes a
 * new context for each test, so a test may replace or add variables without touching the next. The
 * sample job feeds several of the tests, and a change to it moves expected values in more than one
 * table. Beyond single methods, the tests cover copying, the order of children, refused
 * assignment, the method names offered and the order of the classes in the package.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "PythonOutput.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "util/PythonContext.h"
#include "util/python/PythonQt.h"

// The records as Python code sees them under PythonQt.ebz: each method a field or a conversion
// of one, lists and maps copied at each call.
namespace {

using kilntest::PythonOutput;

// Eval input takes a single expression and gives its value. Statements such as assignments don't
// parse in this mode, so the tests pass those straight to evalScript without it.
QVariant evalRecords(const PythonQtObjectPtr& context, const QString& expression) {
  return context.evalScript(expression, PythonQtObjectPtr::evalInput);
}

// The items differ only in id and name, so those two tell a test which item it got. The start time
// is in UTC, which keeps the comparison free of the machine's time zone.
type::KilnWork agendaItem(int id, const QString& name) {
  type::KilnWork item;
  item.id = id;
  item.name = name;
  item.status = QStringLiteral("complete");
  item.timeStart = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
  return item;
}

// The child list stays empty here; callers that need children fill packages themselves.
type::KilnPackage packageEntry(const QString& name, const QString& value) {
  type::KilnPackage entry;
  entry.name = name;
  entry.value = value;
  return entry;
}

// A job with a little of everything: reservations, an agenda, instances, callbacks, packages
// (two of one name), tallies and each kind of time.
type::KilnJob sampleJob() {
  type::KilnJob job;
  job.id = 42;
  job.name = QStringLiteral("comp ü");
  job.groups = QStringList{QStringLiteral("render"), QStringLiteral("gpu")};
  // Written with host.processors first, while reservations() is expected to give
  // "a=b,host.processors=2": the text comes in key order, not in the order of this list.
  job.reservations = {{QStringLiteral("host.processors"), QStringLiteral("2")},
                      {QStringLiteral("a"), QStringLiteral("b")}};
  job.agenda = {agendaItem(1, QStringLiteral("1")), agendaItem(2, QStringLiteral("2")),
                agendaItem(3, QStringLiteral("3"))};
  type::KilnSubJob instance;
  instance.id = 7;
  instance.host = QStringLiteral("node1");
  job.subJobs = {instance};
  type::KilnCallback callback;
  callback.id = 3;
  callback.language = QStringLiteral("python");
  job.callbacks = {callback};
  // Python sees the job's packages as a dict by name, so of the two entries named cmd the later
  // one wins: its value is "later" and its child list is empty. The child given to this first
  // entry therefore never shows through job.packages()['cmd'].
  type::KilnPackage first = packageEntry(QStringLiteral("cmd"), QStringLiteral("first"));
  first.packages = {packageEntry(QStringLiteral("child"), QStringLiteral("c"))};
  job.packages = {first, packageEntry(QStringLiteral("range"), QStringLiteral("1-3")),
                  packageEntry(QStringLiteral("cmd"), QStringLiteral("later"))};
  // Only this tally is filled. cpusTally keeps its default, so a total of 0 there and 3 here shows
  // that the two aren't mixed up.
  job.todoTally.running = 2;
  job.todoTally.total = 3;
  // A time can be a text, a date with time, or unset. timeStart and timeComplete take the first
  // two, and eta is left alone for the third, which Python code must get as an empty value.
  job.timeStart = QStringLiteral("--");
  job.timeComplete = QDateTime(QDate(2026, 3, 2), QTime(8, 30), Qt::UTC);
  return job;
}

class PythonRecordClasses : public testing::Test {
 protected:
  void SetUp() override {
    context = util::createNewKilnPythonContext();
    context.addVariable(QStringLiteral("job"), QVariant::fromValue(sampleJob()));
    type::KilnWorker worker;
    worker.name = QStringLiteral("node1");
    // One text with a comma, unlike the list of groups in the job: worker.groups() must hand it
    // back unsplit.
    worker.groups = QStringLiteral("render,gpu");
    // Two default sub-jobs are enough, as only their number is checked.
    worker.subJobs = {type::KilnSubJob(), type::KilnSubJob()};
    context.addVariable(QStringLiteral("worker"), QVariant::fromValue(worker));
  }

  PythonQtObjectPtr context;
};

// Each row pairs an expression with the variant it must give. The three packages give just two
// names, cmd and range, because equal names fall together, and the list from agenda() holds
// KilnWork objects rather than plain maps.
TEST_F(PythonRecordClasses, MethodsGiveTheFieldsAndTheirConversions) {
  struct Case {
    const char* expression;
    QVariant expected;
  } cases[] = {
      {"job.reservations()", QStringLiteral("a=b,host.processors=2")},
      {"KilnJob().reservations()", QString()},
      {"job.groups()", QVariantList{QStringLiteral("render"), QStringLiteral("gpu")}},
      {"worker.groups()", QStringLiteral("render,gpu")},
      {"worker.resources()", QVariantMap()},
      {"[w.id() for w in job.agenda()]", QVariantList{1, 2, 3}},
      {"[type(w).__name__ for w in job.agenda()]",
       QVariantList{QStringLiteral("KilnWork"), QStringLiteral("KilnWork"),
                    QStringLiteral("KilnWork")}},
      {"job.agenda()[1].status()", QStringLiteral("complete")},
      {"job.agenda()[0].timeStart()", QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC)},
      {"[s.host() for s in job.subJobs()]", QVariantList{QStringLiteral("node1")}},
      {"len(worker.subJobs())", 2},
      {"job.callbacks()[0].languageString()", QStringLiteral("python")},
      {"sorted(job.packages())", QVariantList{QStringLiteral("cmd"), QStringLiteral("range")}},
      {"job.packages()['cmd'].value()", QStringLiteral("later")},
      {"job.todoTally().running()", 2},
      {"job.todoTally().total()", 3},
      {"job.cpusTally().total()", 0},
      {"job.timeStart()", QStringLiteral("--")},
      {"job.timeComplete()", QDateTime(QDate(2026, 3, 2), QTime(8, 30), Qt::UTC)},
      {"type(job.timeComplete()).__name__", QStringLiteral("QDateTime")},
      {"job.eta()", QVariant()},
      {"job.id()", 42},
      {"job.name()", QStringLiteral("comp ü")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(evalRecords(context, QString::fromUtf8(c.expression)), c.expected) << c.expression;
}

// Empty doesn't look the same for every time: timeStart() and timeComplete() give no value at all,
// while timeSubmit() and lastUpdate() still give an object, whose isValid() is false. Python code
// that calls methods on the result depends on that difference.
TEST_F(PythonRecordClasses, CalledWithoutArgumentsAClassGivesAnEmptyRecord) {
  struct Case {
    const char* expression;
    QVariant expected;
  } cases[] = {
      {"KilnJob().timeStart()", QVariant()},
      {"KilnJob().timeComplete()", QVariant()},
      {"KilnJob().todoTally().total()", 0},
      {"KilnJob().agenda()", QVariantList()},
      {"KilnJob().packages()", QVariantMap()},
      {"KilnJob().name()", QString()},
      {"KilnJob().timeSubmit().isValid()", false},
      {"KilnStatusTally().running()", 0},
      {"KilnWork().done()", false},
      {"KilnWork().lastUpdate().isValid()", false},
      {"KilnSubJob().jobSlots()", 0},
      {"KilnCallback().languageString()", QString()},
      {"KilnPackage().packages()", QVariantList()},
      {"KilnWorker().resources()", QVariantMap()},
      {"KilnWorker().groups()", QString()},
      {"KilnWorker().jobTypes()", QVariantList()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(evalRecords(context, QString::fromUtf8(c.expression)), c.expected) << c.expression;
}

// Two calls must not return the same wrapped items, and a list taken earlier must outlive a change
// of the variable it came from.
TEST_F(PythonRecordClasses, ListsAreNewCopiesAtEachCallAndSharedWithNothing) {
  // Both lists hold the three sample items, so zip gives three pairs to compare by identity; with
  // an empty agenda the check below would pass without comparing anything.
  context.evalScript(QStringLiteral("first = job.agenda()\nsecond = job.agenda()"));
  EXPECT_FALSE(
      evalRecords(context, QStringLiteral("any(a is b for a, b in zip(first, second))")).toBool());
  // The job's own record changes; what Python took before keeps its values.
  type::KilnJob changed = sampleJob();
  changed.agenda.clear();
  changed.packages.clear();
  // Taken before job is replaced. The name cmd leads to the later entry, which has no children,
  // hence the empty list expected at the end.
  context.evalScript(QStringLiteral("children = job.packages()['cmd'].packages()"));
  // Binds the name job to another record. From here on job.agenda() is empty, while first still
  // holds its three items.
  context.addVariable(QStringLiteral("job"), QVariant::fromValue(changed));
  EXPECT_EQ(evalRecords(context, QStringLiteral("[w.name() for w in first]")),
            (QVariantList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
  EXPECT_EQ(evalRecords(context, QStringLiteral("len(job.agenda())")), QVariant(0));
  EXPECT_EQ(evalRecords(context, QStringLiteral("children")), QVariantList());
}

// Children come as a list, not as a dict by name like the job's own packages, so b stays ahead of
// a. Each Python tuple arrives as an inner QVariantList.
TEST_F(PythonRecordClasses, ChildPackagesComeInTheRecordsOrder) {
  type::KilnJob job;
  type::KilnPackage root = packageEntry(QStringLiteral("root"), QString());
  root.packages = {packageEntry(QStringLiteral("b"), QStringLiteral("2")),
                   packageEntry(QStringLiteral("a"), QStringLiteral("1"))};
  job.packages = {root};
  context.addVariable(QStringLiteral("other"), QVariant::fromValue(job));
  EXPECT_EQ(evalRecords(context, QStringLiteral("[(p.name(), p.value()) for p in "
                                                "other.packages()['root'].packages()]")),
            (QVariantList{QVariantList{QStringLiteral("b"), QStringLiteral("2")},
                          QVariantList{QStringLiteral("a"), QStringLiteral("1")}}));
}

TEST_F(PythonRecordClasses, RecordsAreReadOnly) {
  // Created ahead of the failing script, so that the error text it prints can be read from err.
  PythonOutput output;
  // If the assignment went through, the lambda would hide the method and job.name() would give
  // 'changed'; the evaluation after it shows that the old name is still there.
  context.evalScript(QStringLiteral("job.name = lambda: 'changed'"));
  EXPECT_TRUE(PythonQt::self()->hadError());
  EXPECT_TRUE(output.err.contains(QStringLiteral("AttributeError"))) << output.err.toStdString();
  EXPECT_EQ(evalRecords(context, QStringLiteral("job.name()")), QVariant(QStringLiteral("comp ü")));
  for (const char* name : {"setName", "set_name", "setId"})
    EXPECT_FALSE(evalRecords(context, QStringLiteral("hasattr(job, '%1')").arg(QLatin1String(name)))
                     .toBool());
}

// Plug-in files call these names: each class offers every one of them.
TEST_F(PythonRecordClasses, EveryClassOffersItsMethodNames) {
  // The names are split at spaces in Python. Where a list runs over several literals, each piece
  // but the last must end in a space: without it "range " and "prototype" would join into one
  // unknown name.
  const std::pair<const char*, const char*> classes[] = {
      {"KilnJob",
       "agenda subJobs callbacks packages hosts groups omitHosts omitGroups name user reason range "
       "prototype cluster status client show sequence shot department custom1 custom2 custom3 "
       "custom4 custom5 requirements restrictions reservations todoTally cpusTally timeSubmit "
       "lastUpdate timeStart timeComplete eta id pgrp priority cpus maxCpus todo"},
      {"KilnWork",
       "name address macAddress host data dependency result status workId timeStart "
       "timeComplete lastUpdate id pid subId timeCumulative done complete"},
      {"KilnSubJob",
       "host allocations status address macAddress data result timeStart timeComplete lastUpdate "
       "id pid seq count timeCumulative jobSlots done complete"},
      {"KilnCallback", "ready triggers code languageString id count"},
      {"KilnPackage", "packages name value objectType"},
      {"KilnStatusTally",
       "assigned active done complete failed killed blocked waiting suspended pending running "
       "warning badlogin unknown total"},
      {"KilnWorker",
       "subJobs resources properties jobTypes name state os slot runningJobs description cluster "
       "groups restrictions locks reason statistics address macAddress flags version patchVersion "
       "lastUpdate lastContact processors cores memory majorVersion minorVersion pointVersion"},
  };
  // A missing name makes getattr give None, which isn't callable, so the expression lists exactly
  // the names that a class lacks and a failure prints them. The class is called without arguments
  // to get an object to ask.
  for (const auto& [name, methods] : classes) {
    context.addVariable(QStringLiteral("methods"), QString::fromLatin1(methods));
    EXPECT_EQ(evalRecords(context, QStringLiteral("[m for m in methods.split() if not "
                                                  "callable(getattr(%1(), m, None))]")
                                       .arg(QLatin1String(name))),
              QVariantList())
        << name;
  }
}

// The loop walks the package's own dict, which keeps insertion order, so the result shows the
// order in which the classes were added. The tuple of names only filters out other entries; its
// order has no effect.
TEST_F(PythonRecordClasses, ThePackageListsTheRecordClassesInTheirOrder) {
  EXPECT_EQ(evalRecords(context, QStringLiteral("[n for n in vars(PythonQt.ebz) if n in ('Path', "
                                                "'KilnWork', 'KilnSubJob', 'KilnCallback', "
                                                "'KilnPackage', 'KilnStatusTally', 'KilnJob', "
                                                "'KilnWorker')]")),
            (QVariantList{QStringLiteral("Path"), QStringLiteral("KilnWork"),
                          QStringLiteral("KilnSubJob"), QStringLiteral("KilnCallback"),
                          QStringLiteral("KilnPackage"), QStringLiteral("KilnStatusTally"),
                          QStringLiteral("KilnJob"), QStringLiteral("KilnWorker")}));
}

}  // namespace
