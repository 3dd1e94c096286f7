// The selected job's refresh, handed to the job-detail panels' controllers, and the frame and
// instance selections that fill the log panes.

#include <QHeaderView>
#include <QTimer>

#include "exception/EbzAssert.h"
#include "model/CustomFieldFilterProxyModel.h"
#include "model/DataModelManager.h"
#include "model/FrameItem.h"
#include "model/FrameModel.h"
#include "model/FrameThumbnailDelegate.h"
#include "model/InstanceItem.h"
#include "model/InstanceModel.h"
#include "type/KilnJob.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/SelectedInstanceHost.h"
#include "ui/panel/JobDetailPanels.h"
#include "ui/util/JobDetails.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/DependencyGraphWidget.h"
#include "ui/widget/RunningInstancesWidget.h"
#include "util/Clock.h"

namespace ui {

namespace {

// The shared item a source index of a record model stands for; null when it is no longer there.
template <class Item>
std::shared_ptr<Item> sharedItemAt(const std::shared_ptr<Item>& root, const QModelIndex& index) {
  if (!root || !index.isValid()) return nullptr;
  const std::shared_ptr<Item> parent =
      index.parent().isValid() ? sharedItemAt(root, index.parent()) : root;
  if (!parent || index.row() < 0 || index.row() >= parent->childCount()) return nullptr;
  const std::shared_ptr<Item>& child = parent->child(index.row());
  return child.get() == index.internalPointer() ? child : nullptr;
}

}  // namespace

void KilnUIMainWindow::configureTreeModels() {
  _framesProxy->setSourceModel(model::DataModelManager::frameModel().get());
  _framesProxy->setDotNumericalSorting(2);
  _form->framesTree->sortByColumn(1, Qt::AscendingOrder);
  _form->framesTree->setModel(_framesProxy);
  // Every refresh of the current job fits the columns: measured over the rows around the view,
  // not the thousand the header would take, so a big job's refresh does not stall the window.
  _form->framesTree->header()->setResizeContentsPrecision(250);
  _instancesProxy->setSourceModel(model::DataModelManager::instanceModel().get());
  _instancesProxy->setNumericalSorting(0);
  _form->instancesTree->sortByColumn(0, Qt::AscendingOrder);
  _form->instancesTree->setModel(_instancesProxy);
}

// ---- refresh hub --------------------------------------------------------------------------

void KilnUIMainWindow::refreshJob(const std::shared_ptr<type::KilnJob>& job, bool force) {
  if (!job) return;
  ::ui::refreshJobRecord(*job);
  if (!force) updateJobsTree(job);
  _lastJobRefresh = util::Clock::now();
  _lastJobRefreshMs = util::Clock::steadyMs();
}

const std::shared_ptr<type::KilnJob>& KilnUIMainWindow::currentJob() const {
  return _panels->selection.job();
}

void KilnUIMainWindow::updateJobsTree(std::shared_ptr<type::KilnJob> jobItem) {
  panel::JobDetailPanels& panels = *_panels;
  panels.selection.select(std::move(jobItem));
  const std::shared_ptr<type::KilnJob> job = panels.selection.job();
  if (!job) return;

  for (panel::JobPanel* recordPanel : panels.recordPanels()) recordPanel->showJob(job);
  // The graph draws the job's group only while it can be seen, else when it shows.
  if (_form->dependencyGraph) _form->dependencyGraph->showJob(job, _activeJobDock);
  panels.logs.showJob(job);

  // The frame panels read the record models, refilled here.
  model::DataModelManager::updateFrames(job);
  model::DataModelManager::updateInstances(job);
  panels.preview.clear();
  panels.thumbnails.showJob(job);
  // Events ran between thumbnails: another job may have been selected meanwhile.
  if (currentJob() != job) return;
  panels.preview.showJob(job);

  _mainJobDock->treeView()->viewport()->update();
  if (_frameThumbnailDelegate) _frameThumbnailDelegate->resetCache();
}

void KilnUIMainWindow::showNoJob() {
  panel::JobDetailPanels& panels = *_panels;
  panels.selection.clear();
  for (panel::JobPanel* recordPanel : panels.recordPanels()) recordPanel->showJob(nullptr);
  if (_form->dependencyGraph) _form->dependencyGraph->showJob(nullptr, _activeJobDock);
  panels.logs.showJob(nullptr);
  // The frame panels read the record models, emptied here.
  model::DataModelManager::clearCurrentJob();
  panels.preview.clear();
  panels.thumbnails.showJob(nullptr);
  panels.preview.showJob(nullptr);
  if (_frameThumbnailDelegate) _frameThumbnailDelegate->resetCache();
}

// ---- selections ---------------------------------------------------------------------------

void KilnUIMainWindow::frameSelected(QModelIndex current, QModelIndex) {
  frameSelected(current);
}

void KilnUIMainWindow::frameSelected(QModelIndex index) {
  const auto frames = model::DataModelManager::frameModel();
  const auto frame = sharedItemAt(frames->rootItem(), _framesProxy->mapToSource(index));
  if (!frame) return;
  const std::shared_ptr<type::KilnJob> job = model::DataModelManager::currentJob();
  model::DataModelManager::setCurrentFrame(frame);
  _panels->logs.showFrame(job, frame);
  QTimer::singleShot(1, this, [this] { emit frameSelectionChanged(); });
}

void KilnUIMainWindow::instanceSelected(QModelIndex current, QModelIndex) {
  instanceSelected(current);
}

void KilnUIMainWindow::instanceSelected(QModelIndex index) {
  const auto instances = model::DataModelManager::instanceModel();
  const auto item = sharedItemAt(instances->rootItem(), _instancesProxy->mapToSource(index));
  if (item) instanceSelected(item);
}

void KilnUIMainWindow::instanceSelected(std::shared_ptr<model::InstanceItem> item) {
  EBZ_ASSERT(item != nullptr, QStringLiteral("Invalid instance item"));
  _panels->history.showInstance(item);
  model::DataModelManager::setCurrentInstance(item);
  const std::shared_ptr<type::KilnJob> job = model::DataModelManager::currentJob();
  EBZ_ASSERT(job != nullptr, QStringLiteral("Invalid job item"));
  _panels->logs.showInstance(job, item);
  QTimer::singleShot(1, this, [this] { emit instanceSelectionChanged(); });
}

void KilnUIMainWindow::runningInstanceSelected(QModelIndex current, QModelIndex) {
  runningInstanceSelected(current);
}

void KilnUIMainWindow::runningInstanceSelected(QModelIndex index) {
  // Nothing follows a running instance yet; the panels keep what they show.
  if (QItemSelectionModel* selection =
          _form->runningInstancesWidget->runningInstancesList()->selectionModel())
    static_cast<void>(selection->isSelected(index));
}

void KilnUIMainWindow::selectWorker(const QString& name) {
  activateWindow();
  _mainWorkerDock->selectByColumn(
      0, name,
      QItemSelectionModel::Select | QItemSelectionModel::Current | QItemSelectionModel::Rows, true);
  _mainWorkerDock->raise();
}

void KilnUIMainWindow::selectWorkerFromCurrentInstance() {
  const QString name = selectedInstanceHost(*this);
  if (!name.isEmpty()) selectWorker(name);
}

}  // namespace ui
