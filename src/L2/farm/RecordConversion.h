#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

#include "type/KilnJob.h"
#include "type/KilnPackage.h"
#include "type/KilnStatusTally.h"
#include "type/KilnSubJob.h"
#include "type/KilnWorker.h"

class ZxJob;
class ZxHost;
class ZxSubjob;
class ZxStatusTally;
class ZxPackage;
class ZxString;

// Farm records (byte strings, packed sets, farm times) into the application's value records.
// Every conversion makes a new record; a null farm record gives one with default fields.
namespace farm {

// The farm's byte string as UTF-8 text; an empty one gives the null text.
QString zxText(const ZxString& bytes);

std::shared_ptr<type::KilnJob> zxJobToKilnJob(const ZxJob* job);
// Everything but `runningJobs`, which comes from the farm database for a whole load at once
// (farm::KilnDB::getSubJobsForWorkers). Not thread-safe: the worker id table is shared.
std::shared_ptr<type::KilnWorker> zxHostToKilnWorker(const ZxHost* host);
type::KilnSubJob zxSubjobToKilnSubJob(const ZxSubjob* subjob);
type::KilnStatusTally zxStatusTallyToKilnStatusTally(const ZxStatusTally& tally);
// Appends the node's children, each with its own children, in order; null children are skipped.
void zxPackageToKilnPackages(const ZxPackage& node, QList<type::KilnPackage>& into);

// "a=1,b=2" as a map; no blanks trimmed, empty keys and "host.kiln_class" dropped, a later
// duplicate wins, a value ends at a second "=".
QMap<QString, QString> keyValueStringToMap(const QString& text);
// The text without blanks, split at the separator with empty parts kept; an empty text gives
// an empty list.
QStringList fieldStringToList(const QString& text, const QString& separator);
// An active worker's state from its "used/total" processor slots: "locked" with no slots,
// "idle" with none used, else "running". Other states pass through. `parts` has two or more.
QString workerStateFromSlots(const QStringList& parts, const QString& state);

}  // namespace farm
