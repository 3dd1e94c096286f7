/*
 * Builds the common frame of the collection editors: a table on top and, where wanted, a row of
 * buttons beneath it. checkListFrame and textTableFrame both start from tableEditorFrame and
 * differ in how the table is edited and whether it has add and remove buttons. Widgets belong to
 * the frame, and the frame to the given parent. A text table's remove button and edits are wired
 * by a separate call to connectRemoveAndEdits.
 */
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

namespace ui::control {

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
  // The expanding spacer takes the leftover width, which keeps the buttons together at the left.
  row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
  layout->addLayout(row);
}

std::pair<QToolButton*, QToolButton*> addRemoveButtons(QWidget* parent) {
  auto* add = new QToolButton(parent);
  add->setObjectName(QStringLiteral("addItemButton"));
  auto* remove = new QToolButton(parent);
  remove->setObjectName(QStringLiteral("removeItemButton"));
  widget::buildAddRemoveIcons(add, remove);
  return {add, remove};
}

namespace {

// The rows of the selected cells, each once, highest first, so that removing them in that order
// moves none still to remove.
QList<int> selectedRowsDescending(const QTableWidget* table) {
  QList<int> rows;
  // Indexes rather than items: a row of cells without items can still be taken away.
  for (const QModelIndex& index : table->selectionModel()->selectedIndexes())
    if (!rows.contains(index.row())) rows.append(index.row());
  // With rows 1 and 3 selected the result is 3, 1. Removing 1 first would shift the old row 4 to
  // index 3, and the wrong row would go next.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  return rows;
}

TableFrame tableEditorFrame(QWidget* parent) {
  // Value-initialised, so add and remove stay null until textTableFrame sets them; a check list
  // frame therefore cannot be passed to connectRemoveAndEdits, which uses both the table and the
  // remove button.
  TableFrame made{};
  std::tie(made.frame, made.layout) = editorFrame(parent);
  made.editor = new widget::TableWidget(made.frame);
  made.editor->hideAddRemoveRows();
  made.table = made.editor->tableWidget();
  made.table->horizontalHeader()->setVisible(false);
  made.table->verticalHeader()->setVisible(false);
  made.table->setShowGrid(false);
  // Sorting would move rows while they are being filled by index and change the order in which
  // they are read back.
  made.table->setSortingEnabled(false);
  made.layout->addWidget(made.editor);
  return made;
}

}  // namespace

TableFrame checkListFrame(QWidget* parent) {
  TableFrame made = tableEditorFrame(parent);
  made.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return made;
}

TableFrame textTableFrame(QWidget* parent) {
  TableFrame made = tableEditorFrame(parent);
  made.table->setMinimumSize(300, 200);
  made.table->horizontalHeader()->setStretchLastSection(true);
  std::tie(made.add, made.remove) = addRemoveButtons(made.frame);
  addButtonRow(made.layout, {made.add, made.remove});
  return made;
}

void connectRemoveAndEdits(const TableFrame& made, const std::function<void()>& write) {
  QTableWidget* table = made.table;
  QObject::connect(made.remove, &QToolButton::released, made.remove, [table, write] {
    for (const int row : selectedRowsDescending(table)) table->removeRow(row);
    // Removing rows does not emit itemChanged, so the write is called here, once for all the rows
    // removed.
    write();
  });
  // Items placed by code emit itemChanged too, so a caller that refills the table must block its
  // signals or write runs for each item.
  QObject::connect(table, &QTableWidget::itemChanged, table, write);
}

void fitTable(QTableWidget* table) {
  // Columns go first, since the height of a wrapped text depends on its column's width.
  table->resizeColumnsToContents();
  table->resizeRowsToContents();
}

}  // namespace ui::control
