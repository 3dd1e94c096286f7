// The job and worker lists of the main window, the selections read from them
// and the menus over them.

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDockWidget>
#include <QGraphicsSceneContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <utility>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "model/DataModelManager.h"
#include "model/FrameModel.h"
#include "model/FrameThumbnailDelegate.h"
#include "model/InstanceItem.h"
#include "model/KilnItemCustomTreeProxyModel.h"
#include "plugin/IPlugin.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/PanelPlugin.h"
#include "proxy/KilnSupervisorProxyClient.h"
#include "type/KilnItem.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/ScopedBusyCursor.h"
#include "ui/list/ListRows.h"
#include "ui/util/JobDetails.h"
#include "ui/widget/BookmarkText.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/HostConfigurationWidget.h"
#include "ui/widget/PipelineDock.h"
#include "ui/widget/PropertiesWidget.h"
#include "ui/widget/RunningInstancesWidget.h"
#include "ui/widget/util/HostPropertySections.h"
#include "util/Connections.h"
#include "util/DateText.h"
#include "util/SourcePath.h"

namespace ui {

namespace constants = config::constants;
using ItemList = QList<std::shared_ptr<type::KilnItem>>;

namespace {

// Sets the title apart with two spaces before and three after: "Jobs (a)" becomes "  Jobs (a)   ".
// The dock's toggle action takes its text from the title, which is why removeCustomDock compares
// trimmed texts.
void padTitle(QDockWidget* dock) {
  dock->setWindowTitle(QStringLiteral("  %1   ").arg(dock->windowTitle()));
}

// The returned pointer does not own the record. It may be used only while the item, or someone
// else, still holds the element.
type::KilnJob* jobOf(const std::shared_ptr<type::KilnItem>& item) {
  const auto element = item ? item->element() : nullptr;
  return element ? element->asJob() : nullptr;
}

// The row's record through its cell in the main column; null for a level row or
// a gone item.
type::KilnJob* jobAt(const std::shared_ptr<model::KilnItemCustomTreeProxyModel>& model,
                     const QModelIndex& index) {
  if (!model || !index.isValid()) return nullptr;
  const QModelIndex main = index.siblingAtColumn(constants::genericListMainColumn);
  auto* item = static_cast<type::KilnItem*>(main.internalPointer());
  if (!item) return nullptr;
  const auto element = item->element();
  return element ? element->asJob() : nullptr;
}

void etaColumn(const std::shared_ptr<model::KilnItemCustomTreeProxyModel>& model,
               const QModelIndex& index) {
  type::KilnJob* job = jobAt(model, index);
  if (!job) return;
  // The record says what the cell says: every reader of it (the properties, plug-ins) agrees.
  type::setListEstimate(*job, job->averageFrameTime);
  // The seconds are worked out from the record after the estimate was stored in it, so the order
  // of these two statements matters.
  model->setData(index, util::durationText(type::estimatedSecondsLeft(*job)), Qt::EditRole);
}

// Unlike etaColumn this only writes the cell, as the record already holds the average it shows.
void averageColumn(const std::shared_ptr<model::KilnItemCustomTreeProxyModel>& model,
                   const QModelIndex& index) {
  type::KilnJob* job = jobAt(model, index);
  if (!job) return;
  model->setData(index, util::durationText(job->averageFrameTime), Qt::EditRole);
}

// Each visible column of the view from `first` to `last` fitted to its contents, widened by
// `extra` pixels.
void fitColumns(QTreeView* view, int extra, int first = 0,
                int last = std::numeric_limits<int>::max()) {
  if (!view->model()) return;
  // The default upper bound is cut to the last real column: 8 columns give 7. A model without
  // columns gives -1, and the loop does not run.
  last = std::min(last, view->model()->columnCount() - 1);
  for (int column = std::max(first, 0); column <= last; ++column) {
    view->resizeColumnToContents(column);
    // The extra is added to the width just fitted, so repeated fits do not make the column grow:
    // contents of 80 pixels with an extra of 20 give 100 each time.
    if (extra) view->setColumnWidth(column, view->columnWidth(column) + extra);
  }
}

// A tree whose dock shows: every column when it missed a fit while hidden, else `columns`.
void fitShownTree(QTreeView* tree, bool& unfit, int extra, std::initializer_list<int> columns) {
  // The flag is read and cleared in one step, so a missed fit is made up for once. Later showings
  // measure just the few columns listed, which is far cheaper on a long tree.
  if (std::exchange(unfit, false)) return fitColumns(tree, extra);
  for (int column : columns) tree->resizeColumnToContents(column);
}

}  // namespace

// ---- job and worker docks
// -----------------------------------------------------------------

void KilnUIMainWindow::configureCustomJobDock(widget::CustomModelViewDock* dock,
                                              const QString& name) {
  // init comes before everything else here, because the presets applied further down are those it
  // reads.
  dock->init(name, constants::modelListJob, list::jobListDescription(), &list::pullJobList,
             &list::jobRowColour);
  dock->setStatuses(constants::jobListStatusColumn, list::jobStatusNames());
  // The dock is captured along with the window, so that jobSelected knows which of the job lists
  // is to become the active one.
  dock->setSelectionCallback([this, dock](const ItemList& items) { jobSelected(dock, items); });
  // The cells of these two columns are written by the functions above, from the job's record.
  dock->setColumnFunctions({{constants::jobListETAColumn, &etaColumn},
                            {constants::jobListAverageColumn, &averageColumn}});
  QTreeView* view = dock->treeView();
  // A tree view reports the point in the coordinates of its viewport, so it is mapped from there.
  // Mapping it from the view itself would put the menu off by the height of the header.
  connect(
      view, &QWidget::customContextMenuRequested, view,
      [this, dock, view](const QPoint& point) {
        showJobMenu(dock, _jobTreeMenu, view->viewport()->mapToGlobal(point));
      },
      Qt::DirectConnection);
  // The user's first preset of the kind, as the dock read them in init.
  if (const auto presets = dock->presets(); !presets.isEmpty())
    dock->setLevelState(presets.first().state);
  // Done before the client's signals are connected, so that the pending load is in place when the
  // first pushed batch is handled.
  dock->applyPendingTreeLoad();
  connectProxy(dock, true);
  // A direct call from the dock's own signal works because removeCustomDock closes and unhooks the
  // dock without deleting it itself.
  connect(
      dock, &widget::CustomModelViewDock::removeDockRequested, dock,
      [this](const QString& removed) { removeCustomDock(removed); }, Qt::DirectConnection);
  // Reads the window's current job again, whichever list was double-clicked. Without a current job
  // nothing happens.
  connect(
      dock, &widget::CustomModelViewDock::doubleClicked, dock,
      [this] {
        if (currentJob()) refreshJob(currentJob(), false);
      },
      Qt::DirectConnection);
  // The padding goes on the title the dock has by now, so this has to follow init, which is given
  // the name.
  padTitle(dock);
}

// The counterpart of configureCustomJobDock, in the same order of steps. A worker list has no
// computed columns and no action on a double click, and its menu handler maps the point itself.
void KilnUIMainWindow::configureCustomWorkerDock(widget::CustomModelViewDock* dock,
                                                 const QString& name) {
  dock->init(name, constants::modelListWorker, list::workerListDescription(), &list::pullWorkerList,
             &list::workerRowColour);
  dock->setStatuses(constants::workerListStateColumn, list::workerStateNames());
  dock->setSelectionCallback([this, dock](const ItemList& items) { workerSelected(dock, items); });
  QTreeView* view = dock->treeView();
  connect(
      view, &QWidget::customContextMenuRequested, view,
      [this, dock](const QPoint& point) { showWorkerMenu(dock, point); }, Qt::DirectConnection);
  // The user's first preset of the kind, as the dock read them in init.
  if (const auto presets = dock->presets(); !presets.isEmpty())
    dock->setLevelState(presets.first().state);
  dock->applyPendingTreeLoad();
  connectProxy(dock, false);
  connect(
      dock, &widget::CustomModelViewDock::removeDockRequested, dock,
      [this](const QString& removed) { removeCustomDock(removed); }, Qt::DirectConnection);
  padTitle(dock);
}

// Connects one dock to the client's pushes. Job docks each take their own batches, while worker
// batches enter through the main dock's connection and are handed out by workersUpdated.
void KilnUIMainWindow::connectProxy(widget::CustomModelViewDock* dock, bool jobs) {
  // The client may outlive the dock: the dock is the context of each connection, so a dock
  // that is gone, or removed (its connections cut), receives nothing.
  const auto client = webSocketClient();
  using Client = proxy::KilnSupervisorProxyClient;
  // The reset runs directly while batches are queued, so it is done before a batch sent after the
  // reconnection is handled.
  connect(
      client.get(), &Client::reconnected, dock, [dock] { dock->resetModels(); },
      Qt::DirectConnection);
  if (jobs) {
    // Each job dock updates its own rows, but just the main dock's connection goes on to the shown
    // job. With two custom job docks a batch causes three updateData calls and one jobsUpdated.
    connect(
        client.get(), &Client::jobsUpdated, dock,
        [this, dock](const type::KilnItemModelData& items) {
          dock->updateData(items);
          if (dock == _mainJobDock) jobsUpdated(items);
        },
        Qt::QueuedConnection);
    connect(
        client.get(), &Client::jobsRemoved, dock,
        [this, dock](const QVariantList& ids) {
          dock->removeItems(ids);
          if (dock == _mainJobDock) jobsRemoved(ids);
        },
        Qt::QueuedConnection);
  } else {
    // One handler for every worker dock: the running jobs of a batch are read once.
    if (dock == _mainWorkerDock) {
      // The main dock is recognised while connecting, not when the signal comes as with the jobs,
      // so _mainWorkerDock must be set before this runs for it. The context is the window, since
      // the handler serves the other worker docks too.
      connect(
          client.get(), &Client::workersUpdated, this,
          [this](const type::KilnItemModelData& items) { workersUpdated(items); },
          Qt::QueuedConnection);
    }
    // A removal needs no shared preparation, so each worker dock takes it by itself.
    connect(
        client.get(), &Client::workersRemoved, dock,
        [dock](const QVariantList& ids) { dock->removeItems(ids); }, Qt::QueuedConnection);
  }
}

// Keeps the panels on the shown job in step with a pushed batch: finds the job's row, moves the
// panels to its new record and asks for a re-read.
void KilnUIMainWindow::jobsUpdated(const type::KilnItemModelData& items) {
  const std::shared_ptr<type::KilnJob> shown = currentJob();
  if (!shown) return;
  // Batches of jobs are keyed by the id as text. A batch without the shown job leaves the panels
  // alone and costs no re-read.
  const auto row = items.constFind(QString::number(shown->id));
  if (row == items.cend()) return;
  // The batch gave the row a new record: the panels follow it, not the one it replaced, which
  // keeps the status, tallies and times of the moment the job was selected.
  std::shared_ptr<type::KilnJob> job = shown;
  // A row without a job record, or with the very record already shown, keeps the present one; the
  // re-read below happens all the same.
  if (type::KilnJob* pushed = row->element ? row->element->asJob() : nullptr;
      pushed && pushed != shown.get()) {
    // The pointer shares ownership with the row's element while pointing at its job part, so the
    // record lives on even if the list drops the row.
    job = std::shared_ptr<type::KilnJob>(row->element, pushed);
    // Until the re-read answers, what was read of the job before; kept should it not answer.
    copyReReadFields(*shown, *job);
    // Swapped only if the data model still holds the record the panels had. The earlier details
    // were copied first, so readers of the current job do not find them missing in between.
    if (model::DataModelManager::currentJob() == shown) model::DataModelManager::setCurrentJob(job);
  }
  // One re-read per batch, however many job docks the batch reached.
  refreshJob(job, false);
}

// Clears the panels when the job they show is among the removed ones. Other removals leave them as
// they are.
void KilnUIMainWindow::jobsRemoved(const QVariantList& ids) {
  const std::shared_ptr<type::KilnJob> shown = currentJob();
  if (!shown) return;
  const QString id = QString::number(shown->id);
  for (const QVariant& removed : ids) {
    // Compared as text, so an id matches whether the variant holds the number 42 or the string
    // "42".
    if (removed.toString() != id) continue;
    showNoJob();
    return;
  }
}

// Hands one batch to the main worker dock and every custom worker dock, then refreshes the host
// details. The batch is taken by value because the running jobs are filled into it first.
void KilnUIMainWindow::workersUpdated(type::KilnItemModelData items) {
  // Has to precede the updateData calls, so that all lists receive the rows with the running jobs
  // already in them.
  list::fillRunningJobs(items);
  _mainWorkerDock->updateData(items);
  // _customDocks holds job lists as well, hence the test of the type.
  for (widget::CustomModelViewDock* dock : std::as_const(_customDocks)) {
    if (dock->type() == constants::modelListWorker) dock->updateData(items);
  }
  // The details follow the worker they show as the list now holds it; its configuration is read
  // again only when it is selected.
  if (!_activeWorkerDock || !_form->hostPropertiesDock->isVisible()) return;
  // Read only after the docks took the batch, so that the selected row yields its new record. Of
  // several selected workers the first counts.
  const ItemList selected = _activeWorkerDock->selectedItems();
  const auto element =
      selected.isEmpty() || !selected.first() ? nullptr : selected.first()->element();
  const type::KilnWorker* worker = element ? element->asWorker() : nullptr;
  // Worker batches are keyed by name. The details are rebuilt only if the batch contains the
  // worker they show.
  if (worker && items.contains(worker->name))
    _form->hostPropertiesWidget->setData(widget::hostPropertySections(*worker));
}

// Makes the first selected job the current one and its dock the active list. An empty selection,
// or a first row without a job, changes nothing, so the panels keep the last job shown.
void KilnUIMainWindow::jobSelected(widget::CustomModelViewDock* dock, const ItemList& items) {
  if (items.isEmpty()) return;
  const auto element = items.first() ? items.first()->element() : nullptr;
  if (!element || !element->asJob()) return;
  const std::shared_ptr<type::KilnJob> job(element, element->asJob());
  // Set before the test for the same job: choosing the shown job in another list must still make
  // that list the active one, which selectedJobs reads from.
  _activeJobDock = dock;
  _form->stdoutBookmarkText->seekToTop();
  _form->stderrBookmarkText->seekToTop();
  // The same id needs no new read here; jobsUpdated and a double click take care of freshness.
  if (currentJob() && currentJob()->id == job->id) return;
  refreshJob(job, false);
  model::DataModelManager::setCurrentJob(job);
  // Emitted from the event loop, after the selection callback has returned. The captured pointer
  // keeps the record alive until then.
  QTimer::singleShot(1, this, [this, job] { emit jobSelectionChanged(job); });
}

// Makes the dock the active worker list and fills the host details from the first selected worker.
// Without a worker in the first row nothing changes.
void KilnUIMainWindow::workerSelected(widget::CustomModelViewDock* dock, const ItemList& items) {
  if (items.isEmpty()) return;
  const auto element = items.first() ? items.first()->element() : nullptr;
  if (!element || !element->asWorker()) return;
  _activeWorkerDock = dock;
  // The details and the configuration are filled only while their dock can be seen; the signal
  // below goes out in either case.
  if (_form->hostPropertiesDock->isVisible()) {
    _form->hostPropertiesWidget->setData(widget::hostPropertySections(*element->asWorker()));
    _form->hostConfigurationWidget->setWorker({element, element->asWorker()});
  }
  QTimer::singleShot(1, this, [this] { emit workerSelectionChanged(); });
}

// Rebuilds the job menu for the dock's selection and opens it. The point is global because the
// request may come from a job tree or from the dependency graph.
void KilnUIMainWindow::showJobMenu(widget::CustomModelViewDock* dock, QMenu* menu,
                                   const QPoint& globalPoint) {
  const ItemList items = dock->selectedItems();
  if (items.isEmpty()) return;
  const list::MenuSelection selection = list::jobMenuSelection(items);
  if (!selection.show) return;
  const auto registry = plugin::PluginManager::me();
  const QString& context = constants::pluginTypeJobContextMenu;
  // The plug-ins' states are brought up to date before setupMenu builds the entries, so the menu
  // reflects the present selection.
  for (const auto& plugin : std::as_const(registry->plugins(QStringLiteral("menu"), context))) {
    // enableAll overrides the plug-ins' own judgement; otherwise each decides from the statuses
    // and owners found among the selected jobs.
    if (selection.enableAll) {
      plugin->setEnabled(true);
    } else {
      plugin->updateEnabled(selection.statuses, selection.owners);
    }
  }
  // The menu object is used again for each request, so without clearing it the entries would pile
  // up.
  menu->clear();
  registry->setupMenu(context, menu);
  // popup returns at once, leaving the menu open. A menu that no plug-in filled is not shown.
  if (!menu->isEmpty()) menu->popup(globalPoint);
}

// Follows showJobMenu for workers: the plug-ins get an empty list of owners, and two panel entries
// are added after the plug-ins' own. The point is relative to the tree's viewport and is mapped
// only when the menu opens.
void KilnUIMainWindow::showWorkerMenu(widget::CustomModelViewDock* dock, const QPoint& point) {
  const ItemList items = dock->selectedItems();
  if (items.isEmpty()) return;
  const list::MenuSelection selection = list::workerMenuSelection(items);
  if (!selection.show) return;
  const auto registry = plugin::PluginManager::me();
  const QString& context = constants::pluginTypeWorkerContextMenu;
  for (const auto& plugin : std::as_const(registry->plugins(QStringLiteral("menu"), context)))
    plugin->updateEnabled(selection.statuses, QStringList());
  _workerTreeMenu->clear();
  registry->setupMenu(context, _workerTreeMenu);
  // Comes after setupMenu so that the panel entries stand last, and before the test for an empty
  // menu so that they count in it.
  addWorkerPanelEntries(_workerTreeMenu);
  if (!_workerTreeMenu->isEmpty())
    _workerTreeMenu->popup(dock->treeView()->viewport()->mapToGlobal(point));
}

// Adds an entry for each of two panel plug-ins that is registered, really is a PanelPlugin and
// counts as usable. An entry that fails one of these tests is left out, not greyed.
void KilnUIMainWindow::addWorkerPanelEntries(QMenu* menu) {
  const auto registry = plugin::PluginManager::me();
  const QString panel = QStringLiteral("panel");
  const QString& context = constants::pluginTypeWorkerContextMenu;
  // The two panels differ in what counts as enabled: the plug-in's own flag, the action's state.
  struct Entry {
    QString name;
    QString text;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    bool (*usable)(const plugin::IPlugin&);
  };
  const Entry entries[] = {
      {QStringLiteral("Config On Supervisor"), QStringLiteral("Config On Supervisor panel"),
       [](const plugin::IPlugin& p) { return p.enabled(); }},
      {QStringLiteral("Lock Schedule"), QStringLiteral("Lock schedule panel"),
       [](const plugin::IPlugin& p) { return p.isEnabled(); }}};
  for (const Entry& entry : entries) {
    if (!registry->pluginExists(panel, context, entry.name)) continue;
    const auto found = std::dynamic_pointer_cast<plugin::impl::PanelPlugin>(
        registry->plugin(panel, context, entry.name));
    if (!found || !entry.usable(*found)) continue;
    // The action keeps the panel alive until the menu is cleared for the next request.
    QAction* action = menu->addAction(entry.text);
    connect(action, &QAction::triggered, action, [found] {
      // show brings back a closed dock and raise puts it in front of those sharing its tabs. The
      // dock is asked for at the click, as the panel may have none.
      if (QDockWidget* dock = found->dock()) {
        dock->show();
        dock->raise();
      }
    });
  }
}

// Takes a custom dock out of the window: its entry in the map, its connections, its place, its
// role as active list and its menu action. An unknown name does nothing, so a repeated request
// does no harm.
void KilnUIMainWindow::removeCustomDock(const QString& name) {
  widget::CustomModelViewDock* dock = _customDocks.take(name);
  if (!dock) return;
  dock->close();
  // Three cuts are needed, one per direction: from the window to the dock, from the dock to anyone
  // except for destroyed, and from the client to the dock. Without the last a removed dock would
  // go on taking batches.
  disconnect(this, nullptr, dock, nullptr);
  util::disconnectAllButDestroyed(dock);
  if (const auto client = webSocketClient()) client->disconnect(dock);
  removeDockWidget(dock);
  // A removed dock keeps no list role.
  if (_activeJobDock == dock) _activeJobDock = _mainJobDock;
  if (_activeWorkerDock == dock) _activeWorkerDock = _mainWorkerDock;
  // The action's text carries the padding of padTitle while the name does not, so "  Jobs (a)   "
  // and "Jobs (a)" are compared trimmed.
  const QString trimmed = name.trimmed();
  // actions() returns a copy of the list, so removing an action does not disturb the loop.
  for (QAction* action : _form->menuPanels->actions()) {
    if (action->text().trimmed() == trimmed) _form->menuPanels->removeAction(action);
  }
}

widget::CustomModelViewDock* KilnUIMainWindow::addCustomJobDock(const QString& name, bool show) {
  return addCustomDock(name, show, true);
}

widget::CustomModelViewDock* KilnUIMainWindow::addCustomWorkerDock(const QString& name, bool show) {
  return addCustomDock(name, show, false);
}

// Creates, configures and registers a list dock, with the window as its parent. The name must not
// be in use: insert would replace the map's entry, and the earlier dock could no longer be found
// by name.
widget::CustomModelViewDock* KilnUIMainWindow::addCustomDock(const QString& name, bool show,
                                                             bool jobs) {
  auto* dock = new widget::CustomModelViewDock(this);
  if (jobs)
    configureCustomJobDock(dock, name);
  else
    configureCustomWorkerDock(dock, name);
  // Without show the dock gets no place in the window, which is then left to the caller.
  if (show) {
    dock->setFloating(false);
    addDockWidget(jobs ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea, dock);
    dock->show();
  }
  // Added after the configuration, when the title and thus the action's text are complete.
  _form->menuPanels->addAction(dock->toggleViewAction());
  dock->setIsRemovable(true);
  _customDocks.insert(name, dock);
  return dock;
}

void KilnUIMainWindow::linkJobDock(widget::CustomModelViewDock* dock) const {
  _mainJobDock->link(dock);
}

// An empty selection does not clear the current job, because jobSelected returns early on it; the
// panels keep what they show.
void KilnUIMainWindow::clearJobSelection() {
  _mainJobDock->setSelection({});
  for (widget::CustomModelViewDock* dock : std::as_const(_customDocks)) dock->setSelection({});
}

// Goes to the main list alone, so custom job lists keep the filters they have. Raising brings the
// filtered list in front of docks sharing its tabs.
void KilnUIMainWindow::setJobFilter(const QString& text) {
  _mainJobDock->setFilter(text);
  _mainJobDock->raise();
}

void KilnUIMainWindow::setWorkerFilter(const QString& text) {
  _mainWorkerDock->setFilter(text);
  _mainWorkerDock->raise();
}

void KilnUIMainWindow::setRunningInstanceFilter(const QString& text) {
  _form->runningInstancesWidget->setFilter(text);
  _form->runningInstancesDock->raise();
}

// Falls back on the main list until a job has been selected somewhere. A removed dock is replaced
// in the same way by removeCustomDock.
widget::CustomModelViewDock* KilnUIMainWindow::activeJobDock() {
  if (!_activeJobDock) _activeJobDock = _mainJobDock;
  return _activeJobDock;
}

widget::CustomModelViewDock* KilnUIMainWindow::activeWorkerDock() {
  if (!_activeWorkerDock) _activeWorkerDock = _mainWorkerDock;
  return _activeWorkerDock;
}

// ---- selections
// ---------------------------------------------------------------------------

QList<std::shared_ptr<type::KilnJob>> KilnUIMainWindow::selectedJobs() {
  QList<std::shared_ptr<type::KilnJob>> jobs;
  for (const auto& item : activeJobDock()->selectedItems()) {
    const auto element = item ? item->element() : nullptr;
    // Rows without a job are left out. Each pointer shares ownership of the row's element, so
    // callers may keep the job although a batch replaces the row's record.
    if (element && element->asJob()) jobs.append({element, element->asJob()});
  }
  return jobs;
}

QList<int> KilnUIMainWindow::selectedJobIds() {
  QList<int> ids;
  for (const auto& job : selectedJobs()) ids.append(job->id);
  return ids;
}

// Jobs 101 and 102 give "101 102". With nothing selected the clipboard is set to an empty text.
void KilnUIMainWindow::copyJobIdsToClipboard() {
  QStringList ids;
  for (int id : selectedJobIds()) ids.append(QString::number(id));
  QApplication::clipboard()->setText(ids.join(' '), QClipboard::Clipboard);
}

QList<std::shared_ptr<type::KilnWorker>> KilnUIMainWindow::selectedWorkers() {
  QList<std::shared_ptr<type::KilnWorker>> workers;
  for (const auto& item : activeWorkerDock()->selectedItems()) {
    const auto element = item ? item->element() : nullptr;
    // Ownership is shared with the element as in selectedJobs, so a worker outlasts the
    // replacement of its row.
    if (element && element->asWorker()) workers.append({element, element->asWorker()});
  }
  return workers;
}

QStringList KilnUIMainWindow::selectedWorkerNames() {
  QStringList names;
  for (const auto& worker : selectedWorkers()) names.append(worker->name);
  return names;
}

namespace {

// The selected rows (column 0) of a view over a filter proxy, as source rows
// that hold an item, in selection order.
QList<QModelIndex> selectedSourceRows(QAbstractItemView* view) {
  QList<QModelIndex> rows;
  // A view without a model has no selection model either.
  if (!view->selectionModel()) return rows;
  auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model());
  // selectedRows reports a row only when all its columns are selected, so code that selects rows
  // for these readers must select them whole.
  for (const QModelIndex& index : view->selectionModel()->selectedRows(0)) {
    const QModelIndex source = proxy ? proxy->mapToSource(index) : index;
    // A row with no item behind it is dropped, so callers may cast the internal pointer without
    // testing it.
    if (source.isValid() && source.internalPointer()) rows.append(source);
  }
  return rows;
}

// Joins the numbers in the first two columns: 1201 and 7 give "1201:7". A cell that is not a
// number counts as 0.
QString pairText(const QModelIndex& row, int role) {
  return QStringLiteral("%1:%2")
      .arg(row.siblingAtColumn(0).data(role).toInt())
      .arg(row.siblingAtColumn(1).data(role).toInt());
}

// The records' entries whose ids were named, in the record's order, each once.
template <typename T>
QList<T*> pick(QList<T>& entries, const QList<int>& ids) {
  QList<T*> picked;
  // The pointers lead into the record's own list. They hold until that list changes or the record
  // goes, so callers should use them at once.
  for (T& entry : entries) {
    if (ids.contains(entry.id)) picked.append(&entry);
  }
  return picked;
}

}  // namespace

