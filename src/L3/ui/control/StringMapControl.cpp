/*
 * Edits a list of text pairs as a two-column table. Adding, removing and editing rows all end in
 * writePairs, which stores the complete list, while fillPairs goes the other way and must run
 * unconnected or with the table's signals blocked.
 */
#include "ui/control/StringMapControl.h"

#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>

#include "config/IConfig.h"
#include "exception/EbzAssert.h"
#include "type/ValueTypes.h"
#include "ui/control/util/EditorFrame.h"
#include "ui/widget/TableWidget.h"

namespace ui::control {

namespace {

void fillPairs(QTableWidget* table, const StringMap& pairs) {
  // Dropping to no rows discards the old items, so the table is filled from an empty state
  // whatever it held before.
  table->setRowCount(0);
  table->setColumnCount(2);
  table->setRowCount(int(pairs.size()));
  for (int row = 0; row < pairs.size(); ++row) {
    table->setItem(row, 0, new QTableWidgetItem(pairs.at(row).first));
    table->setItem(row, 1, new QTableWidgetItem(pairs.at(row).second));
  }
  fitTable(table);
}

void writePairs(const widget::TableWidget* editor, config::IConfig& config) {
  StringMap pairs;
  for (const auto& pair : editor->asStringMap())
    if (!pair.first.isEmpty()) pairs.append(pair);
  config.setValue(QVariant::fromValue(pairs), false);
}

}  // namespace

IControl::Widgets StringMapControl::createWidget_(QWidget* parent,
                                                  const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  const TableFrame made = textTableFrame(parent);
  widget::TableWidget* editor = made.editor;
  QTableWidget* table = made.table;
  fillPairs(table, config->value().value<StringMap>());

  QObject::connect(made.add, &QToolButton::released, made.add, [editor, table, config] {
    {
      // The new pair is stored once, whole.
      const QSignalBlocker blocker(table);
      // The old row count is the index of the appended row: with two rows, 0 and 1, the new one is
      // 2.
      const int row = table->rowCount();
      table->insertRow(row);
      table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("From")));
      table->setItem(row, 1, new QTableWidgetItem(QStringLiteral("To")));
    }
    fitTable(table);
    // A lower bound only: a column fitted to 90 is widened to 150, one of 200 keeps its width.
    if (table->columnWidth(0) < 150) table->setColumnWidth(0, 150);
    // The items were added with signals blocked, so the store has to be asked for here.
    writePairs(editor, *config);
  });
  connectRemoveAndEdits(made, [editor, config] { writePairs(editor, *config); });
  return {made.frame, editor};
}

void StringMapControl::updateWidget_(QWidget* widget,
                                     const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(widget, QStringLiteral("Invalid widget"));
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  auto* editor = qobject_cast<widget::TableWidget*>(widget);
  if (!editor) return;
  // Each item set during the refill would otherwise announce a change while the table is still
  // partly filled.
  const QSignalBlocker blocker(editor->tableWidget());
  editor->tableWidget()->clear();
  fillPairs(editor->tableWidget(), config->value().value<StringMap>());
}

Qt::Alignment StringMapControl::labelAlignment_() const {
  return Qt::AlignTop;
}

}  // namespace ui::control
