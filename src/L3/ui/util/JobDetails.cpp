/*
 * Turns a job record into what the detail panels show and refreshes that record from the farm.
 * refreshJobRecord builds its query from the field list, checks the answer against the record and
 * copies over only the part a re-read replaces. The text and row builders then work on the record
 * alone and ask the farm nothing; the average frame time is computed first and handed to the
 * properties text. History takes its own request, and the internals table works from a raw field
 * map, with its values printed by variantToString.
 */
#include "ui/util/JobDetails.h"

#include <QMap>
#include <QSet>
#include <memory>

#include "ZxCommand.h"
#include "ZxField.h"
#include "ZxFilter.h"
#include "ZxHistory.h"
#include "ZxJobId.h"
#include "ZxQuery.h"
#include "exception/MakeShared.h"
#include "farm/FarmQueries.h"
#include "ui/util/TypeValuePrinter.h"
#include "util/DateText.h"
#include "util/Strings.h"
#include "zxquery.h"

namespace ui {

namespace {

const int refreshCacheMs = 5000;

// "--" for an unset moment, else the local time with milliseconds.
QString momentText(const QVariant& value) {
  // The job list's estimate of the seconds left, written as the list writes it.
  if (value.userType() == QMetaType::Double) return util::durationText(value.toDouble());
  // An invalid QDateTime is tested here, because toString would give an empty text for it rather
  // than the dashes.
  if (value.userType() == QMetaType::QDateTime) {
    const QDateTime moment = value.toDateTime();
    return moment.isValid() ? moment.toLocalTime().toString(Qt::ISODateWithMs)
                            : QStringLiteral("--");
  }
  // Any other type goes by its text, so a null variant, whose text is empty, also shows as "--".
  const QString text = value.toString();
  return text.isEmpty() ? QStringLiteral("--") : text;
}

// Seconds per finished item. The divisor is the caller's tally, not the number of items summed:
// complete items of 2 s and 4 s with a tally of 2 give 3. An item whose start or end is invalid
// adds 0, as msecsTo returns 0 for it.
template <class Item>
double averageOf(const QList<Item>& items, int complete) {
  // Keeps a tally of zero from dividing; the average then reads 0.
  if (complete < 1) return 0;
  double sum = 0;
  for (const Item& item : items) {
    if (item.status == QLatin1String("complete"))
      sum += item.timeStart.msecsTo(item.timeComplete) / 1000.0;
  }
  return sum / complete;
}

// Writes the parent's row before those of its children, which keep their list order and their bare
// names, with no parent prefix.
void addPackageRows(const type::KilnPackage& package, QList<QPair<QString, QString>>& rows) {
  rows.append({package.name, package.value});
  for (const type::KilnPackage& child : package.packages) addPackageRows(child, rows);
}

}  // namespace

// Built on the first call and kept for the program's life, so callers may hold on to the
// reference.
const QStringList& jobRefreshFields() {
  static const QStringList fields =
      farm::jobBaseFields() + QStringList{"work", "subjobs", "callbacks", "data"};
  return fields;
}

void buildJobRefreshQuery(int jobId, ZxQuery& query) {
  query.filters().append(new ZxFilter(ZxString("id"), ZxString(jobId)));
  for (const QString& field : jobRefreshFields())
    query.fields().append(new ZxField(util::toZxString(field)));
}

namespace {

// Whether the farm's answer tells of an earlier moment of the job than the record: its last
// update is older, or, within the same second, its status or figures are not the record's.
bool olderThan(const type::KilnJob& answer, const type::KilnJob& record) {
  // A record without a valid last update gives nothing to compare with, so the answer is accepted.
  // With both at 10:00:05 the test goes on to status and tally; an answer of 10:00:06 is newer and
  // passes whatever they hold.
  if (!record.lastUpdate.isValid() || answer.lastUpdate > record.lastUpdate) return false;
  return answer.lastUpdate < record.lastUpdate || answer.status != record.status ||
         answer.todoTally != record.todoTally;
}

}  // namespace

void copyReReadFields(const type::KilnJob& from, type::KilnJob& to) {
  to.label = from.label;
  to.agenda = from.agenda;
  to.subJobs = from.subJobs;
  to.callbacks = from.callbacks;
  to.packages = from.packages;
}

// Makes at most two requests: the second answer is taken without another comparison, so a farm
// that keeps answering with an older moment cannot cause a loop.
bool refreshJobRecord(type::KilnJob& job) {
  ZxQuery query;
  buildJobRefreshQuery(job.id, query);
  farm::KilnJobList found;
  farm::runZxjobinfo(query, found, refreshCacheMs);
  // An answer kept from before the job's last change, which the list already shows, would put
  // the frames of that older moment beside it: ask the farm again.
  if (!found.isEmpty() && found.first() && olderThan(*found.first(), job)) {
    // The kept answer has to go first, or the same query could be served from the cache again.
    farm::forgetZxjobinfo(query);
    farm::runZxjobinfo(query, found, refreshCacheMs);
  }
  // The list can be empty or hold a null entry; both leave the record untouched.
  if (found.isEmpty() || !found.first()) return false;
  copyReReadFields(*found.first(), job);
  return true;
}

double averageFrameTime(const type::KilnJob& job) {
  if (job.todo > 0) return averageOf(job.agenda.works(), job.todoTally.complete);
  return averageOf(job.subJobs, job.cpusTally.complete);
}

// The average comes in as a parameter that hides the function of the same name, so it cannot be
// computed in here by calling that function.
QString jobPropertiesText(const type::KilnJob& job, double averageFrameTime) {
  const QString list = QStringLiteral(", ");
  QStringList reservations;
  // Both texts go into one arg call, which fills the places in a single pass; a "%2" inside a key
  // is therefore kept as text. A key "a" with value "1" reads "a=1".
  for (auto entry = job.reservations.constBegin(); entry != job.reservations.constEnd(); ++entry)
    reservations << QStringLiteral("%1=%2").arg(entry.key(), entry.value());
  QStringList lines;
  lines << QStringLiteral("Job ID: %1").arg(job.id) << QStringLiteral("Status: ") + job.status;
  if (job.status == QLatin1String("pending"))
    lines << QStringLiteral("Pending Reason:") << job.reason;
  // Empty strings in the list become the blank lines between sections. The average has six
  // significant digits: 12.3456789 prints as 12.3457.
  lines << QString() << QStringLiteral("Job Times")
        << QStringLiteral("Submitted: ") + job.timeSubmit.toString(Qt::TextDate)
        << QStringLiteral("Started: ") + momentText(job.timeStart)
        << QStringLiteral("ETA: ") + momentText(job.eta)
        << QStringLiteral("Completed: ") + momentText(job.timeComplete)
        << QStringLiteral("Average Frame: ") + QString::number(averageFrameTime, 'g', 6)
        << QString() << QStringLiteral("Basic Job Properties")
        << QStringLiteral("Name: ") + job.name << QStringLiteral("Priority: %1").arg(job.priority)
        << QStringLiteral("User: ") + job.user << QStringLiteral("Range: ") + job.range
        << QStringLiteral("Prototype: ") + job.prototype
        << QStringLiteral("Max Instances: %1").arg(job.maxCpus)
        << QStringLiteral("Tasks / Frames: %1 (%2 complete)")
               .arg(job.todoTally.total)
               .arg(job.todoTally.complete)
        << QString() << QStringLiteral("Worker Selection Properties")
        << QStringLiteral("Hosts: ") + job.hosts.join(list)
        << QStringLiteral("Groups: ") + job.groups.join(list)
        << QStringLiteral("OmitHosts: ") + job.omitHosts.join(list)
        << QStringLiteral("OmitGroups: ") + job.omitGroups.join(list)
        << QStringLiteral("Cluster: ") + job.cluster
        << QStringLiteral("Requirements: ") + job.requirements
        << QStringLiteral("Reservations: ") + reservations.join(list)
        << QStringLiteral("Restrictions: ") + job.restrictions;
  return lines.join(QLatin1Char('\n'));
}

bool readJobHistory(int jobId, model::JobHistory& history) {
  ZxCommand command;
  exception::allocating([&] {
    // The unique_ptr owns the id until append has returned, so an exception there frees it. Only
    // then does release give it up to the list; releasing earlier could leak it.
    auto id = std::make_unique<ZxJobId>(jobId);
    command.jobids().append(id.get());
    id.release();
  });
  ZxHistoryList list;
  // The caller's history is assigned only after a successful request and keeps its old content on
  // failure.
  if (!zxhist(command, list)) return false;
  history = model::JobHistory(list);
  return true;
}

QList<QPair<QString, QString>> jobPackageRows(const type::KilnJob& job) {
  // Holds pointers into the job's own package list, so that list must not change while the rows
  // are built. The map also gives the sorting by name, which applies to the top level only.
  QMap<QString, const type::KilnPackage*> byName;
  for (const type::KilnPackage& package : job.packages) byName.insert(package.name, &package);
  QList<QPair<QString, QString>> rows;
  for (const type::KilnPackage* package : std::as_const(byName)) addPackageRows(*package, rows);
  return rows;
}

// Keys are matched whole and by case: "status" is skipped, "Status" is not.
bool isInternalDetailSkipped(const QString& key) {
  static const QSet<QString> skipped{"status",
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
  return skipped.contains(key);
}

QMap<QString, QString> internalDetails(const QVariantMap& jobinfo) {
  QMap<QString, QString> rows;
  for (auto entry = jobinfo.constBegin(); entry != jobinfo.constEnd(); ++entry) {
    // A value of a type without a printer still gets its row, with an empty text.
    if (!isInternalDetailSkipped(entry.key()))
      rows.insert(entry.key(), variantToString(entry.value()));
  }
  return rows;
}

}  // namespace ui