QList<QModelIndex> KilnUIMainWindow::selectedFrameRows() const {
  return selectedSourceRows(_form->framesTree);
}

// Turns the selected rows into the work entries of their job. The rows are taken to belong to one
// job, so the id read from the last one stands for all; with no rows it stays -1.
QList<type::KilnWork*> KilnUIMainWindow::selectedFrames() {
  int rowJob = -1;
  QList<int> ids;
  for (const QModelIndex& row : selectedFrameRows()) {
    rowJob = row.siblingAtColumn(1).data().toInt();
    ids.append(row.siblingAtColumn(2).data().toInt());
  }
  // The job is looked for among the selected jobs of the active list. If it is not selected there,
  // the result is empty even though frames are selected.
  for (const auto& job : selectedJobs()) {
    if (job->id == rowJob) return pick(job->agenda.edit(), ids);
  }
  return {};
}

// Reads the job from column 1 and the frame from column 2, unlike pairText, which takes columns 0
// and 1. Job 1201 with frame 15 gives "1201:15".
QStringList KilnUIMainWindow::selectedFrameIds() const {
  QStringList ids;
  for (const QModelIndex& row : selectedFrameRows()) {
    ids.append(QStringLiteral("%1:%2")
                   .arg(row.siblingAtColumn(1).data().toInt())
                   .arg(row.siblingAtColumn(2).data().toInt()));
  }
  return ids;
}

