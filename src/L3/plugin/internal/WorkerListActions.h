#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class ZxOrder;

namespace type {
class KilnWorker;
}

// What the worker list's built-in actions other than the lock and ping dialogs do. They run on
// the GUI thread; their farm requests block it while they run. The supervisor decides what a
// user may do: hiding the administrators' actions from others only spares them the refusal.
namespace plugin::internal {

// The selection of the worker list's actions: the worker names, in selection order.
QStringList workerNames(const QVariant& selection);
// The records of the workers selected in the main worker list, as the window gives them now
// (the other actions' selection).
QList<std::shared_ptr<type::KilnWorker>> selectedWorkers();

// Adds to the order one filter "name" with a field per name, in order.
void addNameFilter(ZxOrder& order, const QStringList& names);
// Whether the order names a worker: it has filters, each of them has a field, and a filter
// "name" has a non-empty field. An order without one would reach every worker.
bool namesAWorker(const ZxOrder& order);

// Asks (unless the user chose not to be asked again) and orders the named workers to reboot or
// to shut down, tracing the hosts the supervisor reports. Without a name nothing is asked or
// sent; an order that names no worker is not sent. A refused order is shown.
void rebootHosts(const QVariant& selection);
void shutDownHosts(const QVariant& selection);
// Asks, then bans the named workers from the farm (un-ban: the banned hosts' MAC addresses).
// A refusal is shown.
void banHosts(const QVariant& selection);
void unbanHosts(const QVariant& selection);

// The ids of the jobs running on the workers, first seen first: each entry of the workers'
// running-jobs texts cut before its last ".". An idle worker gives one empty id.
QStringList runningJobIds(const QList<std::shared_ptr<type::KilnWorker>>& workers);
// Filters the main job list to the jobs running on the selected workers.
void filterJobsOfWorkers();
// Selects the job running on the one selected worker and that worker's instance of it; warns
// when more than one worker is selected or the worker runs several jobs.
void selectInstanceOfWorker();
// Filters the running instances to the first selected worker.
void filterRunningInstancesOfWorker();

// One warning naming the workers that a request was sent for and that the supervisor refused.
void warnRefused(const QString& title, const QString& what, const QStringList& names);

}  // namespace plugin::internal
