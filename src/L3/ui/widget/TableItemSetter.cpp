/*
 * Writes a key and an optional value into one row of the bound table, both in the same font,
 * growing the table first where needed.
 */
#include "ui/widget/TableItemSetter.h"

#include <QTableWidget>

#include "config/InternalConfigManager.h"
#include "exception/EbzAssert.h"
#include "util/SourcePath.h"

namespace ui::widget {

void TableItemSetter::setItem(int row, const QString& key, const QString& value, bool heading) {
  EBZ_ASSERT(_table, QStringLiteral("Attempting to set an invalid table widget"));
  // Row 4 in a table of two rows makes it five rows long; existing rows are never cut.
  if (row >= _table->rowCount()) _table->setRowCount(row + 1);
  QFont font = config::InternalConfigManager::fixedFont();
  if (heading) {
    // Qt reports a point size of -1 for a font sized in pixels, so the heading grows in whichever
    // unit the font uses.
    if (font.pointSizeF() > 0)
      font.setPointSizeF(font.pointSizeF() + 2);
    else
      font.setPixelSize(font.pixelSize() + 2);
  }
  auto* keyItem = new QTableWidgetItem(key);
  keyItem->setFont(font);
  _table->setItem(row, 0, keyItem);
  if (value.isEmpty()) return;
  auto* valueItem = new QTableWidgetItem(value);
  valueItem->setFont(font);
  _table->setItem(row, 1, valueItem);
}

}  // namespace ui::widget