// The items belong to the frames' model, so the pointers hold only until the model replaces them.
QList<model::FrameItem*> KilnUIMainWindow::selectedFrameItems() const {
  QList<model::FrameItem*> items;
  for (const QModelIndex& row : selectedFrameRows())
    items.append(static_cast<model::FrameItem*>(row.internalPointer()));
  return items;
}

QList<model::InstanceItem*> KilnUIMainWindow::selectedInstanceItems() const {
  QList<model::InstanceItem*> items;
  for (const QModelIndex& row : selectedSourceRows(_form->instancesTree))
    items.append(static_cast<model::InstanceItem*>(row.internalPointer()));
  return items;
}

// Works as selectedFrames does, but takes both ids from the items and not from cells, and picks
// among the job's subJobs.
QList<type::KilnSubJob*> KilnUIMainWindow::selectedInstances() {
  int rowJob = -1;
  QList<int> ids;
  for (model::InstanceItem* item : selectedInstanceItems()) {
    rowJob = item->jobId();
    ids.append(item->id());
  }
  for (const auto& job : selectedJobs()) {
    if (job->id == rowJob) return pick(job->subJobs, ids);
  }
  return {};
}

// The running list can mix jobs, so the ids are first grouped by job: rows 12:0, 12:3 and 15:1
// become 12 with 0 and 3, and 15 with 1. Each job's subJobs are then searched once.
QList<type::KilnSubJob*> KilnUIMainWindow::selectedRunningInstanceItems() {
  QMap<int, QList<int>> wanted;
  for (const QModelIndex& row :
       selectedSourceRows(_form->runningInstancesWidget->runningInstancesList())) {
    wanted[row.siblingAtColumn(0).data(Qt::EditRole).toInt()].append(
        row.siblingAtColumn(1).data(Qt::EditRole).toInt());
  }
  QList<type::KilnSubJob*> found;
  if (wanted.isEmpty()) return found;
  // Goes through all jobs of the main list, selected or not. An instance whose job is not in that
  // list is left out.
  for (const auto& item : _mainJobDock->items()) {
    type::KilnJob* job = jobOf(item);
    if (job && wanted.contains(job->id)) found += pick(job->subJobs, wanted.value(job->id));
  }
  return found;
}

