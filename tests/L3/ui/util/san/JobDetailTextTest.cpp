// What the job detail panels print, against texts written by hand: the properties pane, the
// average frame time, the callbacks pane, the value printers of the internals table, the
// package rows and the fields of the selected job's re-read.

#include <gtest/gtest.h>

#include <QTimeZone>

#include "FarmsimMainWindow.h"
#include "ZxField.h"
#include "ZxFilter.h"
#include "ZxQuery.h"
#include "ui/util/JobDetails.h"
#include "ui/util/MapValuePrinter.h"
#include "ui/util/PrettyPrintCallbacks.h"
#include "ui/util/TypeValuePrinter.h"
#include "ui/widget/util/PropertyRows.h"

namespace job_detail_text_test {

using ui::variantToString;

// Every moment in these tests falls on Thursday 5 March 2026 and, built without a zone, is in
// local time, so the hours in the expected texts hold whatever zone the machine is in.
QDateTime at(int hour, int minute, int second, int ms = 0) {
  return QDateTime(QDate(2026, 3, 5), QTime(hour, minute, second, ms));
}

// Only the status varies between tests; the reason is set whatever the status, so its absence from
// a text comes from the printer and not from an empty field. The time fields hold either a moment
// or the text "--", and both kinds have to print.
type::KilnJob propertiesJob(const QString& status) {
  type::KilnJob job;
  job.id = 42;
  job.status = status;
  job.reason = QStringLiteral("waiting for licences");
  job.timeSubmit = at(10, 0, 0);
  job.timeStart = QStringLiteral("--");
  job.eta = at(12, 30, 0, 250);
  job.timeComplete = QStringLiteral("--");
  job.name = QStringLiteral("shot 10");
  job.priority = 50;
  job.user = QStringLiteral("anna");
  job.range = QStringLiteral("1-10");
  job.prototype = QStringLiteral("cmdrange");
  job.maxCpus = 4;
  job.todoTally.total = 10;
  job.todoTally.complete = 1;
  job.hosts = QStringList{"h1", "h2"};
  job.omitGroups = QStringList{"slow"};
  job.cluster = QStringLiteral("/");
  // The pairs are written with host.processors first, while the expected text lists host.memory
  // first: the order is that of the keys, not of this list.
  job.reservations = {{"host.processors", "1"}, {"host.memory", "2"}};
  job.restrictions = QStringLiteral("/a");
  return job;
}

// The part of the text that does not depend on the status, so both expectations share it. It
// starts with the blank line after the status block and ends without a line break. Empty lists
// keep their label and the space after the colon, as in "Groups: ". The average 1.0 / 3 appears
// with six significant digits, and the submit time and the ETA are printed in two different date
// formats.
const char* const propertiesTail =
    "\n"
    "Job Times\n"
    "Submitted: Thu Mar 5 10:00:00 2026\n"
    "Started: --\n"
    "ETA: 2026-03-05T12:30:00.250\n"
    "Completed: --\n"
    "Average Frame: 0.333333\n"
    "\n"
    "Basic Job Properties\n"
    "Name: shot 10\n"
    "Priority: 50\n"
    "User: anna\n"
    "Range: 1-10\n"
    "Prototype: cmdrange\n"
    "Max Instances: 4\n"
    "Tasks / Frames: 10 (1 complete)\n"
    "\n"
    "Worker Selection Properties\n"
    "Hosts: h1, h2\n"
    "Groups: \n"
    "OmitHosts: \n"
    "OmitGroups: slow\n"
    "Cluster: /\n"
    "Requirements: \n"
    "Reservations: host.memory=2, host.processors=1\n"
    "Restrictions: /a";

TEST(JobPropertiesText, OnlyLowerCasePendingShowsItsReason) {
  // With "pending" the reason takes a heading line and a line of its own between the status and
  // the blank line.
  EXPECT_EQ(ui::jobPropertiesText(propertiesJob("pending"), 1.0 / 3),
            QString("Job ID: 42\nStatus: pending\nPending Reason:\nwaiting for licences\n") +
                propertiesTail);
  // The same job with a capital P still carries its reason, yet nothing is printed for it: the
  // status is compared with case.
  EXPECT_EQ(ui::jobPropertiesText(propertiesJob("Pending"), 1.0 / 3),
            QString("Job ID: 42\nStatus: Pending\n") + propertiesTail);
}

TEST(JobPropertiesText, MomentsInLocalTimeWithMillisecondsOrDashes) {
  type::KilnJob job = propertiesJob("running");
  // The same instant stated in UTC. The expected line still reads 10:01:02.003, so the printer has
  // to convert to local time and not print the hour the value carries.
  job.timeStart = at(10, 1, 2, 3).toTimeZone(QTimeZone::utc());
  // An invalid variant has to give the same dashes as the text "--" that propertiesJob() puts
  // there.
  job.timeComplete = QVariant();
  // Splitting into lines makes each check compare a whole line, so "Average Frame: 0" would not be
  // met by "Average Frame: 0.5".
  const QStringList lines = ui::jobPropertiesText(job, 0).split('\n');
  EXPECT_TRUE(lines.contains("Started: 2026-03-05T10:01:02.003"));
  EXPECT_TRUE(lines.contains("Completed: --"));
  EXPECT_TRUE(lines.contains("Average Frame: 0"));
}

// An agenda item or instance in `status` that ran for `ms`.
template <class Item>
Item ran(const QString& status, int ms) {
  // Serves both agenda items and instances, since it touches only the member names the two types
  // share. The end is derived from the start, so the run time is exactly the given number of
  // milliseconds.
  Item item;
  item.status = status;
  item.timeStart = at(10, 0, 0);
  item.timeComplete = item.timeStart.addMSecs(ms);
  return item;
}

TEST(AverageFrameTime, SumOfCompleteItemsOverTheTallysCount) {
  struct Case {
    const char* what;
    int todo;
    int agendaComplete;
    int instancesComplete;
    double average;
  };
  const Case cases[] = {
      {"agenda: one complete item of 4 s, a tally of 2", 3, 2, 5, 2.0},
      {"agenda tally below 1", 3, 0, 5, 0.0},
      {"no agenda: instances and their tally", 0, 2, 1, 3.0},
      {"no agenda, instance tally 0", 0, 2, 0, 0.0},
  };
  for (const Case& c : cases) {
    type::KilnJob job;
    job.todo = c.todo;
    job.todoTally.complete = c.agendaComplete;
    job.cpusTally.complete = c.instancesComplete;
    using type::KilnSubJob;
    using type::KilnWork;
    job.agenda = {ran<KilnWork>("complete", 4000), ran<KilnWork>("running", 9000),
                  ran<KilnWork>("Complete", 7000)};
    // The failed instance's 8 s must stay out, which leaves 3 s over a tally of 1 in the third
    // case.
    job.subJobs = {ran<KilnSubJob>("complete", 3000), ran<KilnSubJob>("failed", 8000)};
    EXPECT_DOUBLE_EQ(ui::averageFrameTime(job), c.average) << c.what;
  }
}

// ---- callbacks ---------------------------------------------------------------------------

const QString heavy = QString(45, '=') + "\n";
// Stands between the "code" label and the code itself, and is absent when a callback has no code.
const QString light = QString(30, '-') + "\n";
// Encloses the table of trigger states, above and below.
const QString shortRule = QString(15, '-') + "\n";

// Count and language are the same for every callback, so the expected texts differ only by the
// arguments.
type::KilnCallback callback(int id, const QString& ready, const QString& triggers,
                            const QString& code) {
  type::KilnCallback c;
  c.id = id;
  c.count = 1;
  c.ready = ready;
  c.triggers = triggers;
  c.code = code;
  c.language = QStringLiteral("python");
  return c;
}

TEST(PrettyPrintCallbacks, TriggersWithAndGiveATableOfPairsStateFirst) {
  QString text;
  // The "&&" in the triggers only selects the table; its rows come from the ready text. "a T  b F"
  // is read as the pairs a/T and b/F despite the double space, and each is printed state first.
  // The second callback has no spaces around its "&&" and still gets a table.
  ui::prettyPrintCallbacks({callback(3, "a T  b F", "done-job-1 && done-job-2", "print(1)"),
                            callback(4, "a T b", "x&&y", QString())},
                           text);
  // Each callback opens and closes with a heavy rule, so two stand together between neighbours.
  // The second has no code and therefore no "code" label or light rule.
  EXPECT_EQ(text, heavy + "id        : 3\ncount     : 1\nready     :\n" + shortRule +
                      " T/F :  -- trigger --\n  T  : a\n  F  : b\n" + shortRule +
                      "language  : python\ncode      :\n" + light + "print(1)\n" + heavy + heavy +
                      "id        : 4\ncount     : 1\nready     :\n" + shortRule +
                      " T/F :  -- trigger --\n  T  : a\n" + shortRule + "language  : python\n" +
                      heavy);
}

TEST(PrettyPrintCallbacks, PlainReadyTextOnItsLineAndNothingForNoCallbacks) {
  QString text = QStringLiteral("kept|");
  // Without "&&" in the triggers the ready text is printed as it is. Its "%1" must survive, which
  // it would not if a later QString::arg() call ran over text already holding it.
  ui::prettyPrintCallbacks({callback(7, "complete %1", "complete", QString())}, text);
  // The printer appends: what the string held before stays in front.
  EXPECT_EQ(text, "kept|" + heavy +
                      "id        : 7\ncount     : 1\nready     : complete %1\n"
                      "language  : python\n" +
                      heavy);
  QString empty = QStringLiteral("kept");
  // An empty list adds nothing, not even a rule.
  ui::prettyPrintCallbacks({}, empty);
  EXPECT_EQ(empty, QStringLiteral("kept"));
}

// ---- value printers ----------------------------------------------------------------------

// Records the debug messages while it lives.
class DebugMessages {
 public:
  // The list is cleared before the handler goes in, since it is shared by all instances and would
  // still hold the messages of the previous one.
  DebugMessages() {
    seen().clear();
    // A message handler is a plain function pointer, so the lambda can capture nothing and reaches
    // the list through the static seen(). Messages of other types are dropped while it is
    // installed, not passed on to the previous handler.
    _previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
          if (type == QtDebugMsg) seen().append(text);
        });
  }
  ~DebugMessages() { qInstallMessageHandler(_previous); }
  static QStringList& seen() {
    static QStringList messages;
    return messages;
  }

 private:
  QtMessageHandler _previous;
};

