// The combo box with a remove button: its form, its signals and its button's size.
#include "ui/widget/RemovableComboBox.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace gui_removable_combo_box_test {

using ui::widget::RemovableComboBox;

TEST(GuiRemovableComboBox, Form) {
  RemovableComboBox box;
  EXPECT_EQ(box.objectName(), "RemovableComboBox");
  EXPECT_EQ(box.windowTitle(), "Form");
  EXPECT_EQ(box.size(), QSize(200, 22));
  EXPECT_EQ(box.minimumSize(), QSize(150, 0));
  // Only the width has an upper limit; QWIDGETSIZE_MAX is Qt's value for none.
  EXPECT_EQ(box.maximumSize(), QSize(300, QWIDGETSIZE_MAX));
  EXPECT_EQ(box.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
  EXPECT_EQ(box.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
  // Found by object name, so renaming the layout breaks this test.
  auto* layout = box.findChild<QHBoxLayout*>("horizontalLayout");
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->spacing(), 0);
  EXPECT_EQ(layout->itemAt(0)->widget(), box.comboBox());
  EXPECT_EQ(layout->itemAt(1)->widget(), box.removeButton());
  EXPECT_EQ(box.comboBox()->sizeAdjustPolicy(), QComboBox::AdjustToContents);
  EXPECT_EQ(box.removeButton()->text(), "-");
  EXPECT_EQ(box.removeButton()->minimumSize(), QSize(22, 22));

  // The name set by the constructor is only a default that the owner can replace.
  RemovableComboBox named;
  named.setObjectName("level0");
  EXPECT_EQ(named.objectName(), "level0");
}

TEST(GuiRemovableComboBox, ItemsAndTextChanges) {
  RemovableComboBox box;
  // An empty combo box has no current entry, hence -1 and an empty text.
  EXPECT_EQ(box.currentIndex(), -1);
  EXPECT_EQ(box.currentText(), "");
  QSignalSpy texts(&box, &RemovableComboBox::currentTextChanged);
  box.addItems({"User", "Status"});
  box.addItems({"Cluster", "Pgrp"});
  ASSERT_EQ(box.comboBox()->count(), 4);
  EXPECT_EQ(box.comboBox()->itemText(2), "Cluster");
  // Adding to an empty combo box selects its first item and signals that, so the spy is emptied
  // before the changes that count.
  texts.clear();
  box.comboBox()->setCurrentIndex(3);
  ASSERT_EQ(texts.count(), 1);
  EXPECT_EQ(texts.first().first().toString(), "Pgrp");
  // Neither call signals: the first names the current entry, the second one that isn't in the
  // list, which a combo box that can't be edited ignores.
  box.setCurrentText("Pgrp");
  box.setCurrentText("Not an item");
  EXPECT_EQ(texts.count(), 1);
  EXPECT_EQ(box.currentText(), "Pgrp");
  box.setCurrentText("User");
  EXPECT_EQ(texts.count(), 2);
  EXPECT_EQ(box.currentIndex(), 0);
}

// Removal is left to whoever receives the signal; the box keeps its entries after the click.
TEST(GuiRemovableComboBox, TheButtonAnnouncesAndRemovesNothing) {
  RemovableComboBox box;
  box.addItems({"User"});
  QSignalSpy removed(&box, &RemovableComboBox::removeButtonClicked);
  QTest::mouseClick(box.removeButton(), Qt::LeftButton);
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(box.comboBox()->count(), 1);
}

// The button becomes a square with the combo box's height as its side, and its icon is 8 pixels
// smaller: 26 - 8 = 18.
TEST(GuiRemovableComboBox, TheButtonIsAsHighAsTheComboBox) {
  RemovableComboBox box;
  box.comboBox()->setFixedHeight(26);
  box.show();  // the show event sizes the button
  EXPECT_EQ(box.removeButton()->size(), QSize(26, 26));
  EXPECT_EQ(box.removeButton()->iconSize(), QSize(18, 18));
  EXPECT_EQ(box.removeButton()->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

}  // namespace gui_removable_combo_box_test
