#pragma once

#include <QString>

class QTableWidget;

namespace ui::widget {

// Writes key and value rows in the fixed-width font into a table it does not own.
class TableItemSetter {
 public:
  TableItemSetter() = default;

  void setTableWidget(QTableWidget* table) { _table = table; }
  // Grows the table to hold row; an empty value leaves column 1 as it was. A heading is 2
  // points larger.
  void setItem(int row, const QString& key, const QString& value, bool heading);

 private:
  QTableWidget* _table = nullptr;
};

}  // namespace ui::widget