TEST(VariantToString, PrintsIntsTextsAndMapsAndWarnsOnceForAnythingElse) {
  struct Case {
    const char* what;
    QVariant value;
    QString text;
    QString warning;  // empty: none
  };
  const QString noWarning;
  // A map prints each key, a colon and the value as separate items joined by ", ", so {"a": 1}
  // becomes "{a, :, 1}", and a nested map goes through the same printing. The 64-bit value is
  // refused by its type and not narrowed to an int. An invalid variant has no type name, hence the
  // two spaces in its warning.
  const Case cases[] = {
      {"int", QVariant(-7), "-7", noWarning},
      {"text", QVariant(QStringLiteral("a b")), "a b", noWarning},
      {"map", QVariantMap{{"a", 1}}, "{a, :, 1}", noWarning},
      {"nested map", QVariantMap{{"b", QVariantMap{{"c", "d"}}}, {"a", 1}},
       "{a, :, 1, b, :, {c, :, d}}", noWarning},
      {"empty map", QVariantMap{}, "{}", noWarning},
      {"double", QVariant(1.5), "", "WARNING: Value type double is not supported."},
      {"bool", QVariant(true), "", "WARNING: Value type bool is not supported."},
      {"list", QVariantList{1}, "", "WARNING: Value type QVariantList is not supported."},
      {"64-bit", QVariant(qint64(1) << 40), "", "WARNING: Value type qlonglong is not supported."},
      {"invalid", QVariant(), "", "WARNING: Value type  is not supported."},
  };
  for (const Case& c : cases) {
    // A new recorder for each case starts from an empty list, so the comparison below also fails
    // on a second warning or on one left over from the case before.
    DebugMessages messages;
    EXPECT_EQ(variantToString(c.value), c.text) << c.what;
    const QStringList expected = c.warning.isEmpty() ? QStringList() : QStringList{c.warning};
    EXPECT_EQ(DebugMessages::seen(), expected) << c.what;
  }
}

