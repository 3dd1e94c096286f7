/*
 * Shows the shared running-instance model in a tree through a filtering, sorting proxy. The
 * refresh button updates the shared model itself, while typing in the filter field changes just
 * this panel's proxy. A change reported while the panel is out of sight sets _stale, and
 * updateIfStale does the postponed update later.
 */
#include "ui/widget/RunningInstancesWidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeView>

#include "model/DataModelManager.h"
#include "model/RunningInstanceFilterProxyModel.h"
#include "model/RunningInstanceModel.h"

namespace ui::widget {

RunningInstancesWidget::RunningInstancesWidget(QWidget* parent) : QWidget(parent) {
  _form.setupUi(this, "RunningInstancesWidget");
  _workerFilter = new QLineEdit(this);
  _workerFilter->setObjectName(QStringLiteral("workerFilter"));
  _workerFilter->setClearButtonEnabled(true);
  _workerFilter->setPlaceholderText(tr("Filter worker..."));
  _form.horizontalLayout->addWidget(_workerFilter);
  _form.tree->setObjectName(QStringLiteral("runningInstancesTree"));

  _proxy = new model::RunningInstanceFilterProxyModel({0, 1, 2, 3}, this);
  _proxy->setSourceModel(model::DataModelManager::runningInstanceModel().get());
  _proxy->setNumericalSorting(0);
  _form.tree->sortByColumn(0, Qt::AscendingOrder);
  _form.tree->setModel(_proxy);
  // The columns exist once the tree has its model, so this cannot come earlier.
  _form.fitColumns();

  connect(_form.refreshButton, &QToolButton::released, this,
          &RunningInstancesWidget::updateInstances);
  connect(_workerFilter, &QLineEdit::textChanged, this, &RunningInstancesWidget::filterChanged);
}

// The tree is a child that lives until the QWidget destructor, so it lets go of the proxy before
// the proxy is deleted.
RunningInstancesWidget::~RunningInstancesWidget() {
  _form.tree->setModel(nullptr);
  delete _proxy;
}

void RunningInstancesWidget::updateInstances() {
  _stale = false;
  model::DataModelManager::runningInstanceModel()->update();
  _form.fitColumns();
}

void RunningInstancesWidget::instancesChanged() {
  // The visible region is empty when the panel is hidden, for example on a tab that is not in
  // front.
  if (visibleRegion().isEmpty())
    _stale = true;
  else
    updateInstances();
}

void RunningInstancesWidget::updateIfStale() {
  if (_stale) updateInstances();
}

// An empty field gives an empty expression, which matches all names.
void RunningInstancesWidget::filterChanged() {
  _proxy->setFilterRegularExpression(
      QRegularExpression(_workerFilter->text(), QRegularExpression::CaseInsensitiveOption));
}

void RunningInstancesWidget::setFilter(const QString& text) {
  _workerFilter->setText(text);
}

// The indexes belong to the proxy and must be mapped before use with the source model.
QModelIndexList RunningInstancesWidget::selectedIndexList() const {
  return _form.tree->selectionModel()->selectedRows(0);
}

}  // namespace ui::widget
