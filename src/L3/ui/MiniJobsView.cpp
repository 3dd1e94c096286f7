/*
 * Builds a window around a single fixed dock; init() then links the dock to the main window,
 * subscribes it to the client's job signals and restores the saved placement, which closeEvent()
 * writes. A second init() would connect the signals again, so each push would be handled twice.
 */
#include "ui/MiniJobsView.h"

#include <QCloseEvent>
#include <QSettings>
#include <QVBoxLayout>

#include "config/InternalConfigManager.h"
#include "proxy/KilnSupervisorProxyClient.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/widget/CustomModelViewDock.h"

namespace ui {

namespace {

const QString geometryKey = QStringLiteral("mini_geometry");
const QString stateKey = QStringLiteral("mini_windowState");

}  // namespace

MiniJobsView::MiniJobsView(KilnUIMainWindow* window, QWidget* parent)
    : QMainWindow(parent), _window(window) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("MiniJobsView"));
  resize(933, 438);
  setWindowOpacity(0.95);
  setWindowTitle(tr("Mini KilnUI"));

  _jobDock = new widget::CustomModelViewDock(this);
  // saveState() and restoreState() identify docks by object name, so with another name here a
  // stored state no longer matches.
  _jobDock->setObjectName(QStringLiteral("MiniCustomJobDock"));
  _jobDock->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  _jobDock->setAllowedAreas(Qt::LeftDockWidgetArea);
  _jobDock->setFloating(false);
  _jobDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
  addDockWidget(Qt::LeftDockWidgetArea, _jobDock);

  setWindowFlags(Qt::WindowStaysOnTopHint);
}

void MiniJobsView::init() {
  _window->linkJobDock(_jobDock);
  _jobDock->setName(QStringLiteral("MiniJobs"));
  const auto client = KilnUIMainWindow::webSocketClient();
  widget::CustomModelViewDock* dock = _jobDock;
  // Queued, so the dock is updated from this object's event loop even if the client emits on
  // another thread.
  connect(
      client.get(), &proxy::KilnSupervisorProxyClient::jobsUpdated, this,
      [dock](const type::KilnItemModelData& items) { dock->updateData(items); },
      Qt::QueuedConnection);
  connect(
      client.get(), &proxy::KilnSupervisorProxyClient::jobsRemoved, this,
      [dock](const QVariantList& ids) { dock->removeItems(ids); }, Qt::QueuedConnection);
  // Removals pushed during an outage are lost: the list is read again once the service is back.
  connect(client.get(), &proxy::KilnSupervisorProxyClient::reconnected, this,
          [dock] { dock->resetModels(); });

  const auto settings = config::InternalConfigManager::settings();
  // On a first start nothing is stored and the constructor's size stays.
  if (settings->contains(geometryKey)) {
    restoreGeometry(settings->value(geometryKey).toByteArray());
    // Version 0 must equal the one given to saveState(), or restoreState() refuses the bytes.
    restoreState(settings->value(stateKey).toByteArray(), 0);
  }
}

void MiniJobsView::closeEvent(QCloseEvent* event) {
  const auto settings = config::InternalConfigManager::settings();
  settings->setValue(geometryKey, saveGeometry());
  settings->setValue(stateKey, saveState(0));
  QMainWindow::closeEvent(event);
}

}  // namespace ui