// Gives the ids as text from either list. The running list is read in the edit role, as in
// selectedRunningInstanceItems, the other in the display role.
QStringList KilnUIMainWindow::selectedInstanceIds(bool running) const {
  QStringList ids;
  QAbstractItemView* view =
      running
          ? static_cast<QAbstractItemView*>(_form->runningInstancesWidget->runningInstancesList())
          : _form->instancesTree;
  for (const QModelIndex& row : selectedSourceRows(view))
    ids.append(pairText(row, running ? Qt::EditRole : Qt::DisplayRole));
  return ids;
}

void KilnUIMainWindow::selectJob(int id) {
  activateWindow();
  _mainJobDock->selectByColumn(constants::genericListMainColumn, id,
                               QItemSelectionModel::Select | QItemSelectionModel::Current, true);
  _mainJobDock->raise();
}

// Selects the first instance whose column 3 reads exactly as the host, at any depth of the tree.
// The dock is raised even when there is no match.
void KilnUIMainWindow::selectInstanceByHost(const QString& host) {
  activateWindow();
  QTreeView* tree = _form->instancesTree;
  QAbstractItemModel* model = tree->model();
  // The row count is tested first because match needs a valid index to start from. The limit of 1
  // ends the search at the first hit.
  const QModelIndexList hits =
      model && model->rowCount() > 0
          ? model->match(model->index(0, 3), Qt::DisplayRole, host, 1,
                         Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchWrap)
          : QModelIndexList();
  if (!hits.isEmpty()) {
    const QModelIndex hit = hits.first();
    // A row under a collapsed parent could not be scrolled to, so the parent is opened first.
    if (hit.parent().isValid() && !tree->isExpanded(hit.parent())) tree->expand(hit.parent());
    // Rows widens the selection to the whole row, which selectedRows needs in order to report it.
    // Without a clearing flag the rows selected before stay selected.
    tree->selectionModel()->select(hit, QItemSelectionModel::Select | QItemSelectionModel::Current |
                                            QItemSelectionModel::Rows);
    tree->scrollTo(hit);
  }
  _form->instancesDock->raise();
}

