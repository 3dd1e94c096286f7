/*
 * Shows sections of name and value pairs in a read-only table of two columns. setData replaces the
 * whole content: it clears the cells, writes rows from the top through _setter, sets the row count
 * and then fits the sizes.
 */
#include "ui/widget/PropertiesWidget.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "config/InternalConfigManager.h"

namespace ui::widget {

PropertiesWidget::PropertiesWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PropertiesWidget"));
  resize(669, 595);
  _verticalLayout = new QVBoxLayout(this);
  _verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  _propertiesTable = new QTableWidget(this);
  _propertiesTable->setObjectName(QStringLiteral("propertiesTable"));
  _propertiesTable->setColumnCount(2);
  _propertiesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  _propertiesTable->setTabKeyNavigation(false);
  _propertiesTable->setDropIndicatorShown(false);
  _propertiesTable->setDragDropOverwriteMode(false);
  _propertiesTable->setSelectionMode(QAbstractItemView::ContiguousSelection);
  _propertiesTable->setShowGrid(false);
  _propertiesTable->setWordWrap(true);
  _propertiesTable->horizontalHeader()->setVisible(false);
  _propertiesTable->horizontalHeader()->setDefaultSectionSize(150);
  _propertiesTable->horizontalHeader()->setStretchLastSection(true);
  _propertiesTable->verticalHeader()->setVisible(false);
  _verticalLayout->addWidget(_propertiesTable);
  _setter.setTableWidget(_propertiesTable);
  _propertiesTable->setColumnCount(2);
}

// A titled section with two properties takes rows 0 to 2, row 3 stays blank and the next section
// starts at 4. An empty list leaves the table without rows.
void PropertiesWidget::setData(const QList<PropertySection>& sections) {
  clear();
  // Read on every call, and set before fitRows because the row heights depend on it.
  const QFont font = config::InternalConfigManager::font();
  setFont(font);
  _propertiesTable->setFont(font);
  int row = 0;
  for (const PropertySection& section : sections) {
    if (!section.title.isEmpty()) _setter.setItem(row++, section.title, QString(), true);
    for (const auto& [name, value] : section.properties) _setter.setItem(row++, name, value, false);
    ++row;
  }
  // Also makes the blank row after the last section, and drops rows of earlier, longer data.
  _propertiesTable->setRowCount(row);
  fitRows();
}

void PropertiesWidget::clear() {
  // Empties the cells but keeps the rows, their heights and the columns.
  _propertiesTable->clearContents();
}

// The column comes first, since wrapped text makes row heights depend on column widths. Heights
// are fitted afresh before the 10 pixels are added, so repeated calls do not pile up padding.
void PropertiesWidget::fitRows() {
  _propertiesTable->resizeColumnToContents(0);
  _propertiesTable->resizeRowsToContents();
  for (int row = 0; row < _propertiesTable->rowCount(); ++row)
    _propertiesTable->setRowHeight(row, _propertiesTable->rowHeight(row) + 10);
}

}  // namespace ui::widget
