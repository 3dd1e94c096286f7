// The selected job's refresh and the detail panels it fills: properties, history, package,
// callbacks, internal fields, time graphs, thumbnails and preview; the frame and instance
// selections that fill the log panes.

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QTimer>
#include <atomic>

#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "exception/EbzAssert.h"
#include "image/ImageManager.h"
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
#include "ui/util/JobDetails.h"
#include "ui/util/PrettyPrintCallbacks.h"
#include "ui/widget/BookmarkText.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/DependencyGraphWidget.h"
#include "ui/widget/FixedWidthText.h"
#include "ui/widget/PreviewWidget.h"
#include "ui/widget/PropertiesWidget.h"
#include "ui/widget/RunningInstancesWidget.h"
#include "ui/widget/ThumbnailViewer.h"
#include "ui/widget/TimeGraphWidget.h"
#include "ui/widget/util/PropertyRows.h"
#include "util/Clock.h"
#include "util/PythonContext.h"
#include "util/SourcePath.h"

namespace ui {

namespace {

// The newest thumbnail fill; an older one that sees another value stops.
std::atomic<quint32> thumbnailGeneration{0};

bool hidden(const QWidget* widget) {
  return !widget || widget->visibleRegion().isEmpty();
}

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

void setSection(widget::PropertiesWidget* table, const QList<QPair<QString, QString>>& rows) {
  table->setData({widget::PropertySection{QString(), rows}});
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

void KilnUIMainWindow::connectJobDetails() {
  connect(this, &KilnUIMainWindow::zxhistFinished, _form->jobHistoryText,
          &widget::FixedWidthText::setText, Qt::QueuedConnection);
}

// ---- refresh hub --------------------------------------------------------------------------

void KilnUIMainWindow::refreshJob(const std::shared_ptr<type::KilnJob>& job, bool force) {
  if (!job) return;
  ::ui::util::refreshJobRecord(*job);
  if (!force) updateJobsTree(job);
  _lastJobRefresh = ::util::Clock::now();
  _lastJobRefreshMs = ::util::Clock::steadyMs();
}

void KilnUIMainWindow::updateJobsTree(std::shared_ptr<type::KilnJob> jobItem) {
  _currentJob = std::move(jobItem);
  if (!_currentJob) return;
  const std::shared_ptr<type::KilnJob> job = _currentJob;
  ++_detailsSelection;
  _instanceHistoryShown = false;
  KilnUIMainWindowForm& form = *_form;

  fillJobProperties(job);
  fillJobHistory(job->id);
  fillJobPackage(job);
  fillJobCallbacks(job);
  fillJobInternalDetails(job);
  updateJobTimeGraphs(job);

  // The graph draws the job's group only while it can be seen, else when it shows.
  if (form.dependencyGraph) form.dependencyGraph->showJob(job, _activeJobDock);

  const std::shared_ptr<model::InstanceItem> noInstance;
  if (hidden(form.stdoutBookmarkText))
    _pendingStdoutJob = job;
  else
    updateText(job, noInstance, cache::pack::StandardOutput, form.stdoutBookmarkText);
  if (hidden(form.stderrBookmarkText))
    _pendingStderrJob = job;
  else
    updateText(job, noInstance, cache::pack::StandardError, form.stderrBookmarkText);

  model::DataModelManager::updateFrames(job);
  model::DataModelManager::updateInstances(job);

  // The preview panel lives only while its dock shows.
  if (_previewPanel) _previewPanel->clear();

  if (hidden(form.thumbnailViewer))
    _thumbnailsPending = true;
  else
    updateThumbnails();
  if (_currentJob != job) return;
  if (hidden(form.previewWidget))
    _previewPending = true;
  else
    updatePreview();

  _mainJobDock->treeView()->viewport()->update();
  if (_frameThumbnailDelegate) _frameThumbnailDelegate->resetCache();
}

void KilnUIMainWindow::showPendingLog(cache::pack::LogType logType) {
  const std::shared_ptr<type::KilnJob> job = pendingLogJob(logType);
  if (!job) return;
  updateText(job, std::shared_ptr<model::InstanceItem>(), logType, logPane(logType));
}

// ---- panels -------------------------------------------------------------------------------

void KilnUIMainWindow::fillJobProperties(const std::shared_ptr<type::KilnJob>& job) {
  if (!job) {
    _form->jobPropertiesText->clear();
    return;
  }
  // The task reads a copy: the record's lists are replaced here when the job is re-read.
  const auto snapshot = std::make_shared<const type::KilnJob>(*job);
  const quint64 selection = _detailsSelection;
  const QPointer<KilnUIMainWindow> window(this);
  QThreadPool::globalInstance()->start([window, snapshot, selection] {
    const double average = ::ui::util::averageFrameTime(*snapshot);
    const QString text = ::ui::util::jobPropertiesText(*snapshot, average);
    QMetaObject::invokeMethod(
        qApp,
        [window, selection, average, text] {
          if (!window || window->_detailsSelection != selection || !window->_currentJob) return;
          window->_currentJob->averageFrameTime = average;
          emit window->zxjobsFinished(text);
        },
        Qt::QueuedConnection);
  });
}

void KilnUIMainWindow::fillJobHistory(int jobId) {
  if (jobId == -1) {
    _form->jobHistoryText->clear();
    return;
  }
  const quint64 selection = _detailsSelection;
  const QPointer<KilnUIMainWindow> window(this);
  QThreadPool::globalInstance()->start([window, jobId, selection] {
    model::JobHistory history;
    try {
      EBZ_ASSERT(::ui::util::readJobHistory(jobId, history),
                 QStringLiteral("Invalid history for job %1").arg(jobId));
    } catch (const std::exception&) {
      return;  // logged where it was raised; the panes keep what they show
    }
    const QString text = history.jobHistory().join(QLatin1Char('\n'));
    QMetaObject::invokeMethod(
        qApp,
        [window, selection, jobId, history, text] {
          if (!window || window->_detailsSelection != selection) return;
          window->setJobHistory(history, jobId);
          if (!window->_instanceHistoryShown) emit window->zxhistFinished(text);
          // The graphs were first fed the history held at selection time.
          if (window->_currentJob) window->updateJobTimeGraphs(window->_currentJob);
        },
        Qt::QueuedConnection);
  });
}

void KilnUIMainWindow::fillInstanceHistory(const std::shared_ptr<model::InstanceItem>& item) {
  widget::FixedWidthText* pane = _form->jobHistoryText;
  if (!item) {
    pane->clear();
    return;
  }
  _instanceHistoryShown = true;
  model::JobHistory history;
  int historyJob = -1;
  {
    QMutexLocker lock(&historyMutex_);
    history = _jobHistory;
    historyJob = _jobHistoryJobId;
  }
  // Another job's history would show that job's lines under this instance.
  if (historyJob != item->jobId()) {
    pane->clear();
    return;
  }
  // Outside the mutex: the warning box for an instance without records runs an event loop.
  pane->setText(history.instanceHistory(item->id()).join(QLatin1Char('\n')));
}

void KilnUIMainWindow::fillJobPackage(const std::shared_ptr<type::KilnJob>& job) {
  if (!job) {
    _form->jobPackageText->clear();
    return;
  }
  setSection(_form->jobPackageText, ::ui::util::jobPackageRows(*job));
}

void KilnUIMainWindow::fillJobCallbacks(const std::shared_ptr<type::KilnJob>& job) {
  if (!job) {
    _form->jobCallbacksText->clear();
    return;
  }
  QString text;
  ::ui::util::prettyPrintCallbacks(job->callbacks, text);
  _form->jobCallbacksText->setText(text);
}

void KilnUIMainWindow::fillJobInternalDetails(const std::shared_ptr<type::KilnJob>& job) {
  if (!job) {
    _form->jobInternalDetailsText->clear();
    return;
  }
  const PythonQtObjectPtr context = ::util::getMainKilnPythonContext();
  // The id goes in as a value; a failing query leaves the emptied dictionary, never the last
  // job's.
  context.addVariable(QStringLiteral("kilnInternalsJobId"), job->id);
  context.evalScript(
      QStringLiteral("import datetime\n"
                     "jobinfo = {}\n"
                     "jobinfo = zx.jobinfo(id=kilnInternalsJobId)[0]\n"
                     "jobinfo['lastupdate'] = "
                     "str(datetime.datetime.fromtimestamp(jobinfo['lastupdate']))\n"));
  context.removeVariable(QStringLiteral("kilnInternalsJobId"));
  const QVariantMap jobinfo = context.getVariable(QStringLiteral("jobinfo")).toMap();
  setSection(_form->jobInternalDetailsText,
             widget::util::propertyRowsFromMap(::ui::util::internalDetails(jobinfo)));
}

void KilnUIMainWindow::updateJobTimeGraphs(const std::shared_ptr<type::KilnJob>& job) {
  widget::TimeGraphWidget* graph = _form->timeGraph;
  if (!graph || !hidden(graph)) {
    fillJobTimeGraphs(job);
    return;
  }
  // A bar and a label per frame: a big job's graphs cost more than the rest of a selection.
  _timeGraphsPending = true;
  graph->setHistory(QStringList());
}

void KilnUIMainWindow::fillJobTimeGraphs(const std::shared_ptr<type::KilnJob>& job) {
  widget::TimeGraphWidget* graph = _form->timeGraph;
  if (!graph) return;
  _timeGraphsPending = false;
  {
    // Until the job's own history arrives (and feeds the graphs again), none rather than the
    // last job's.
    QMutexLocker lock(&historyMutex_);
    graph->setHistory(job && _jobHistoryJobId == job->id ? _jobHistory.instanceEventLines()
                                                         : QStringList());
  }
  graph->setJob(job);
  graph->initGraphs();
}

model::JobHistory KilnUIMainWindow::jobHistory() const {
  QMutexLocker lock(&historyMutex_);
  return _jobHistory;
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
  updateText(job, frame, cache::pack::StandardOutput, _form->stdoutBookmarkText);
  updateText(job, frame, cache::pack::StandardError, _form->stderrBookmarkText);
  scrollVisibleLogsToBottom();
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
  fillInstanceHistory(item);
  model::DataModelManager::setCurrentInstance(item);
  const std::shared_ptr<type::KilnJob> job = model::DataModelManager::currentJob();
  EBZ_ASSERT(job != nullptr, QStringLiteral("Invalid job item"));
  updateText(job, item, cache::pack::StandardError, _form->stderrBookmarkText);
  updateText(job, item, cache::pack::StandardOutput, _form->stdoutBookmarkText);
  scrollVisibleLogsToBottom();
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

void KilnUIMainWindow::scrollVisibleLogsToBottom() {
  for (widget::BookmarkText* pane : {_form->stdoutBookmarkText, _form->stderrBookmarkText}) {
    if (!hidden(pane)) pane->seekToBottom();
  }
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

// ---- thumbnails and preview -----------------------------------------------------------------

void KilnUIMainWindow::updateThumbnails() {
  image::ImageManager::clearCache(config::constants::imageCategoryThumbnailer, false);
  const quint32 token = QRandomGenerator::global()->generate();
  thumbnailGeneration = token;
  widget::ThumbnailViewer* viewer = _form->thumbnailViewer;
  viewer->clear();
  const QStringList paths = model::DataModelManager::frameModel()->framePaths();
  const QPointer<KilnUIMainWindow> window(this);
  for (const QString& path : paths) {
    viewer->addImage(path);
    QCoreApplication::processEvents();
    if (!window || thumbnailGeneration != token) return;
  }
  viewer->layoutThumbnails(true);
  _thumbnailsPending = false;
}

void KilnUIMainWindow::updatePreview() {
  if (!_previewPanel) {
    _previewPending = true;
    return;
  }
  _previewPanel->setSequence(model::DataModelManager::frameModel()->framePaths());
  _previewPending = false;
}

widget::PreviewWidget* KilnUIMainWindow::ensurePreviewWidget() {
  if (_previewPanel) return _previewPanel;
  QDockWidget* dock = _form->previewDock;
  if (!dock) return nullptr;
  const QPointer<KilnUIMainWindow> window(this);
  QCoreApplication::processEvents();
  // The events may have closed the window or made a panel.
  if (!window || _closing) return nullptr;
  if (_previewPanel) return _previewPanel;
  QWidget* placeholder = dock->widget();
  auto* preview = new widget::PreviewWidget(dock);
  preview->setObjectName(QStringLiteral("previewWidget"));
  dock->setWidget(preview);
  // The form's stand-in holds no images; what replaced it goes with it.
  if (placeholder && placeholder != preview) placeholder->deleteLater();
  _previewPanel = preview;
  _form->previewWidget = preview;
  return preview;
}

}  // namespace ui