TEST(VariantToString, EachPrinterGivesNothingForAnotherType) {
  const ui::TypePrinterMap printers = ui::buildTypePrinterMap();
  // The keys are expected in ascending order of their type ids, which puts QVariantMap before
  // QString.
  ASSERT_EQ(printers.keys(),
            (QList<int>{QMetaType::Int, QMetaType::QVariantMap, QMetaType::QString}));
  for (const auto& printer : printers) {
    // QVariant could convert 2.5 to an int or a text, so an empty result shows that each printer
    // checks the stored type first and does not convert.
    EXPECT_EQ(printer->print(QVariant(2.5)), QString());
    EXPECT_EQ(printer->print(QVariant()), QString());
  }
  // An unsupported value inside a map keeps its place, empty.
  DebugMessages messages;
  // The map printer hands its values to the general printing, so the unsupported one also gives
  // its warning, once.
  EXPECT_EQ(ui::MapValuePrinter().print(QVariantMap{{"a", 2.5}}), "{a, :, }");
  EXPECT_EQ(DebugMessages::seen().size(), 1);
}

// ---- packages and internals -------------------------------------------------------------

type::KilnPackage package(const QString& name, const QString& value,
                          const QList<type::KilnPackage>& children = {}) {
  type::KilnPackage p;
  p.name = name;
  p.value = value;
  p.packages = children;
  return p;
}

