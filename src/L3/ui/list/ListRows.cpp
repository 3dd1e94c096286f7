/*
 * Supplies the job and worker lists with their rows, headers, colours and menu facts. The pull
 * functions query the farm and return rows keyed by job id or worker name; for workers,
 * fillRunningJobs then adds the running jobs from the farm database to rows already pulled. The
 * colour and selection functions work on the items made from such rows. Column numbers tie the
 * parts together: the header order here must agree with listDescription, the column constants and
 * the row builders.
 */
#include "ui/list/ListRows.h"

#include <QColor>
#include <QHash>
#include <QtDebug>

#include "ZxAddress.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "farm/FarmQueries.h"
#include "farm/JobListRow.h"
#include "farm/KilnDB.h"
#include "model/tool/JobLevelFunctions.h"
#include "model/tool/WorkerLevelFunctions.h"
#include "type/KilnItem.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "type/ValueTypes.h"
#include "ui/ThemeManager.h"
#include "util/DateText.h"
#include "util/Strings.h"
#include "util/Username.h"

namespace ui::list {

namespace constants = config::constants;

namespace {

// A filter's comparator must equal one of these exactly once its blanks are trimmed. The warning
// for a bad one prints them in this order.
const QStringList& comparators() {
  static const QStringList list{QStringLiteral("<"),  QStringLiteral(">"), QStringLiteral("<="),
                                QStringLiteral(">="), QStringLiteral("="), QStringLiteral("<>"),
                                QStringLiteral("!=")};
  return list;
}

// Looks up the colour by the text shown in the column. A null item or a text without an entry
// gives an invalid QColor inside a valid QVariant, so the receiver has to test the colour and not
// the variant.
QVariant statusColour(const std::shared_ptr<type::KilnItem>& item, int column,
                      const QMap<QString, QColor>& colours) {
  if (item) {
    const auto found = colours.constFind(item->data(column).toString());
    if (found != colours.constEnd()) return QVariant::fromValue(*found);
  }
  return QVariant::fromValue(QColor());
}

QVariant setting(const type::ConfigDetail& detail) {
  return config::ConfigManager::config(detail)->value();
}

}  // namespace

// The list is built on the first call and shared afterwards, so later calls return the same order.
const QStringList& jobListFields() {
  static const QStringList fields = [] {
    QStringList list = farm::jobBaseFields();
    // The list asks for the data beside the item count.
    list.insert(list.indexOf(QStringLiteral("todo")) + 1, QStringLiteral("data"));
    list.append(QStringLiteral("callbacks"));
    return list;
  }();
  return fields;
}

const QStringList& jobStatusNames() {
  static const QStringList names{"pending", "running", "failed", "killed", "blocked", "complete"};
  return names;
}

const QStringList& workerStateNames() {
  static const QStringList names{"idle", "running", "panic", "down", "locked"};
  return names;
}

// A header's position is its column number: Status is 3 and User is 7. Moving one means changing
// the numbers in listDescription as well.
const QStringList& jobListHeaders() {
  static const QStringList headers{"ID",      "Pgrp",     "Progress", "Status", "Name",
                                   "Cluster", "Priority", "User",     "ETA",    "Submitted",
                                   "Started", "Average",  "Complete", "Slots"};
  return headers;
}

const QStringList& workerListHeaders() {
  static const QStringList headers{"Name",         "State",   "Slots",       "Memory",
                                   "OS",           "Cluster", "Groups",      "Version",
                                   "Running Jobs", "Address", "MAC Address", "Description"};
  return headers;
}

// Asks for the known fields minus the excluded ones, then adds a filter for each usable row of
// column, comparator and value. A bad row is skipped without affecting the others. Excluded names
// must match exactly, including case.
ZxQuery jobListQuery(const QStringList& excluded, const QList<QStringList>& filterRows,
                     const QString& login) {
  ZxQuery query;
  for (const QString& field : jobListFields()) {
    if (!excluded.contains(field)) query.fields().append(new ZxField(util::toZxString(field)));
  }
  for (const QStringList& row : filterRows) {
    // Incomplete rows are dropped silently, unlike those below, which log a warning. Cells after
    // the third are ignored.
    if (row.size() < 3) continue;
    const QString name = row.at(0).simplified();
    if (name.isEmpty()) {
      qWarning().noquote() << "Column name in filter cannot be empty.";
      continue;
    }
    const QString comparator = row.at(1).simplified();
    if (!comparators().contains(comparator)) {
      qWarning().noquote() << QStringLiteral("Column comparator in filter must be one of (%1).")
                                  .arg(comparators().join(QStringLiteral(", ")));
      continue;
    }
    // Trims the ends and also collapses inner blanks, so "a  b" is compared as "a b".
    QString value = row.at(2).simplified();
    if (value.isEmpty()) {
      qWarning().noquote() << "Column value in filter cannot be empty.";
      continue;
    }
    // Replaces each occurrence, even within a longer text: with login "ann", "USERNAME_x" becomes
    // "ann_x".
    value.replace(QStringLiteral("USERNAME"), login);
    query.filters().append(new ZxFilter(util::toZxString(name), util::toZxString(comparator),
                                        util::toZxString(value)));
  }
  return query;
}

// Reads the settings anew on each call, so changed filters or excluded columns apply from the next
// pull.
type::KilnItemModelData pullJobList() {
  QList<QStringList> rows;
  for (const QList<QString>& row :
       setting(constants::configUIJobColumnFilters).value<type::Table>())
    rows.append(row);
  ZxQuery query = jobListQuery(setting(constants::configUIExcludeJobColumns).toStringList(), rows,
                               util::username());
  // Added to the same query as the user's own column filters, hence before it is run.
  farm::applyGlobalJobFilters(query);
  farm::KilnJobList jobs;
  farm::runZxjobinfo(query, jobs, 10000);
  type::KilnItemModelData items;
  for (const auto& job : jobs) {
    if (!job) continue;
    // The id as text is the row's key, while null jobs have been skipped above.
    items.insert(QString::number(job->id), farm::jobListRow(job));
  }
  return items;
}

type::KilnItemModelData pullWorkerList() {
  // Left without fields or filters, in contrast to the job query.
  ZxQuery query;
  farm::KilnWorkerList workers;
  farm::runFullZxhostinfo(query, workers);
  type::KilnItemModelData items;
  for (const auto& worker : workers) {
    if (!worker) continue;
    items.insert(worker->name, farm::workerListRow(worker));
  }
  return items;
}

// Works in two passes so that one database call covers the whole list: the first gathers the
// addresses, the second writes the answers back. With no rows or no open database the rows stay
// untouched.
void fillRunningJobs(type::KilnItemModelData& rows) {
  const std::shared_ptr<farm::KilnDB>& database = farm::KilnDB::me();
  if (rows.isEmpty() || !database || !database->isOpen()) return;
  // Points into the rows themselves, which holds as long as nothing is inserted or removed before
  // the second pass ends.
  QList<QPair<type::KilnItemData*, int>> workers;
  for (type::KilnItemData& row : rows) {
    const type::KilnWorker* worker = row.element ? row.element->asWorker() : nullptr;
    // The farm database keys a worker by the value of its dotted address.
    if (worker)
      workers.append(
          {&row, static_cast<int>(ZxAddress(util::toZxString(worker->address)).value())});
  }
  QList<int> addresses;
  for (const auto& [row, address] : std::as_const(workers)) addresses.append(address);
  const QHash<int, QString> running = database->getSubJobsForWorkers(addresses);
  for (const auto& [row, address] : std::as_const(workers)) {
    // A worker missing from the answer gets an empty text, which also clears an earlier one. The
    // element and the displayed column are both set so that they agree.
    row->element->asWorker()->runningJobs = running.value(address);
    row->columns.insert(constants::workerListRunningJobsColumn, running.value(address));
  }
}

QVariant jobRowColour(const std::shared_ptr<type::KilnItem>& item) {
  return statusColour(item, constants::jobListStatusColumn, ThemeManager::jobStatusColorMap());
}

QVariant workerRowColour(const std::shared_ptr<type::KilnItem>& item) {
  return statusColour(item, constants::workerListStateColumn, ThemeManager::workerStatusColorMap());
}

// Collects the distinct statuses and owners in the order first met. Jobs running/ann, failed/ann
// and running/bob give statuses running, failed and owners ann, bob. Null items and those that are
// not jobs are passed over; if no job is left, show is not set here.
MenuSelection jobMenuSelection(const QList<std::shared_ptr<type::KilnItem>>& items) {
  MenuSelection selection;
  // From 11 items on, nothing is examined: both lists stay empty, so a reader must test enableAll
  // before relying on them. Ten items are still looked at one by one.
  if (items.size() > 10) {
    selection.show = selection.enableAll = true;
    return selection;
  }
  for (const auto& item : items) {
    const auto element = item ? item->element() : nullptr;
    const type::KilnJob* job = element ? element->asJob() : nullptr;
    if (!job) continue;
    selection.show = true;
    if (!selection.statuses.contains(job->status)) selection.statuses.append(job->status);
    if (!selection.owners.contains(job->user)) selection.owners.append(job->user);
  }
  return selection;
}

// Examines the whole selection whatever its size, and leaves the owners empty, since just the
// states are gathered.
MenuSelection workerMenuSelection(const QList<std::shared_ptr<type::KilnItem>>& items) {
  MenuSelection selection;
  for (const auto& item : items) {
    const auto element = item ? item->element() : nullptr;
    const type::KilnWorker* worker = element ? element->asWorker() : nullptr;
    if (!worker) continue;
    selection.show = true;
    if (!selection.statuses.contains(worker->state)) selection.statuses.append(worker->state);
  }
  return selection;
}

// Kinds other than job get the worker column numbers, but the built-in level functions are set
// just for the two known kinds.
widget::ListDescription listDescription(const QString& kind, const QList<QString>& titles) {
  namespace constants = config::constants;
  const bool jobs = kind == constants::modelListJob;
  widget::ListDescription list;
  list.titles = titles;
  // For jobs this covers ID to Priority; for workers Name to MAC Address, leaving out Description.
  for (int column = 0; column <= (jobs ? 6 : 10); ++column) list.searched.append(column);
  // These are ID, Pgrp and Priority for jobs, and Slots, Version and Running Jobs for workers.
  list.numeric = jobs ? QList<int>{0, 1, 6} : QList<int>{2, 7, 8};
  if (jobs) {
    // The User column in jobListHeaders(). Workers have no such column, so their owner keeps its
    // default.
    list.owner = 7;
    list.builtInLevels = &model::tool::buildJobLevelFunctions;
    list.catchUpJobs = true;
  } else if (kind == constants::modelListWorker) {
    list.builtInLevels = &model::tool::buildWorkerLevelFunctions;
  }
  return list;
}

widget::ListDescription jobListDescription() {
  return listDescription(config::constants::modelListJob, jobListHeaders());
}

widget::ListDescription workerListDescription() {
  return listDescription(config::constants::modelListWorker, workerListHeaders());
}

}  // namespace ui::list
