/*
 * Shows the shared banned-host model in a tree through a proxy of its own and reports the
 * selection to the main window. The refresh button and the manager's bannedHostsUpdated signal
 * both lead to updateInstances. The form has to be set up before anything else touches the tree,
 * and the tree needs its model before the selection signal is connected.
 */
#include "ui/widget/BannedHostsWidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QSpacerItem>
#include <QToolButton>
#include <QTreeView>

#include "config/Constants.h"
#include "model/BannedHostModel.h"
#include "model/CustomFieldFilterProxyModel.h"
#include "model/DataModelManager.h"
#include "plugin/PluginManager.h"
#include "ui/IMainWindow.h"

namespace ui::widget {

BannedHostsWidget::BannedHostsWidget(QWidget* parent) : QWidget(parent) {
  _form.setupUi(this, "BannedHostsWidget");
  _form.horizontalLayout->addItem(
      new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  _form.tree->setObjectName(QStringLiteral("bannedHostsTree"));

  _proxy = new model::CustomFieldFilterProxyModel({0, 1, 2}, this);
  _proxy->setSourceModel(model::DataModelManager::bannedHostModel().get());
  _proxy->setNumericalSorting(0);
  _form.tree->sortByColumn(0, Qt::AscendingOrder);
  _form.tree->setModel(_proxy);
  _form.fitColumns();

  connect(_form.refreshButton, &QToolButton::released, this, &BannedHostsWidget::updateInstances);
  connect(model::DataModelManager::get(), &model::DataModelManager::bannedHostsUpdated, this,
          &BannedHostsWidget::updateInstances);

  _menu = new QMenu(_form.tree);
  _form.tree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(_form.tree, &QWidget::customContextMenuRequested, this,
          &BannedHostsWidget::showContextMenu);
  // setModel created this selection model; giving the tree another model replaces it, and this
  // connection would have to be made again.
  connect(_form.tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &BannedHostsWidget::selectionChanged);
}

BannedHostsWidget::~BannedHostsWidget() {
  // The tree lets go of the proxy before the proxy goes.
  _form.tree->setModel(nullptr);
  // Deleting a child also removes it from its parent, so the base class does not delete it twice.
  delete _proxy;
}

void BannedHostsWidget::updateInstances() {
  model::DataModelManager::bannedHostModel()->update();
  _form.fitColumns();
}

void BannedHostsWidget::showContextMenu(const QPoint& point) {
  if (!_form.tree->indexAt(point).isValid()) return;
  // The one menu is reused, so old entries would pile up without this.
  _menu->clear();
  plugin::PluginManager::me()->setupMenu(config::constants::pluginTypeBannedHostContextMenu, _menu);
  // The point is in the viewport's coordinates, below the header.
  _menu->popup(_form.tree->viewport()->mapToGlobal(point));
}

void BannedHostsWidget::selectionChanged() {
  QStringList macAddresses;
  for (const QModelIndex& row : _form.tree->selectionModel()->selectedRows(0)) {
    // Sorting and filtering shift rows: proxy row 0 may be source row 7, so the address is read
    // from the source row.
    const QModelIndex source = _proxy->mapToSource(row);
    macAddresses << source.sibling(source.row(), 2).data().toString();
  }
  // An empty selection sends an empty list, which replaces the previous one.
  if (IMainWindow* window = plugin::PluginManager::me()->mainWindowInterface())
    window->setSelectedBannedHosts(macAddresses);
}

}  // namespace ui::widget
