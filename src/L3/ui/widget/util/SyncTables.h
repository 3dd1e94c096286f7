#pragma once

namespace ui::widget {
class TableWidget;
}

namespace ui::widget {

// The destination takes every row of the source.
void syncTables(const TableWidget* source, TableWidget* destination);

}  // namespace ui::widget
