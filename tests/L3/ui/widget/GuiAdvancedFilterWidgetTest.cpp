/*
 * Drives the filter popup through its widgets against a job model with one row or none. Picking a
 * field in the combo adds a row to the terms table, with an editor chosen from that column's value
 * in the model's first row. The rows' terms are joined by commas into a search string, which
 * buildSearchString returns and searchUpdated carries. A picked field leaves the combo until its
 * row is removed or the rows are cleared, so combo, table and string have to stay in step.
 */
#include "ui/widget/AdvancedFilterWidget.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include "model/KilnItemModel.h"
#include "type/KilnItemData.h"
#include "type/KilnJob.h"
#include "type/UpdateDetail.h"
#include "ui/widget/DynamicSearchFieldWidget.h"

namespace advanced_filter_test {

using ui::widget::AdvancedFilterWidget;

// Progress, Slots and ETA are in the model but must not be offered as search fields.
const QList<QString> kColumns = {"ID",    "Host", "Progress",  "Priority",
                                 "Slots", "ETA",  "Submitted", "Average"};

// The value types matter, because the popup picks its editors by them: integers for ID and
// Priority, plain text for Host, a date text for Submitted and a double for Average. Without the
// row there is nothing to judge a type by.
std::shared_ptr<model::KilnItemModel> list(bool withRow = true) {
  auto model = std::make_shared<model::KilnItemModel>(kColumns);
  if (withRow) {
    type::KilnItemData row;
    row.kind = type::KilnItemData::jobKind;
    row.element = std::make_shared<type::KilnJob>();
    row.columns = {{0, 7},
                   {1, QStringLiteral("h1")},
                   {2, 50},
                   {3, 60},
                   {4, 2},
                   {5, QStringLiteral("1m")},
                   {6, QStringLiteral("2024/01/05")},
                   {7, 2.5}};
    type::KilnItemModelData data;
    data.insert(QStringLiteral("7"), row);
    model->update(type::UpdateDetail(data));
  }
  return model;
}

// Includes the "Add..." entry at the top, so the count is one more than the number of fields still
// free.
QStringList offered(const AdvancedFilterWidget& popup) {
  QStringList names;
  for (int i = 0; i < popup.addFieldCombo()->count(); ++i) {
    names.append(popup.addFieldCombo()->itemText(i));
  }
  return names;
}

TEST(GuiAdvancedFilterWidget, HostAndPriorityRowsGiveTheSearchString) {
  AdvancedFilterWidget popup;
  popup.setModel(list());
  QSignalSpy spy(&popup, &AdvancedFilterWidget::searchUpdated);
  popup.addFieldCombo()->setCurrentText("Host");
  popup.addFieldCombo()->setCurrentText("Priority");
  ASSERT_EQ(popup.rows().size(), 2);
  // Rows stand in the order their fields were picked. Text is split at commas and trimmed, and
  // each part becomes a term of its own: "a, b" gives host:=a and host:=b.
  popup.rows()[0]->findChild<QLineEdit*>()->setText("a, b");
  // The first box is the lower bound and the second the upper one, which become the >= and <=
  // terms.
  const auto boxes = popup.rows()[1]->findChildren<QSpinBox*>();
  boxes[0]->setValue(5);
  boxes[1]->setValue(10);
  EXPECT_EQ(popup.buildSearchString(), "host:=a,host:=b,priority:>=5,priority:<=10");
  // Listeners get the string from the signal alone, so it must equal what buildSearchString
  // returns.
  EXPECT_EQ(spy.last()[0].toString(), "host:=a,host:=b,priority:>=5,priority:<=10");
}

TEST(GuiAdvancedFilterWidget, OffersEachFieldOnceAndNeverTheExcludedOnes) {
  AdvancedFilterWidget popup;
  popup.setModel(list());
  const QStringList all = {"Add...", "ID", "Host", "Priority", "Submitted", "Average"};
  EXPECT_EQ(offered(popup), all);
  QSignalSpy spy(&popup, &AdvancedFilterWidget::searchUpdated);
  // "Add..." does nothing.
  popup.addFieldCombo()->setCurrentIndex(1);
  // Picking ID at index 1 added a row. Going back to index 0 must not add a second one.
  popup.addFieldCombo()->setCurrentIndex(0);
  EXPECT_EQ(popup.rows().size(), 1);
  EXPECT_EQ(offered(popup), QStringList({"Add...", "Host", "Priority", "Submitted", "Average"}));
  // A text row adds nothing until typed in; an integer row at once.
  EXPECT_EQ(spy.last()[0].toString(), "id:>=7,id:<=7");
  popup.addFieldCombo()->setCurrentText("Host");
  // The new Host row is still blank and contributes no term, not even an empty one between commas.
  EXPECT_EQ(popup.buildSearchString(), "id:>=7,id:<=7");
  // A reload keeps the rows and lists no field twice.
  popup.setModel(list());
  EXPECT_EQ(popup.rows().size(), 2);
  EXPECT_EQ(offered(popup), QStringList({"Add...", "Priority", "Submitted", "Average"}));
  popup.addFieldCombo()->setCurrentText("Priority");
  EXPECT_EQ(popup.rows().size(), 3);

  // Removing a row offers its field again.
  const int before = spy.size();
  // Column 2 of the table holds the remove button, and row 0 is the ID row because ID was picked
  // first.
  auto* remove = qobject_cast<QToolButton*>(popup.searchTermsTable()->cellWidget(0, 2));
  ASSERT_TRUE(remove);
  EXPECT_EQ(remove->text(), "-");
  remove->click();
  // Lets events posted by the click run before the rows are counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(popup.rows().size(), 2);
  EXPECT_EQ(popup.searchTermsTable()->rowCount(), 2);
  EXPECT_EQ(offered(popup), QStringList({"Add...", "ID", "Submitted", "Average"}));
  EXPECT_EQ(spy.size(), before + 1);
  // The ID terms are gone and Host is still blank. Priority remains, with both bounds at 60, its
  // value in the model's row.
  EXPECT_EQ(spy.last()[0].toString(), "priority:>=60,priority:<=60");
}

TEST(GuiAdvancedFilterWidget, PicksEditorsByTheFirstRowAndRefusesEmptyLists) {
  AdvancedFilterWidget empty;
  // With no first row no editor can be chosen, so picking a field adds no row and emits nothing.
  // The combo stays on the picked field.
  empty.setModel(list(false));
  QSignalSpy spy(&empty, &AdvancedFilterWidget::searchUpdated);
  empty.addFieldCombo()->setCurrentText("Host");
  EXPECT_TRUE(empty.rows().isEmpty());
  EXPECT_EQ(empty.addFieldCombo()->currentText(), "Host");
  EXPECT_TRUE(spy.isEmpty());

  AdvancedFilterWidget popup;
  popup.setModel(list());
  // "Submitted" holds date texts: a date editor; a double is searched as text.
  popup.addFieldCombo()->setCurrentText("Submitted");
  popup.addFieldCombo()->setCurrentText("Average");
  ASSERT_EQ(popup.rows().size(), 2);
  EXPECT_TRUE(popup.rows()[0]->searchTerm().startsWith("submitted:>="));
  EXPECT_TRUE(popup.rows()[1]->findChild<QLineEdit*>());
}

TEST(GuiAdvancedFilterWidget, ClearEmitsOnceAndTypingEmptiesSilently) {
  AdvancedFilterWidget popup;
  popup.setModel(list());
  popup.addFieldCombo()->setCurrentText("ID");
  popup.addFieldCombo()->setCurrentText("Priority");
  // Created after both rows were added, so it counts just what the clear button emits: one signal,
  // not one for each row.
  QSignalSpy spy(&popup, &AdvancedFilterWidget::searchUpdated);
  popup.findChild<QToolButton*>("clearButton")->click();
  ASSERT_EQ(spy.size(), 1);
  EXPECT_EQ(spy[0][0].toString(), "");
  EXPECT_TRUE(popup.rows().isEmpty());
  EXPECT_EQ(popup.searchTermsTable()->rowCount(), 0);
  // "Add..." and the five searchable fields, so both cleared fields are on offer again.
  EXPECT_EQ(offered(popup).size(), 6);

  popup.addFieldCombo()->setCurrentText("ID");
  spy.clear();
  // The given text is not turned into rows. The existing rows are dropped without a signal, and
  // the popup's own search string becomes empty.
  popup.setSearchString("anything");
  EXPECT_TRUE(spy.isEmpty());
  EXPECT_TRUE(popup.rows().isEmpty());
  EXPECT_EQ(popup.buildSearchString(), "");
}

}  // namespace advanced_filter_test