// ---- menus
// --------------------------------------------------------------------------------

void KilnUIMainWindow::fillHeaderMenu(QMenu* menu, QTreeView* view, QAbstractItemModel* model) {
  // Clearing also deletes the menu's own actions of the last request, and with them their
  // connections.
  menu->clear();
  QHeaderView* header = view->header();
  for (int section = 0; section < header->count(); ++section) {
    QString title = model ? model->headerData(section, Qt::Horizontal).toString() : QString();
    // A column whose header has no text still needs a readable entry. The same text serves all
    // columns if no model is given.
    if (title.isEmpty()) title = QStringLiteral("Thumbnail");
    const bool hidden = view->isColumnHidden(section);
    QAction* action = menu->addAction(
        (hidden ? QStringLiteral("Show %1") : QStringLiteral("Hide %1")).arg(title));
    // The state is read again at the click, not taken from the time the menu was built. The fit
    // gives a column shown again a width that suits its contents.
    QObject::connect(action, &QAction::triggered, view, [view, section] {
      view->setColumnHidden(section, !view->isColumnHidden(section));
      view->resizeColumnToContents(section);
    });
  }
}

namespace {

// The entries follow the view's present columns. exec returns only when the menu has closed, which
// displayFramesTreeHeaderMenu relies on.
void runHeaderMenu(QMenu* menu, QTreeView* view) {
  KilnUIMainWindow::fillHeaderMenu(menu, view, view->model());
  menu->exec(QCursor::pos());
}

// The row under the point, when it stands for an item.
bool itemAt(QAbstractItemView* view, const QPoint& point) {
  // The point is in viewport coordinates, as the views report it. Over empty space the index is
  // invalid, and no menu opens.
  const QModelIndex index = view->indexAt(point);
  if (!index.isValid()) return false;
  auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model());
  const QModelIndex source = proxy ? proxy->mapToSource(index) : index;
  return source.isValid() && source.internalPointer();
}

}  // namespace

