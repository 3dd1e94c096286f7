/*
 * Shows a config entry's table of texts in an editable table and stores the user's changes.
 * fillRows copies the entry's value into the table; writeRows collects the whole table again and
 * sets it as the new value after a row is added or removed or a cell is edited. Filling must not
 * trigger that write, so it happens either before the signals are connected or while they are
 * blocked.
 */
#include "ui/control/TableControl.h"

#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

#include "config/IConfig.h"
#include "exception/EbzAssert.h"
#include "type/ValueTypes.h"
#include "ui/control/util/EditorFrame.h"
#include "ui/widget/TableWidget.h"

namespace ui::control {

namespace {

// As wide as the first row; shorter rows leave their last cells without items.
void fillRows(QTableWidget* table, const type::Table& rows) {
  // Dropping the rows first removes the old items, so none survives where a new row is shorter.
  // Rows {a, b} and {c} give two columns and leave cell (1, 1) without an item; writeRows then
  // returns {c} for that row.
  table->setRowCount(0);
  const int columns = rows.isEmpty() ? 0 : int(rows.first().size());
  table->setColumnCount(columns);
  table->setRowCount(int(rows.size()));
  for (int row = 0; row < rows.size(); ++row) {
    const QList<QString>& texts = rows.at(row);
    const int cells = std::min(columns, int(texts.size()));
    for (int column = 0; column < cells; ++column)
      table->setItem(row, column, new QTableWidgetItem(texts.at(column)));
  }
  fitTable(table);
}

// Cells without an item are skipped; empty rows are kept.
void writeRows(const QTableWidget* table, config::IConfig& config) {
  type::Table rows;
  rows.reserve(table->rowCount());
  for (int row = 0; row < table->rowCount(); ++row) {
    QList<QString> texts;
    for (int column = 0; column < table->columnCount(); ++column)
      if (const QTableWidgetItem* item = table->item(row, column)) texts.append(item->text());
    rows.append(std::move(texts));
  }
  config.setValue(QVariant::fromValue(rows), false);
}

}  // namespace

IControl::Widgets TableControl::createWidget_(QWidget* parent,
                                              const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  const TableFrame made = textTableFrame(parent);
  QTableWidget* table = made.table;
  fillRows(table, config->value().value<type::Table>());

  QObject::connect(made.add, &QToolButton::released, made.add, [table, config] {
    const int row = table->rowCount();
    {
      // Without the blocker each setItem below would emit itemChanged and store a half-built row;
      // writeRows stores the finished row once, at the end.
      const QSignalBlocker blocker(table);
      table->insertRow(row);
      // Never narrower than the rows already there: cutting columns would lose their texts.
      int columns = config->keyValue(QStringLiteral("columnCount")).toInt();
      // A missing or non-numeric count reads as 0 and becomes 2: an empty table gets two columns,
      // while a table of three stays at three.
      if (columns == 0) columns = 2;
      table->setColumnCount(std::max(table->columnCount(), columns));
      for (int column = 0; column < table->columnCount(); ++column)
        table->setItem(row, column, new QTableWidgetItem);
    }
    fitTable(table);
    for (int column = 0; column < table->columnCount(); ++column)
      if (table->columnWidth(column) < 50) table->setColumnWidth(column, 50);
    table->setCurrentCell(row, 0);
    table->editItem(table->item(row, 0));
    writeRows(table, *config);
  });
  // Connected after the fill above, so showing the stored rows does not write them back.
  connectRemoveAndEdits(made, [table, config] { writeRows(table, *config); });
  return {made.frame, made.editor};
}

void TableControl::updateWidget_(QWidget* widget, const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(widget, QStringLiteral("Invalid widget"));
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  auto* editor = qobject_cast<widget::TableWidget*>(widget);
  if (!editor) return;
  // Each item placed by the refill would otherwise emit itemChanged and write partly filled rows
  // into the entry being shown.
  const QSignalBlocker blocker(editor->tableWidget());
  editor->tableWidget()->clear();
  fillRows(editor->tableWidget(), config->value().value<type::Table>());
}

Qt::Alignment TableControl::labelAlignment_() const {
  return Qt::AlignTop;
}

}  // namespace ui::control
