#include "ui/control/util/EditorFrame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <tuple>

#include "ui/widget/TableWidget.h"
#include "ui/widget/util/AddRemoveButtons.h"

namespace ui::control::util {

std::pair<QFrame*, QVBoxLayout*> editorFrame(QWidget* parent) {
  auto* frame = new QFrame(parent);
  auto* layout = new QVBoxLayout(frame);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  return {frame, layout};
}

void addButtonRow(QVBoxLayout* layout, const QList<QAbstractButton*>& buttons) {
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  row->setContentsMargins(0, 0, 0, 0);
  for (QAbstractButton* button : buttons) row->addWidget(button);
  row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
  layout->addLayout(row);
}

std::pair<QToolButton*, QToolButton*> addRemoveButtons(QWidget* parent) {
  auto* add = new QToolButton(parent);
  add->setObjectName(QStringLiteral("addItemButton"));
  auto* remove = new QToolButton(parent);
  remove->setObjectName(QStringLiteral("removeItemButton"));
  widget::util::buildAddRemoveIcons(add, remove);
  return {add, remove};
}

void plainTable(QTableWidget* table) {
  table->horizontalHeader()->setVisible(false);
  table->verticalHeader()->setVisible(false);
  table->setShowGrid(false);
  table->setSortingEnabled(false);
}

QList<int> selectedRowsDescending(const QTableWidget* table) {
  QList<int> rows;
  // Indexes rather than items: a row of cells without items can still be taken away.
  for (const QModelIndex& index : table->selectionModel()->selectedIndexes())
    if (!rows.contains(index.row())) rows.append(index.row());
  std::sort(rows.begin(), rows.end(), std::greater<>());
  return rows;
}

TableFrame tableFrame(QWidget* parent) {
  TableFrame made{};
  QVBoxLayout* layout = nullptr;
  std::tie(made.frame, layout) = editorFrame(parent);
  made.editor = new widget::TableWidget(made.frame);
  made.editor->hideAddRemoveRows();
  made.table = made.editor->tableWidget();
  plainTable(made.table);
  made.table->setMinimumSize(300, 200);
  made.table->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(made.editor);
  std::tie(made.add, made.remove) = addRemoveButtons(made.frame);
  addButtonRow(layout, {made.add, made.remove});
  return made;
}

void fitTable(QTableWidget* table) {
  table->resizeColumnsToContents();
  table->resizeRowsToContents();
}

}  // namespace ui::control::util