void KilnUIMainWindow::displayJobsTreeHeaderMenu() {
  runHeaderMenu(_jobTreeHeaderMenu, _mainJobDock->treeView());
}

void KilnUIMainWindow::displayWorkersTreeHeaderMenu() {
  runHeaderMenu(_workerTreeHeaderMenu, _mainWorkerDock->treeView());
}

void KilnUIMainWindow::displayFramesTreeHeaderMenu() {
  runHeaderMenu(_frameTreeHeaderMenu, _form->framesTree);
  // Runs after the menu has closed: the flag makes the next updateFramesTree measure every column,
  // since a column just shown may lie outside the changed ones.
  _frameColumnsUnfit = true;
  model::DataModelManager::updateFrames();
}

void KilnUIMainWindow::displayInstancesTreeHeaderMenu() {
  runHeaderMenu(_instanceTreeHeaderMenu, _form->instancesTree);
}

void KilnUIMainWindow::displayRunningInstancesTreeHeaderMenu() {
  runHeaderMenu(_runningInstanceTreeHeaderMenu,
                _form->runningInstancesWidget->runningInstancesList());
}

// Opens the menu only over a row with an item behind it, and only if a plug-in added something to
// it.
void KilnUIMainWindow::displayFrameTreeMenu(QPoint point) {
  if (!itemAt(_form->framesTree, point)) return;
  updateMenuEnabled(constants::pluginTypeFrameContextMenu, _frameTreeMenu);
  if (!_frameTreeMenu->isEmpty())
    _frameTreeMenu->popup(_form->framesTree->viewport()->mapToGlobal(point));
}

