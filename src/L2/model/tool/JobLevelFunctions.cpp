/*
 * Defines the levels jobs can be grouped by: each entry pairs a title with a function that derives
 * a job's group key and an order for the resulting groups. Missing texts, lists and times are
 * replaced by a wording such as "None", "N/A" or "Not yet", so those jobs gather in a named group
 * of their own. The table is built on the first call and shared by later ones.
 */
#include "model/tool/JobLevelFunctions.h"

#include "config/Constants.h"
#include "model/LevelOrderFunctions.h"
#include "model/tool/LevelKeys.h"
#include "util/Strings.h"

namespace model::tool {
namespace {

// Groups jobs in bands of a thousand ids, so the level does not make one group per job. The text
// has the form "first-last", which the dashed integer order given to the "ID" level goes with.
QVariant idBand(const Item& item) {
  const int id = item->data(config::constants::genericListMainColumn).toInt();
  // Integer division drops the last three digits: 12345 / 1000 * 1000 = 12000, giving
  // "12000-12999", and 999 gives "0-999". A value that is no integer reads as 0 and lands in
  // "0-999" too.
  const int first = id / 1000 * 1000;
  return QStringLiteral("%1-%2").arg(first).arg(first + 999);
}

// Shared by the host, group, omit and reservation levels, so an empty list is worded the same in
// each of them.
QVariant listOrNone(const QStringList& list) {
  return util::listOrStringIfEmpty(list, QStringLiteral("None"));
}

// An invalid time becomes an empty variant, so ageOr() is handed no value at all instead of a
// variant that holds an invalid date-time.
QVariant timeSubmitted(const type::KilnJob& job) {
  return job.timeSubmit.isValid() ? QVariant(job.timeSubmit) : QVariant();
}

}  // namespace

// The reference stays valid until the process ends, so callers may keep it without copying the
// table.
const LevelFunctionTable& buildJobLevelFunctions() {
  // A function-local static is initialised once, even when several threads make the first call
  // together.
  static const LevelFunctionTable table = [] {
    const LevelOrderFunction& byText = defaultLevelOrderFunction();
    const LevelOrderFunction& byNumberDown = reverseIntegerLevelOrderFunction();
    const LevelOrderFunction& byAge = humanizedTimeLevelOrderFunction();
    return LevelFunctionTable{
        level(
            "Status", [](const Item& i) { return i->data(config::constants::jobListStatusColumn); },
            byText),
        level("ID", idBand, reverseDashedIntegerLevelOrderFunction()),
        level(
            "User", [](const Item& i) { return i->data(config::constants::jobListUserColumn); },
            byText),
        level(
            "Cluster", [](const Item& i) { return textOr(jobOf(i).cluster, "None"); }, byText),
        level(
            "Prototype", [](const Item& i) { return textOr(jobOf(i).prototype, "None"); }, byText),
        level(
            "Client", [](const Item& i) { return textOr(jobOf(i).client, "N/A"); }, byText),
        level(
            "Show", [](const Item& i) { return textOr(jobOf(i).show, "N/A"); }, byText),
        level(
            "Sequence", [](const Item& i) { return textOr(jobOf(i).sequence, "N/A"); }, byText),
        level(
            "Shot", [](const Item& i) { return textOr(jobOf(i).shot, "N/A"); }, byText),
        level(
            "Department", [](const Item& i) { return textOr(jobOf(i).department, "N/A"); }, byText),
        level(
            "Custom1", [](const Item& i) { return textOr(jobOf(i).custom1, "N/A"); }, byText),
        level(
            "Custom2", [](const Item& i) { return textOr(jobOf(i).custom2, "N/A"); }, byText),
        level(
            "Custom3", [](const Item& i) { return textOr(jobOf(i).custom3, "N/A"); }, byText),
        level(
            "Custom4", [](const Item& i) { return textOr(jobOf(i).custom4, "N/A"); }, byText),
        level(
            "Custom5", [](const Item& i) { return textOr(jobOf(i).custom5, "N/A"); }, byText),
        level(
            "Priority", [](const Item& i) { return QVariant(QString::number(jobOf(i).priority)); },
            byText),
        level(
            "Hosts", [](const Item& i) { return listOrNone(jobOf(i).hosts); }, byText),
        level(
            "Groups", [](const Item& i) { return listOrNone(jobOf(i).groups); }, byText),
        level(
            "Omit Hosts", [](const Item& i) { return listOrNone(jobOf(i).omitHosts); }, byText),
        level(
            "Omit Groups", [](const Item& i) { return listOrNone(jobOf(i).omitGroups); }, byText),
        level(
            "Todo", [](const Item& i) { return QVariant(QString::number(jobOf(i).todo)); },
            byNumberDown),
        level(
            "CPUs", [](const Item& i) { return QVariant(QString::number(jobOf(i).cpus)); },
            byNumberDown),
        level(
            "Max CPUs", [](const Item& i) { return QVariant(QString::number(jobOf(i).maxCpus)); },
            byNumberDown),
        level(
            "Requirements", [](const Item& i) { return textOr(jobOf(i).requirements, "N/A"); },
            byText),
        level(
            "Restrictions", [](const Item& i) { return textOr(jobOf(i).restrictions, "N/A"); },
            byText),
        level(
            "Reservations",
            [](const Item& i) {
              // listOrNone() takes a string list, so the reservations go through util::toList()
              // first; the host and group fields are passed as they are.
              return listOrNone(util::toList(jobOf(i).reservations, QStringLiteral("=")));
            },
            byText),
        level(
            "Submitted", [](const Item& i) { return ageOr(timeSubmitted(jobOf(i)), "Not yet"); },
            byAge),
        level(
            "Started", [](const Item& i) { return ageOr(jobOf(i).timeStart, "Not yet"); }, byAge),
        level(
            "Completed", [](const Item& i) { return ageOr(jobOf(i).timeComplete, "Not yet"); },
            byAge),
        level("Changed", changed, byAge),
        level(
            "ETA", [](const Item& i) { return ageOr(jobOf(i).eta, "Unknown"); }, byAge),
    };
  }();
  return table;
}

}  // namespace model::tool
