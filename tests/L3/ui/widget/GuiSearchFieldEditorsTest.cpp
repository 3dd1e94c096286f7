/*
 * Drives the search field editors without showing a window: each test builds an editor's frame,
 * changes its child controls or passes parsed terms to set_, and reads the terms that come out. An
 * editor reports through searchUpdated, whose first argument is the full list of code-and-value
 * strings such as ":>=5", so the spy has to be attached before buildWidget_ to catch what building
 * emits. The range calculation is tested directly, and a whole row is tested for the way it turns
 * an editor's terms into one field-prefixed string.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>

#include "FilterCodes.h"
#include "FixedClock.h"
#include "config/Constants.h"
#include "model/filter/FilterTerms.h"
#include "ui/widget/DynamicSearchFieldWidget.h"
#include "ui/widget/fieldtype/BuildField.h"
#include "ui/widget/fieldtype/DateTypeWidget.h"
#include "ui/widget/fieldtype/IntTypeWidget.h"
#include "ui/widget/fieldtype/StringTypeWidget.h"
#include "ui/widget/fieldtype/util/ComputeRangeFromTerms.h"

namespace search_field_editors_test {

using ui::widget::DynamicSearchFieldWidget;
namespace fieldtype = ui::widget::fieldtype;

// A parsed term as the editors read it: its code and value.
model::Term term(const QString& code, const QString& value) {
  model::Term parsed;
  parsed.code = code;
  parsed.value = value;
  return parsed;
}

// Takes the first argument of the latest emission. An empty list is also returned when nothing was
// emitted, so a test that cares about silence must check the spy itself.
QStringList lastTerms(const QSignalSpy& spy) {
  return spy.isEmpty() ? QStringList() : spy.last().at(0).value<QList<QString>>();
}

TEST(GuiSearchFieldEditors, BuildFieldPicksTheEditorByTheSampleType) {
  EXPECT_TRUE(dynamic_cast<fieldtype::StringTypeWidget*>(fieldtype::buildField("a").get()));
  EXPECT_TRUE(dynamic_cast<fieldtype::IntTypeWidget*>(fieldtype::buildField(5).get()));
  EXPECT_TRUE(dynamic_cast<fieldtype::DateTypeWidget*>(
      fieldtype::buildField(QDateTime::currentDateTime()).get()));
  // A double, an invalid variant and a string list have no editor, and the result is then a null
  // pointer that callers must test.
  EXPECT_FALSE(fieldtype::buildField(2.5));
  EXPECT_FALSE(fieldtype::buildField(QVariant()));
  EXPECT_FALSE(fieldtype::buildField(QVariant::fromValue(QStringList{"a"})));
  // Every call makes a new editor.
  EXPECT_NE(fieldtype::buildField(5), fieldtype::buildField(5));
}

TEST(GuiSearchFieldEditors, TextGivesOneContainsTermPerPiece) {
  fieldtype::StringTypeWidget editor;
  QSignalSpy spy(&editor, &fieldtype::FieldTypeWidget::searchUpdated);
  // The unique_ptr deletes the frame and, being declared after the editor, does so before the
  // editor is destroyed.
  std::unique_ptr<QFrame> frame(editor.buildWidget_("Host", {}, {}));
  // Building a text editor emits nothing, unlike the integer and date editors, which report their
  // starting range at once.
  EXPECT_TRUE(spy.isEmpty());
  auto* edit = frame->findChild<QLineEdit*>();
  ASSERT_TRUE(edit);
  // Pieces are trimmed at their ends but keep inner spaces, and an empty piece still gives a term:
  // "a,,b" has three, the middle one a bare ":=".
  const QList<std::pair<QString, QStringList>> cases = {
      {"a , b", {":=a", ":=b"}},
      {"a,,b", {":=a", ":=", ":=b"}},
      {"one two", {":=one two"}},
      {"", {":="}},
  };
  for (const auto& [text, terms] : cases) {
    // QLineEdit signals textChanged only when the text differs, so a case equal to the current
    // text is changed to something else first. This keeps the cases independent of their order.
    edit->setText(text == edit->text() ? text + "x" : text);
    edit->setText(text);
    EXPECT_EQ(lastTerms(spy), terms) << text.toStdString();
  }
  editor.set_({term(":=", "x"), term(":=", "y")});
  EXPECT_EQ(edit->text(), "x,y");
}

// Read as a regular expression, a lone "|" matches the empty string and would cut "ab" between its
// letters. The expected ":=ab" holds only if the separator is matched literally.
TEST(GuiSearchFieldEditors, ASeparatorThatMeansSomethingInPatternsSplitsAsText) {
  filtercodes::FilterCodes codes({{&config::constants::configUIFilterTermSeparator, "|"}});
  fieldtype::StringTypeWidget editor;
  QSignalSpy spy(&editor, &fieldtype::FieldTypeWidget::searchUpdated);
  std::unique_ptr<QFrame> frame(editor.buildWidget_("Host", {}, {}));
  frame->findChild<QLineEdit*>()->setText("ab | c");
  EXPECT_EQ(lastTerms(spy), QStringList({":=ab", ":=c"}));
}

TEST(GuiSearchFieldEditors, IntegerConditionsGiveOneOrTwoTerms) {
  fieldtype::IntTypeWidget editor;
  QSignalSpy spy(&editor, &fieldtype::FieldTypeWidget::searchUpdated);
  std::unique_ptr<QFrame> frame(editor.buildWidget_("Priority", 5, 10));
  EXPECT_EQ(lastTerms(spy), QStringList({":>=5", ":<=10"}));
  auto* combo = frame->findChild<QComboBox*>();
  const auto boxes = frame->findChildren<QSpinBox*>();
  ASSERT_EQ(boxes.size(), 2);
  auto* label = frame->findChild<QLabel*>();
  combo->setCurrentText("Greater Than (or Equal)");
  EXPECT_EQ(lastTerms(spy), QStringList({":>=5"}));
  // isHidden is used because the frame is never shown: isVisible would be false for every child,
  // hidden on purpose or not.
  EXPECT_TRUE(label->isHidden());
  EXPECT_TRUE(boxes[1]->isHidden());
  combo->setCurrentText("Less Than (or Equal)");
  // A one-sided condition reads the first box whichever way it points, so the upper bound is now 5
  // and not the 10 held by the hidden second box.
  EXPECT_EQ(lastTerms(spy), QStringList({":<=5"}));
  boxes[0]->setValue(7);
  EXPECT_EQ(lastTerms(spy), QStringList({":<=7"}));
  combo->setCurrentText("Between (or Equal)");
  EXPECT_FALSE(boxes[1]->isHidden());
  // The second box kept its 10 while hidden, so switching back restores the upper bound beside the
  // edited 7.
  EXPECT_EQ(lastTerms(spy), QStringList({":>=7", ":<=10"}));
  // Out of range samples start at the nearest limit.
  fieldtype::IntTypeWidget clamped;
  std::unique_ptr<QFrame> other(clamped.buildWidget_("P", -4, 123456789));
  const auto otherBoxes = other->findChildren<QSpinBox*>();
  EXPECT_EQ(otherBoxes[0]->value(), 0);
  EXPECT_EQ(otherBoxes[1]->value(), 99999999);

  // Set from terms: the condition follows the bounds.
  editor.set_({term(":>", "2"), term(":<", "9")});
  EXPECT_EQ(combo->currentText(), "Between (or Equal)");
  // Strict bounds become inclusive whole numbers: above 2 starts at 3, below 9 ends at 8.
  EXPECT_EQ(lastTerms(spy), QStringList({":>=3", ":<=8"}));
  editor.set_({term(":<=", "4")});
  EXPECT_EQ(lastTerms(spy), QStringList({":<=4"}));
  // An equality term gives no bound, so the last reported terms are still those of the previous
  // call.
  editor.set_({term(":=", "4")});
  EXPECT_EQ(lastTerms(spy), QStringList({":<=4"}));
}

TEST(GuiSearchFieldEditors, DatesAreWrittenAsTheListsShowThem) {
  const QDateTime now(QDate(2024, 6, 3), QTime(15, 30, 0));
  // The clock is fixed before the editor is built because the default range runs from midnight to
  // the current time, here 15:30.
  kilntest::FixedClock clock(now);
  fieldtype::DateTypeWidget editor;
  QSignalSpy spy(&editor, &fieldtype::FieldTypeWidget::searchUpdated);
  std::unique_ptr<QFrame> frame(editor.buildWidget_("Submitted", {}, {}));
  EXPECT_EQ(lastTerms(spy), QStringList({":>=12:00:00 am", ":<=03:30:00 pm"}));
  auto* combo = frame->findChild<QComboBox*>();
  const auto edits = frame->findChildren<QDateTimeEdit*>();
  ASSERT_EQ(edits.size(), 2);
  EXPECT_EQ(edits[0]->displayFormat(), "yyyy/MM/dd hh:mm:ss ap");
  combo->setCurrentText("After");
  edits[0]->setDateTime(QDateTime(now.date(), QTime(9, 0)));
  EXPECT_EQ(lastTerms(spy), QStringList({":>=09:00:00 am"}));
  combo->setCurrentText("Before");
  edits[0]->setDateTime(QDateTime(QDate(2024, 1, 5), QTime(22, 0)));
  // A bound on the current day is written as a time alone, while one on another day carries its
  // date too.
  EXPECT_EQ(lastTerms(spy), QStringList({":<=2024/01/05 10:00:00 pm"}));
  // And the comparators read them back.
  const auto comparator = model::filter::getComparator(":<=");
  EXPECT_TRUE(comparator->compare("2024/01/05 09:00:00 pm", "2024/01/05 10:00:00 pm"));
  EXPECT_FALSE(comparator->compare("2024/01/05 11:00:00 pm", "2024/01/05 10:00:00 pm"));
}

// Lower bounds combine to the smallest and upper bounds to the largest. In the third case 5 and 3
// give 3, while below 8 (that is, 7) and at most 4 give 7. An unreadable number still counts as a
// bound, and "above 2147483647" stays at that limit instead of overflowing.
TEST(GuiSearchFieldEditors, ComputeRangeFromTermsKeepsTheWidestBounds) {
  struct Case {
    QList<model::Term> terms;
    int lower, upper;
    bool hasLower, hasUpper;
  };
  const QList<Case> cases = {
      {{}, 2147483647, 0, false, false},
      {{term(":>", "5"), term(":<=", "10")}, 6, 10, true, true},
      {{term(":>=", "5"), term(":>=", "3"), term(":<", "8"), term(":<=", "4")}, 3, 7, true, true},
      {{term(":<", "x")}, 2147483647, 0, false, true},
      {{term(":>", "2147483647")}, 2147483647, 0, true, false},
      {{term(":=", "5"), term(":==", "6")}, 2147483647, 0, false, false},
  };
  for (const Case& item : cases) {
    // The outputs start at values that no case expects together, so a result left unwritten for an
    // empty list would show.
    int lower = -1, upper = -1;
    bool hasLower = true, hasUpper = true;
    fieldtype::computeRangeFromTerms(item.terms, lower, upper, hasLower, hasUpper);
    EXPECT_EQ(lower, item.lower);
    EXPECT_EQ(upper, item.upper);
    EXPECT_EQ(hasLower, item.hasLower);
    EXPECT_EQ(hasUpper, item.hasUpper);
  }
}

TEST(GuiSearchFieldEditors, ARowPrefixesTheLowerCasedFieldName) {
  DynamicSearchFieldWidget priority("Priority", "Priority", 1, 3);
  EXPECT_EQ(priority.searchTerm(), "priority:>=1,priority:<=3");
  EXPECT_EQ(priority.name(), "Priority");
  EXPECT_TRUE(priority.findChild<QLayout*>("fieldLayout"));

  DynamicSearchFieldWidget host("Host", "Host", QString("x"), QString("x"));
  QSignalSpy spy(&host, &DynamicSearchFieldWidget::searchUpdated);
  // The sample values choose the kind of editor but are not taken as its text, so a new text row
  // has no search term.
  EXPECT_EQ(host.searchTerm(), "");
  host.findChild<QLineEdit*>()->setText("a , b");
  EXPECT_EQ(host.searchTerm(), "host:=a,host:=b");
  // One edit gives one signal, carrying the same joined string that searchTerm returns.
  ASSERT_EQ(spy.size(), 1);
  EXPECT_EQ(spy[0][0].toString(), "host:=a,host:=b");
}

}  // namespace search_field_editors_test
