#pragma once

#include <QFont>
#include <QString>
#include <QTableWidget>

#include "config/InternalConfigManager.h"
#include "exception/EbzAssert.h"

namespace ui::widget {

// Stands in until the table editors land: writes key and value rows into a bound table.
class TableItemSetter {
 public:
  TableItemSetter() = default;
  void setTableWidget(QTableWidget* table) { _table = table; }

  // Grows the table to hold the row; an empty value leaves column 1 untouched. The fixed font,
  // two points larger for a heading.
  void setItem(int row, const QString& key, const QString& value, bool heading) {
    EBZ_ASSERT(_table != nullptr, QStringLiteral("Attempting to set an invalid table widget"));
    if (row >= _table->rowCount()) _table->setRowCount(row + 1);
    QFont font = config::InternalConfigManager::fixedFont();
    if (heading) font.setPointSizeF(font.pointSizeF() + 2);
    auto* keyItem = new QTableWidgetItem(key);
    keyItem->setFont(font);
    _table->setItem(row, 0, keyItem);
    if (value.isEmpty()) return;
    auto* valueItem = new QTableWidgetItem(value);
    valueItem->setFont(font);
    _table->setItem(row, 1, valueItem);
  }

 private:
  QTableWidget* _table = nullptr;
};

}  // namespace ui::widget
