#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "model/JobHistory.h"
#include "type/KilnJob.h"

class ZxQuery;

// What the job detail panels make of a job record, apart from any widget: the re-read of the
// selected job, the properties text, the average frame time, the history, the package rows and
// the internal fields. The record functions work on a copy the caller owns.
namespace ui {

// The 46 fields of the selected job's re-read, in the order asked.
const QStringList& jobRefreshFields();
// One "id" filter with the job's id and the 46 fields.
void buildJobRefreshQuery(int jobId, ZxQuery& query);
// Re-reads the job through the farm-data layer's 5000 ms query cache and copies the label,
// agenda, instances, callbacks and packages of the first job found into `job`; every other
// field stays as the live list left it. False (nothing copied) when the farm gives no job.
// Blocks for one farm conversation unless the cache answers.
// An answer older than the record's last update is not taken from the cache but asked again.
bool refreshJobRecord(type::KilnJob& job);
// What a re-read replaces of a record: the label, agenda, instances, callbacks and packages.
void copyReReadFields(const type::KilnJob& from, type::KilnJob& to);

// Seconds per finished item: agenda items and their tally when the job has an agenda, else the
// instances and theirs; the sum over items in "complete" divided by the tally's complete count.
double averageFrameTime(const type::KilnJob& job);
// The lines of the properties pane, joined by "\n".
QString jobPropertiesText(const type::KilnJob& job, double averageFrameTime);

// The job's history from the farm; false when the request fails. Running out of memory for the
// request's job id is the application's error "Could not allocate memory.".
bool readJobHistory(int jobId, model::JobHistory& history);

// Rows of the package table: packages by name (a later one of a name replaces the earlier),
// each followed depth first by its descendants.
QList<QPair<QString, QString>> jobPackageRows(const type::KilnJob& job);

// The job's fields that other panels show, left out of the internals table.
bool isInternalDetailSkipped(const QString& key);
// The internals table's rows: every field not skipped, its value as variantToString prints it.
QMap<QString, QString> internalDetails(const QVariantMap& jobinfo);

}  // namespace ui