TEST(JobPackageRows, ByNameTheLaterOfANameWinsDescendantsDepthFirst) {
  type::KilnJob job;
  // Two packages named "A" differ in value and children. The later one replaces the earlier whole,
  // so "gone" must vanish along with the value 5 and not be merged in.
  job.packages = {
      package("b", "1", {package("b1", "2", {package("b1x", "3")}), package("b2", "4")}),
      package("A", "5", {package("gone", "6")}), package("a", "7"),
      package("A", "8", {package("A1", "9")})};
  // Names are ordered with case, "A" before "a" before "b". Each package is followed by its
  // descendants before its next sibling, so b1x comes ahead of b2.
  const QList<QPair<QString, QString>> expected{{"A", "8"},  {"A1", "9"},  {"a", "7"}, {"b", "1"},
                                                {"b1", "2"}, {"b1x", "3"}, {"b2", "4"}};
  EXPECT_EQ(ui::jobPackageRows(job), expected);
  EXPECT_TRUE(ui::jobPackageRows(type::KilnJob()).isEmpty());
}

TEST(InternalDetails, TheFortyOneFieldsShownElsewhereAreLeftOut) {
  const QStringList skipped{"status",
                            "timesubmit",
                            "timestart",
                            "timecomplete",
                            "avg",
                            "eta",
                            "id",
                            "name",
                            "prototype",
                            "user",
                            "priority",
                            "cpus",
                            "hosts",
                            "groups",
                            "omithosts",
                            "omitgroups",
                            "cluster",
                            "requirements",
                            "reservations",
                            "restrictions",
                            "dependency",
                            "dependsup",
                            "dependsdown",
                            "dependsup_frames",
                            "dependsdown_frames",
                            "todo",
                            "data",
                            "package",
                            "cpustally",
                            "todotally",
                            "reason",
                            "notes",
                            "globalorder",
                            "localorder",
                            "serverid",
                            "path",
                            "pathmap",
                            "queue",
                            "stub",
                            "waiting",
                            "watch"};
  // Guards the list above: a key lost from it would otherwise go unnoticed, as the checks below
  // test only the keys it holds.
  ASSERT_EQ(skipped.size(), 41);
  QVariantMap onlySkipped;
  // The value 1 is an int, which the value printers support, so an empty result can only come from
  // the keys being left out.
  for (const QString& key : skipped) onlySkipped.insert(key, 1);
  EXPECT_TRUE(ui::internalDetails(onlySkipped).isEmpty());

  // The kept fields are added to the skipped ones, so a single call has to separate the two.
  QVariantMap jobinfo = onlySkipped;
  jobinfo.insert("label", "comp");
  jobinfo.insert("Status", "kept: keys compare exactly");
  jobinfo.insert("env", QVariantMap{{"HOME", "/h"}});
  jobinfo.insert("lastupdate", "2026-03-05 10:00:00");
  // "Status" is kept because only the lower-case key is skipped, and it sorts ahead of the
  // lower-case names. The nested map under "env" arrives as text, in the map printer's form.
  const QMap<QString, QString> expected{{"Status", "kept: keys compare exactly"},
                                        {"env", "{HOME, :, /h}"},
                                        {"label", "comp"},
                                        {"lastupdate", "2026-03-05 10:00:00"}};
  EXPECT_EQ(ui::internalDetails(jobinfo), expected);
  const QList<QPair<QString, QString>> rows{{"Status", "kept: keys compare exactly"},
                                            {"env", "{HOME, :, /h}"},
                                            {"label", "comp"},
                                            {"lastupdate", "2026-03-05 10:00:00"}};
  // The rows follow the order of the map's keys.
  EXPECT_EQ(ui::widget::propertyRowsFromMap(expected), rows);
}

// ---- the re-read's query -----------------------------------------------------------------

TEST(JobRefreshQuery, OneIdFilterAndTheFortySixFieldsInOrder) {
  QStringList expected;
  for (const char* field : kilntest::mainWindowJobFields) expected << field;
  ASSERT_EQ(expected.size(), 46);
  EXPECT_EQ(ui::jobRefreshFields(), expected);
  // Comparing addresses shows that both calls return a reference to the same list.
  EXPECT_EQ(&ui::jobRefreshFields(), &ui::jobRefreshFields()) << "built once";

  ZxQuery query;
  ui::buildJobRefreshQuery(4711, query);
  // The fields are read back by position, so the comparison covers their order as well as their
  // names.
  QStringList fields;
  for (int i = 0; i < query.fields().length(); ++i)
    fields << kilntest::qtext(query.fields().get(i)->value());
  EXPECT_EQ(fields, expected);
  ASSERT_EQ(query.filters().length(), 1);
  EXPECT_EQ(kilntest::qtext(query.filters().get(0)->name()), "id");
  ASSERT_EQ(query.filters().get(0)->fields().length(), 1);
  // The numeric id 4711 travels in the filter as text.
  EXPECT_EQ(kilntest::qtext(query.filters().get(0)->fields().get(0)->value()), "4711");
}

}  // namespace job_detail_text_test
