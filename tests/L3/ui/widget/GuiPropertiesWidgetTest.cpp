// The properties panel: sections become header, pair and blank rows in the fixed font, and
// rows are fitted with 10 pixels to spare.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "config/InternalConfigManager.h"
#include "ui/widget/PropertiesWidget.h"

namespace {

using ui::widget::PropertiesWidget;
using ui::widget::PropertySection;

QString cell(const QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  return item ? item->text() : QStringLiteral("<none>");
}

// The second section has no title and so gets no header row. The six rows are Job, its two pairs,
// a blank, the Worker pair and another blank.
const QList<PropertySection> twoSections = {
    {"Job", {{"Name", "shot_010"}, {"Priority", "50"}}},
    {"", {{"Worker", "render-07"}}},
};

TEST(GuiPropertiesWidget, SectionsGiveHeaderPairAndBlankRows) {
  PropertiesWidget panel;
  panel.setData(twoSections);
  const QTableWidget* table = panel.propertiesTable();
  ASSERT_EQ(table->rowCount(), 6);
  const std::pair<QString, QString> rows[] = {
      {"Job", "<none>"},    {"Name", "shot_010"},    {"Priority", "50"},
      {"<none>", "<none>"}, {"Worker", "render-07"}, {"<none>", "<none>"},
  };
  for (int row = 0; row < 6; ++row) {
    EXPECT_EQ(cell(table, row, 0), rows[row].first) << row;
    EXPECT_EQ(cell(table, row, 1), rows[row].second) << row;
  }
  // The fixed font belongs to the items alone: panel and table keep the ordinary one, as the last
  // two checks show. The header item is two points larger than the pairs.
  const QFont fixed = config::InternalConfigManager::fixedFont();
  EXPECT_EQ(table->item(1, 0)->font().family(), fixed.family());
  EXPECT_EQ(table->item(1, 1)->font().pointSizeF(), fixed.pointSizeF());
  EXPECT_EQ(table->item(0, 0)->font().pointSizeF(), fixed.pointSizeF() + 2) << "the header";
  EXPECT_EQ(panel.font(), config::InternalConfigManager::font());
  EXPECT_EQ(table->font(), config::InternalConfigManager::font());
}

// A pair with an empty value gets no item at all in the second column, and each setData starts
// from an empty table.
TEST(GuiPropertiesWidget, EmptyValueFillsOnlyTheNameAndNewDataReplacesOld) {
  PropertiesWidget panel;
  panel.setData(twoSections);
  panel.setData({{"", {{"Notes", ""}}}});
  const QTableWidget* table = panel.propertiesTable();
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(cell(table, 0, 0), "Notes");
  EXPECT_EQ(cell(table, 0, 1), "<none>");
  EXPECT_EQ(cell(table, 1, 0), "<none>");
  panel.clear();
  // QTableWidget also returns null for a row that doesn't exist, so this holds whether clear
  // removes the rows or only their items.
  EXPECT_EQ(cell(table, 0, 0), "<none>");
  panel.setData({});
  EXPECT_EQ(table->rowCount(), 0);
}

TEST(GuiPropertiesWidget, FittedRowsAreTenPixelsTallerThanTheirContents) {
  PropertiesWidget panel;
  panel.resize(400, 300);
  panel.setData({{"Details",
                  {{"Command",
                    "render --frames 1-100 --camera main --quality final "
                    "--output /farm/shots/010/frames"},
                   {"Id", "7"}}}});
  QTableWidget* table = panel.propertiesTable();
  // The heights as setData left them, saved before the next call replaces them with Qt's own fit,
  // which lacks the extra 10 pixels.
  QList<int> fitted;
  for (int row = 0; row < table->rowCount(); ++row) fitted << table->rowHeight(row);
  table->resizeRowsToContents();
  for (int row = 0; row < table->rowCount(); ++row)
    EXPECT_EQ(fitted[row], table->rowHeight(row) + 10) << row;
  const int nameWidth = table->columnWidth(0);
  EXPECT_NE(nameWidth, 150) << "not the default width";
  // Narrowed first so that the following fit has to widen the column. Getting the old width back
  // proves that setData had fitted it to the names, with no extra margin.
  table->setColumnWidth(0, 5);
  table->resizeColumnToContents(0);
  EXPECT_EQ(table->columnWidth(0), nameWidth) << "names fitted";
}

// Pins the properties and object names of the form. No data is set, so these are the values the
// constructor leaves.
TEST(GuiPropertiesWidget, Form) {
  PropertiesWidget panel;
  const QTableWidget* table = panel.propertiesTable();
  EXPECT_EQ(panel.objectName(), "PropertiesWidget");
  EXPECT_EQ(panel.size(), QSize(669, 595));
  EXPECT_NE(panel.findChild<QVBoxLayout*>("verticalLayout"), nullptr);
  EXPECT_EQ(table->objectName(), "propertiesTable");
  EXPECT_EQ(table->columnCount(), 2);
  EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(table->tabKeyNavigation());
  EXPECT_FALSE(table->showDropIndicator());
  EXPECT_FALSE(table->dragDropOverwriteMode());
  EXPECT_EQ(table->selectionMode(), QAbstractItemView::ContiguousSelection);
  EXPECT_FALSE(table->showGrid());
  EXPECT_TRUE(table->wordWrap());
  EXPECT_TRUE(table->horizontalHeader()->isHidden());
  // The width that the row fitting test compares against, to show that the name column was really
  // fitted.
  EXPECT_EQ(table->horizontalHeader()->defaultSectionSize(), 150);
  // The value column takes whatever width the names leave.
  EXPECT_TRUE(table->horizontalHeader()->stretchLastSection());
  EXPECT_TRUE(table->verticalHeader()->isHidden());
}

}  // namespace
