#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "ZxQuery.h"
#include "type/KilnItemData.h"
#include "ui/widget/ListDescription.h"

namespace type {
class KilnItem;
class KilnWorker;
}  // namespace type

// The rows of the job and worker lists: what the lists ask the farm for, the cells of a row and
// its colour. The pulls block for a farm request and run where the list loads (the GUI thread).
namespace ui::list {

// The job fields the job list asks for, in the order it asks.
const QStringList& jobListFields();

// The job list's query: its fields less the excluded ones (exact names), then one filter per
// valid row of field, comparator and value. "USERNAME" in a value stands for `login`. A row of
// fewer than three cells is skipped silently, any other faulty row with a warning.
ZxQuery jobListQuery(const QStringList& excluded, const QList<QStringList>& filterRows,
                     const QString& login);

// The farm's jobs under their ids (rows as farm::jobListRow builds them), through the farm-data
// layer's 10 s query cache; the configured exclusions, filter rows and job limits apply.
type::KilnItemModelData pullJobList();
// The farm's workers under their names; asks the farm every time.
type::KilnItemModelData pullWorkerList();

// The farm database's running instances of the rows' workers, in place of what the rows carry
// (the proxy service's rows carry none). Rows stay as they are while the database is not
// connected: a push never waits for a connection to be made.
void fillRunningJobs(type::KilnItemModelData& rows);

// The status colour of the theme for the row's status; an invalid colour (no background) for an
// unknown status.
QVariant jobRowColour(const std::shared_ptr<type::KilnItem>& item);
QVariant workerRowColour(const std::shared_ptr<type::KilnItem>& item);

// What a context menu over list rows offers its plug-ins: every plug-in enabled at once for
// more than 10 rows; else the distinct statuses and owners (workers: states, no owners) of the
// record rows, first seen first. No menu when at most 10 rows hold no record of the kind.
struct MenuSelection {
  bool show = false;
  bool enableAll = false;
  QStringList statuses;
  QStringList owners;
};
MenuSelection jobMenuSelection(const QList<std::shared_ptr<type::KilnItem>>& items);
MenuSelection workerMenuSelection(const QList<std::shared_ptr<type::KilnItem>>& items);

// Status names of the job list's buttons and state names of the worker list's, in button order.
const QStringList& jobStatusNames();
const QStringList& workerStateNames();
const QStringList& jobListHeaders();
const QStringList& workerListHeaders();

// The job and worker lists as a list dock is told of them. Other titles keep the columns'
// places; a list of another kind is searched in its first eleven columns and has nothing else.
widget::ListDescription listDescription(const QString& kind, const QList<QString>& titles);
widget::ListDescription jobListDescription();
widget::ListDescription workerListDescription();

}  // namespace ui::list