void KilnUIMainWindow::displayInstanceTreeMenu(QPoint point) {
  if (!itemAt(_form->instancesTree, point)) return;
  updateMenuEnabled(constants::pluginTypeInstanceContextMenu, _instanceTreeMenu);
  if (!_instanceTreeMenu->isEmpty())
    _instanceTreeMenu->popup(_form->instancesTree->viewport()->mapToGlobal(point));
}

void KilnUIMainWindow::displayRunningInstanceTreeMenu(QPoint point) {
  QTreeView* list = _form->runningInstancesWidget->runningInstancesList();
  if (!itemAt(list, point)) return;
  updateMenuEnabled(QStringLiteral("runningInstance"), _runningInstanceTreeMenu);
  if (!_runningInstanceTreeMenu->isEmpty())
    _runningInstanceTreeMenu->popup(list->viewport()->mapToGlobal(point));
}

// Rebuilds a menu from the plug-ins of its context. Unlike in the job and worker menus no statuses
// are passed, so the plug-ins work out their state without them.
void KilnUIMainWindow::updateMenuEnabled(const QString& context, QMenu* menu) {
  // The busy cursor lasts until this method returns, so it is gone before the caller opens the
  // menu.
  ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  const auto registry = plugin::PluginManager::me();
  for (const auto& plugin : std::as_const(registry->plugins(QStringLiteral("menu"), context)))
    plugin->updateEnabled();
  menu->clear();
  registry->setupMenu(context, menu);
}

