/*
 * Defines by which values the worker list can be grouped and how the groups are ordered. Each
 * entry pairs a column name with a function that derives the group key from one item and with an
 * order for those keys. Most keys come from the worker record through workerOf(), so an item
 * without one lands in a fallback group; a few come from the item's own column data instead. The
 * key functions capture nothing, so a key reflects the item as it is at the time of the call.
 */
#include "model/tool/WorkerLevelFunctions.h"

#include "config/Constants.h"
#include "model/LevelOrderFunctions.h"
#include "model/tool/LevelKeys.h"
#include "util/Strings.h"

namespace model::tool {
namespace {

// For values the worker record keeps in its property map under a text key instead of in a field of
// its own. "Unknown" is the fallback handed to the lookup, also for columns with a numeric order
// such as CPUs.
QVariant property(const Item& item, const char* key) {
  return util::valueIfContainsAndIsNotEmpty(QString::fromLatin1(key), workerOf(item).properties,
                                            QStringLiteral("Unknown"));
}

// Whole gigabytes, halves up.
QVariant memoryInGigabytes(const Item& item) {
  // The cast drops the fraction, so adding 0.5 first makes it round: 1536 gives 1.5 + 0.5 = 2,
  // while 1535 gives just under 2 and becomes 1. Anything from 0 to 511 ends up in group 0.
  return static_cast<int>(workerOf(item).memory * (1.0 / 1024) + 0.5);
}

}  // namespace

const LevelFunctionTable& buildWorkerLevelFunctions() {
  // A local static is initialised by the first call, even if several threads arrive together.
  // Later calls skip the lambda and return the same table, so callers may keep the reference.
  static const LevelFunctionTable table = [] {
    const LevelOrderFunction& byText = defaultLevelOrderFunction();
    const LevelOrderFunction& byNumber = integerLevelOrderFunction();
    const LevelOrderFunction& byNumberDown = reverseIntegerLevelOrderFunction();
    return LevelFunctionTable{
        level(
            "State",
            [](const Item& i) {
              // Takes the list's state column from the item, not a field of the record. There is
              // no blank record to fall back on here, so the item must not be null. The text
              // conversion gives byText a string to compare.
              return QVariant(i->data(config::constants::workerListStateColumn).toString());
            },
            byText),
        level(
            "Cluster", [](const Item& i) { return textOr(workerOf(i).cluster, "None"); }, byText),
        level(
            "Groups", [](const Item& i) { return textOr(workerOf(i).groups, "None"); }, byText),
        level(
            "OS",
            [](const Item& i) {
              // Read from the item's column as for State, with the same need for a non-null item.
              return QVariant(i->data(config::constants::workerListOSColumn).toString());
            },
            byText),
        level(
            "Kernel Version", [](const Item& i) { return property(i, "host.kernel_version"); },
            byText),
        level("Memory (GB)", memoryInGigabytes, byNumberDown),
        level(
            "CPUs", [](const Item& i) { return property(i, "host.cpus"); }, byNumberDown),
        level(
            "Cores", [](const Item& i) { return QVariant(QString::number(workerOf(i).cores)); },
            byNumberDown),
        level(
            "Architecture", [](const Item& i) { return property(i, "host.architecture"); }, byText),
        level(
            "Processor Make", [](const Item& i) { return property(i, "host.processor_make"); },
            byText),
        level(
            "Processor Model", [](const Item& i) { return property(i, "host.processor_model"); },
            byText),
        level(
            "Processor Speed", [](const Item& i) { return property(i, "host.processor_speed"); },
            byNumberDown),
        level(
            "Kiln Build", [](const Item& i) { return property(i, "host.kiln_build"); }, byText),
        level(
            "Kiln Class", [](const Item& i) { return property(i, "host.kiln_class"); }, byText),
        level(
            "Kiln Version", [](const Item& i) { return property(i, "host.kiln_version"); }, byText),
        level(
            "Proxy Mode", [](const Item& i) { return property(i, "host.proxy_mode"); }, byText),
        level(
            "Worker Mode", [](const Item& i) { return property(i, "host.worker_mode"); }, byText),
        level(
            "Description", [](const Item& i) { return textOr(workerOf(i).description, "None"); },
            byText),
        level(
            "Job Types",
            [](const Item& i) {
              // The job types are a list, not a single text, so textOr() does not fit here; "None"
              // is passed as the text for an empty list.
              return util::listOrStringIfEmpty(workerOf(i).jobTypes, QStringLiteral("None"));
            },
            byText),
        level(
            "Restrictions", [](const Item& i) { return textOr(workerOf(i).restrictions, "None"); },
            byText),
        level(
            "Slots",
            [](const Item& i) {
              // Keyed by the column's text and therefore ordered as text, unlike Cores and CPUs,
              // which use the descending numeric order.
              return QVariant(i->data(config::constants::workerListSlotsColumn).toString());
            },
            byText),
        level(
            "Locks", [](const Item& i) { return textOr(workerOf(i).locks, "None"); }, byText),
        level(
            "Reason", [](const Item& i) { return textOr(workerOf(i).reason, "None"); }, byText),
        level(
            "Statistics", [](const Item& i) { return textOr(workerOf(i).statistics, "None"); },
            byText),
        level(
            "Flags", [](const Item& i) { return textOr(workerOf(i).flags, "None"); }, byText),
        level(
            "Version", [](const Item& i) { return textOr(workerOf(i).version, "Unknown"); },
            byText),
        level(
            "Patch Version",
            [](const Item& i) { return textOr(workerOf(i).patchVersion, "Unknown"); }, byText),
        level(
            "Major Version", [](const Item& i) { return QVariant(workerOf(i).majorVersion); },
            byNumber),
        level(
            "Minor Version", [](const Item& i) { return QVariant(workerOf(i).minorVersion); },
            byNumber),
        level(
            "Point Version", [](const Item& i) { return QVariant(workerOf(i).pointVersion); },
            byNumber),
        level("Changed", changed, humanizedTimeLevelOrderFunction()),
    };
  }();
  return table;
}

}  // namespace model::tool
