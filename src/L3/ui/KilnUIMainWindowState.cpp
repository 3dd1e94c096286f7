// The window's state across runs (geometry, docks, theme, extra list docks, tree headers) and
// the layout bytes that named layouts store.

#include <QCloseEvent>
#include <QDataStream>
#include <QHeaderView>
#include <QInputDialog>
#include <QSettings>
#include <QTreeView>
#include <optional>

#include "config/Constants.h"
#include "config/ISecurityStore.h"
#include "config/InternalConfigManager.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/LayoutManager.h"
#include "ui/ScopedBusyCursor.h"
#include "ui/util/ScreenFit.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/RunningInstancesWidget.h"
#include "util/SourcePath.h"

namespace ui {

namespace {

// These keys are what earlier runs saved under: with a changed key the old state is no longer
// found.
const QString stateCustomDocksKey = QStringLiteral("CUSTOM_DOCK_GEOMETRIES");
const QString stateGeometryKey = QStringLiteral("STATE_GEOMETRY");
const QString stateWindowKey = QStringLiteral("STATE_WINDOW");
const QString stateThemeKey = QStringLiteral("STATE_THEME");
const QString stateTypeEntry = QStringLiteral("Type");
const QString stateLevelsEntry = QStringLiteral("LevelState");
// Pinned, so the shipped layout files read the same after a Qt upgrade.
constexpr QDataStream::Version layoutStreamVersion = QDataStream::Qt_6_4;

// "jobs" gives STATE_JOBS_TREE; for an extra dock the name is the key it has in _customDocks.
QString stateTreeKey(const QString& name) {
  return QStringLiteral("STATE_%1_TREE").arg(name.toUpper());
}

bool mayViewList(const QString& privilege, const QString& user) {
  return config::ISecurityStore::instance()->userHasAccess(privilege, QStringLiteral("Basic"),
                                                           user);
}

}  // namespace

// The order is part of the layout format: saveLayout() writes the headers in it and
// restoreLayout() matches them by position alone. A new tree belongs at the end, as one put in
// between would shift the headers of stored layouts to the wrong trees.
QList<QPair<QString, QTreeView*>> KilnUIMainWindow::fixedStateTrees() const {
  return {
      {QStringLiteral("jobs"), _mainJobDock->treeView()},
      {QStringLiteral("frames"), _form->framesTree},
      {QStringLiteral("instances"), _form->instancesTree},
      {QStringLiteral("workers"), _mainWorkerDock->treeView()},
      {QStringLiteral("running_instances"), _form->runningInstancesWidget->runningInstancesList()}};
}

void KilnUIMainWindow::saveUIState() {
  // The cursor runs pending events; none may reach a window that is being destroyed.
  std::optional<ScopedBusyCursor> busy;
  if (!_closing) busy.emplace(util::sourcePath(__FILE__), __LINE__);
  if (config::InternalConfigManager::runInNoStateMode()) return;
  // The extra docks are named first: a dock without a name is left out of the dock state.
  QList<QPair<QString, QTreeView*>> trees = fixedStateTrees();
  QVariantMap docks;
  for (auto it = _customDocks.constBegin(); it != _customDocks.constEnd(); ++it) {
    widget::CustomModelViewDock* dock = it.value();
    dock->setObjectName(it.key());
    // The type and the levels are what loadUIState() needs to make the dock again before it is
    // placed.
    docks.insert(it.key(), QVariantMap{{stateTypeEntry, dock->type()},
                                       {stateLevelsEntry, QStringList(dock->levelState())}});
    trees.append({it.key(), dock->treeView()});
  }
  const auto settings = config::InternalConfigManager::settings();
  settings->setValue(stateGeometryKey, saveGeometry().toBase64());
  settings->setValue(stateWindowKey, saveState(0).toBase64());
  // With no theme set, the one saved earlier stays in the settings.
  if (!_theme.isEmpty()) settings->setValue(stateThemeKey, _theme);
  settings->setValue(stateCustomDocksKey, docks);
  for (const auto& [name, tree] : std::as_const(trees))
    settings->setValue(stateTreeKey(name), tree->header()->saveState());
}

// Works from the outside in: extra docks first, then the window's geometry, then the placing of
// docks, and the tree headers last.
void KilnUIMainWindow::loadUIState() {
  ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  if (config::InternalConfigManager::runInNoStateMode()) {
    // Nothing saved is read in this mode. It starts with the "Artist" layout, where a normal first
    // run gets "Wrangler".
    fitToScreen();
    applyLayout(config::constants::uiLayoutContextNameBuiltIn, QStringLiteral("Artist"));
    return;
  }
  const auto settings = config::InternalConfigManager::settings();
  // The extra docks exist, named and levelled, before the dock state places them.
  const QVariantMap docks = settings->value(stateCustomDocksKey).toMap();
  QList<QPair<QString, QTreeView*>> recreated;
  for (auto it = docks.constBegin(); it != docks.constEnd(); ++it) {
    const QString& name = it.key();
    const QVariantMap entry = it.value().toMap();
    if (name.isEmpty() || !entry.contains(stateTypeEntry)) continue;
    const QString type = entry.value(stateTypeEntry).toString();
    if (type == config::constants::modelListJob) {
      if (mayViewList(QStringLiteral("KILNUI_VIEW_JOB_LIST"), _loginUser))
        addCustomJobDock(name, false);
    } else if (type == config::constants::modelListWorker) {
      if (mayViewList(QStringLiteral("KILNUI_VIEW_WORKER_LIST"), _loginUser))
        addCustomWorkerDock(name, false);
    }
    // Null when the user may not view the list or the type is an unknown one; such an entry is
    // passed over.
    widget::CustomModelViewDock* dock = _customDocks.value(name);
    if (!dock) continue;
    // Starts docked; the dock state restored further down may float it again.
    dock->setFloating(false);
    if (entry.contains(stateLevelsEntry))
      dock->setLevelState(entry.value(stateLevelsEntry).toStringList());
    // restoreState() finds docks by object name, so the name has to be the one saveUIState() gave.
    dock->setObjectName(name);
    recreated.append({name, dock->treeView()});
  }

  // The form's size, or one saved on a larger screen, may not fit this one.
  if (settings->contains(stateGeometryKey))
    restoreGeometry(QByteArray::fromBase64(settings->value(stateGeometryKey).toByteArray()));
  fitToScreen();
  // The geometry key stands for both, as saveUIState() writes the two together. Restoring can
  // bring back a dock the user may no longer view, so the access rules are applied after it;
  // applyLayout() does that itself.
  if (settings->contains(stateGeometryKey)) {
    restoreState(QByteArray::fromBase64(settings->value(stateWindowKey).toByteArray()), 0);
    applySecurityToPanels();
  } else {
    applyLayout(config::constants::uiLayoutContextNameBuiltIn, QStringLiteral("Wrangler"));
  }

  // Comes last because applyLayout() fits the columns to their contents, which would overwrite the
  // widths restored here.
  for (const auto& [name, tree] : fixedStateTrees() + recreated) {
    const QString key = stateTreeKey(name);
    if (settings->contains(key)) tree->header()->restoreState(settings->value(key).toByteArray());
  }
}

// Fits the window now and also sets the flag for when it is shown; placeOnScreen() does the
// fitting without touching the flag.
void KilnUIMainWindow::fitToScreen() {
  placeOnScreen();
  _fitWhenShown = true;
}

void KilnUIMainWindow::placeOnScreen() {
  fitWindowToScreen(this);
}

// The first part is the window's dock state, followed by one header state for each fixed tree, so
// six parts in all. The extra list docks' headers are not included.
QByteArray KilnUIMainWindow::saveLayout() const {
  ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  QList<QByteArray> parts{saveState(0)};
  for (const auto& tree : fixedStateTrees()) parts.append(tree.second->header()->saveState());
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  stream.setVersion(layoutStreamVersion);
  stream << parts;
  return bytes;
}

// Nothing is applied until every part has been read, so a cut-off or malformed layout leaves the
// window as it was.
void KilnUIMainWindow::restoreLayout(const QByteArray& bytes) {
  ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  // Read by hand: the bytes come from files and the central store, and a count read as it
  // stands would reserve room for it before a single element is read.
  QDataStream stream(bytes);
  stream.setVersion(layoutStreamVersion);
  quint32 count = 0;
  stream >> count;
  // The count takes four bytes and each part at least four more for its length. So 28 bytes can
  // hold at most (28 - 4) / 4 = 6 parts, and a count of 7 is refused. Refusing zero makes the
  // first() below valid.
  if (stream.status() != QDataStream::Ok || count == 0 || count > (bytes.size() - 4) / 4) return;
  QList<QByteArray> parts;
  for (quint32 i = 0; i < count; ++i) {
    QByteArray part;
    stream >> part;
    if (stream.status() != QDataStream::Ok) return;
    parts.append(part);
  }
  restoreState(parts.first(), 0);
  const auto trees = fixedStateTrees();
  // Part i belongs to tree i - 1. A layout of four parts sets the jobs, frames and instances
  // headers and leaves the others alone; parts beyond the last tree are ignored.
  for (qsizetype i = 1; i < parts.size() && i <= trees.size(); ++i)
    trees.at(i - 1).second->header()->restoreState(parts.at(i));
}

// The access rules follow the layout because it may show a dock the user may not view. The fitting
// comes last, so in the frame and instance trees the contents decide the column widths, not the
// layout.
void KilnUIMainWindow::applyLayout(const QString& context, const QString& name) {
  ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  LayoutManager::applyLayout(this, context, name);
  applySecurityToPanels();
  _mainJobDock->fitColumns();
  _mainWorkerDock->fitColumns();
  for (QTreeView* tree : {_form->framesTree, _form->instancesTree}) {
    // The trees have no model until configureTreeModels() has run.
    if (!tree->model()) continue;
    for (int column = 0; column < tree->model()->columnCount(); ++column)
      tree->resizeColumnToContents(column);
  }
}

// The unnamed bool takes the checked flag of the triggered signal this slot is connected to. The
// menu is rebuilt at the end even when the user cancels.
void KilnUIMainWindow::saveCurrentLayout(bool) {
  ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  QString label = QStringLiteral("Please enter a name for the layout");
  for (;;) {
    bool accepted = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Layout Name"), label,
                                               QLineEdit::Normal, QString(), &accepted);
    if (!accepted) break;
    // The name becomes a file name: one that could leave the folder is asked for again.
    if (LayoutManager::isUsableName(name)) {
      LayoutManager::saveCurrentLayout(this, name);
      break;
    }
    // From the second question on, the label tells the user what was wrong with the name.
    label = QStringLiteral("Please enter a name for the layout (not blank, no \"/\" or \"\\\")");
  }
  configureLayouts();
}

// Only hides and disables, never shows, so it can be repeated after anything that may have brought
// a dock back.
void KilnUIMainWindow::applySecurityToPanels() {
  if (!mayViewList(QStringLiteral("KILNUI_VIEW_JOB_LIST"), _loginUser)) {
    _mainJobDock->hide();
    _form->addCustomJobView->setEnabled(false);
  }
  if (!mayViewList(QStringLiteral("KILNUI_VIEW_WORKER_LIST"), _loginUser)) {
    _mainWorkerDock->hide();
    _form->addCustomWorkerView->setEnabled(false);
  }
  // The window keeps the dock only with central preferences; they may have gone since.
  if (!config::InternalConfigManager::supportsCentralizedPreferences() && _form->pipelineDock)
    _form->pipelineDock->hide();
}

// The state is saved before the base class handles the event, so the docks are recorded as the
// user left them.
void KilnUIMainWindow::closeEvent(QCloseEvent* event) {
  stopProxyClient();
  saveUIState();
  QMainWindow::closeEvent(event);
}

}  // namespace ui