// The trees fit their columns while shown, a hidden one when its dock shows. A refresh of the
// job shown fits the frames' columns whose cells changed: measuring cells costs more than the
// refresh of a big job, and the other columns measure as they did.
void KilnUIMainWindow::updateFramesTree() {
  if (_frameThumbnailDelegate) _frameThumbnailDelegate->resetCache();
  QTreeView* tree = _form->framesTree;
  tree->viewport()->update();
  // The region is empty when the tree is hidden or its tab is covered. The fit is then only noted,
  // and framesShown makes up for it.
  if (tree->visibleRegion().isEmpty()) {
    _frameColumnsUnfit = true;
    return;
  }
  auto [first, last] = model::DataModelManager::frameModel()->changedColumns();
  // After a missed fit the changed columns of this refresh alone would leave older changes
  // unmeasured, so the range is widened to all columns.
  if (_frameColumnsUnfit) first = 0, last = std::numeric_limits<int>::max();
  _frameColumnsUnfit = false;
  fitColumns(tree, 20, first, last);
}

// Uses the same extra of 20 pixels as updateFramesTree, so the widths do not depend on which of
// the two made the fit.
void KilnUIMainWindow::framesShown() {
  fitShownTree(_form->framesTree, _frameColumnsUnfit, 20, {0, 1});
}

void KilnUIMainWindow::updateInstancesTree() {
  QTreeView* tree = _form->instancesTree;
  tree->viewport()->update();
  _form->runningInstancesWidget->instancesChanged();
  // Set on every refresh: a hidden tree is marked for instancesShown, while a visible one is
  // cleared since all its columns are fitted next.
  _instanceColumnsUnfit = tree->visibleRegion().isEmpty();
  if (!_instanceColumnsUnfit) fitColumns(tree, 0);
}

void KilnUIMainWindow::instancesShown() {
  fitShownTree(_form->instancesTree, _instanceColumnsUnfit, 0, {0, 3});
}

// Opens the job menu for the selection of the main job list, at the event's point or, without an
// event, at the mouse cursor.
void KilnUIMainWindow::triggerDependencyContextMenu(QGraphicsSceneContextMenuEvent* event) {
  showJobMenu(_mainJobDock, _jobTreeMenu, event ? event->screenPos() : QCursor::pos());
}

// ---- pipeline dock ------------------------------------------------------------------------

void KilnUIMainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The cast yields null if the form's dock is of another class, and nothing is set up then. Every
  // show event comes through here, so init is called again each time the window is shown.
  if (auto* pipeline = qobject_cast<widget::PipelineDock*>(_form->pipelineDock)) pipeline->init();
  // The flag is cleared as it is read, so one request places the window once. The placing waits
  // for the event loop, when the show event has been dealt with.
  if (std::exchange(_fitWhenShown, false)) QTimer::singleShot(0, this, [this] { placeOnScreen(); });
}

}  // namespace ui
