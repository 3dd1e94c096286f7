/*
 * Checks the int, float, bool, datetime and combo editors. Single editors are built from a
 * configuration map, written with WidgetBuilder::setValue and read with widgetValue; setValue
 * returns whether it counts the write as a change, and the editor's own change signal must stay
 * silent. Linked editors share one argument, so a key, click or wheel step on either has to reach
 * the other and the argument's text. The datetime tests fix the global clock, and the menu test
 * replaces a static menu runner, so both have to put them back.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>
#include <limits>

#include "AssertionText.h"
#include "EditorFixtures.h"
#include "ScopedAdministrator.h"
#include "plugin/Argument.h"
#include "ui/WidgetBuilder.h"
#include "ui/widget/BoolWidget.h"
#include "ui/widget/ComboWidget.h"
#include "ui/widget/DateTimeWidget.h"
#include "ui/widget/FloatWidget.h"
#include "ui/widget/IntWidget.h"
#include "ui/widget/StringWidget.h"
#include "util/Clock.h"

namespace scalar_editors_test {

using kilntest::assertionText;
using plugin::Argument;
using ui::WidgetBuilder;
using ui::widget::BoolWidget;
using ui::widget::ComboWidget;
using ui::widget::DateTimeWidget;
using ui::widget::FloatWidget;
using ui::widget::IntWidget;
using ui::widget::Widget;

std::shared_ptr<Argument> argument(const QVariantMap& config = {}) {
  return kilntest::editorArgument(config);
}

// Returns an editor without a parent, owned by the caller. The type name and the Editor class have
// to match.
template <typename Editor>
std::unique_ptr<Editor> build(const char* type, const QVariantMap& config = {}) {
  return kilntest::buildEditor<Editor>(type, config);
}

// One step is a notch of 120 units, and positive steps turn the wheel away from the user. The
// event is sent directly, so its effect is complete on return.
void wheel(QWidget* target, int steps) {
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

using Linked = kilntest::LinkedEditors;

// Entries in the "number: text" form. Without a values list, the combo editor's value is the part
// before the colon, so "2: High" reads as "2".
const QStringList numbered{"0: Low", "1: Medium", "2: High"};

// The start value is 0 or the default, brought into the range: with min 5 alone it becomes 5, and
// a default of 50 under max 9 becomes 9. Numbers given as text are parsed, and a default that
// isn't a number counts as none.
TEST(GuiScalarEditors, IntegerEditorStartsFromItsPresetsAndKeys) {
  const struct {
    const char* what;
    QVariantMap config;
    int value, minimum, maximum;
  } rows[] = {
      {"presets", {}, 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
      {"min without default", {{"min", 5}}, 5, 5, std::numeric_limits<int>::max()},
      {"all three", {{"min", -3}, {"max", 9}, {"default", "7"}}, 7, -3, 9},
      {"default beyond max", {{"max", 9}, {"default", 50}}, 9, std::numeric_limits<int>::min(), 9},
      {"unreadable default",
       {{"default", "many"}},
       0,
       std::numeric_limits<int>::min(),
       std::numeric_limits<int>::max()},
  };
  for (const auto& row : rows) {
    auto editor = build<IntWidget>("int", row.config);
    EXPECT_EQ(editor->value(), row.value) << row.what;
    EXPECT_EQ(editor->spinBox()->minimum(), row.minimum) << row.what;
    EXPECT_EQ(editor->spinBox()->maximum(), row.maximum) << row.what;
    EXPECT_EQ(WidgetBuilder::widgetValue(editor.get(), "int"), QVariant(row.value)) << row.what;
  }
}

// 16777217 is 2^24 + 1, the first whole number a single precision float can't hold. It would come
// back as 16777216 if a key passed through a float on its way.
TEST(GuiScalarEditors, FloatEditorKeepsItsKeysInDoublePrecision) {
  const struct {
    const char* what;
    QVariantMap config;
    double value, minimum, maximum;
  } rows[] = {
      {"presets", {}, 0, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max()},
      {"a tenth",
       {{"default", 0.1}},
       0.1,
       std::numeric_limits<double>::lowest(),
       std::numeric_limits<double>::max()},
      {"beyond single precision",
       {{"min", 16777217.0}, {"max", 16777219.0}},
       16777217.0,
       16777217.0,
       16777219.0},
      {"text keys",
       {{"min", "-2.5"}, {"default", "-1.25"}},
       -1.25,
       -2.5,
       std::numeric_limits<double>::max()},
  };
  for (const auto& row : rows) {
    auto editor = build<FloatWidget>("float", row.config);
    EXPECT_EQ(editor->value(), row.value) << row.what;
    EXPECT_EQ(editor->spinBox()->minimum(), row.minimum) << row.what;
    EXPECT_EQ(editor->spinBox()->maximum(), row.maximum) << row.what;
    // Five decimals is also the precision to which later writes are rounded.
    EXPECT_EQ(editor->spinBox()->decimals(), 5) << row.what;
  }
}

// The text is parsed before the presence is looked at. Text that doesn't parse, the empty one
// included, changes nothing either way. Text that does parse is written when present, while an
// absent value writes 0 instead: "7" over 3 gives 0.
TEST(GuiScalarEditors, IntegerWritesParseBaseTenAndStayQuiet) {
  // 2147483648 is one more than the largest 32-bit int, so it fails to parse and is not clamped.
  // 500 does parse and is then clamped by the spin box to its maximum of 100.
  const struct {
    const char* what;
    QVariantMap config;
    int prior;
    const char* text;
    bool present, changed;
    int after;
  } rows[] = {
      {"beyond 32 bits", {}, 5, "2147483648", true, false, 5},
      {"empty, present", {}, 5, "", true, false, 5},
      {"empty, absent", {}, 5, "", false, false, 5},
      {"not a number", {}, 5, "4x", true, false, 5},
      {"same number", {}, 12, "12", true, false, 12},
      {"new number", {}, 3, "-42", true, true, -42},
      {"absent gives 0", {}, 3, "7", false, true, 0},
      {"clamped to max", {{"max", 100}}, 3, "500", true, true, 100},
  };
  for (const auto& row : rows) {
    auto editor = build<IntWidget>("int", row.config);
    // Set before the spy exists, so that the signal this call may send isn't counted.
    editor->setValue(row.prior);
    QSignalSpy changes(editor.get(), &IntWidget::valueChanged);
    EXPECT_EQ(WidgetBuilder::setValue("int", editor.get(), row.text, row.present), row.changed)
        << row.what;
    EXPECT_EQ(WidgetBuilder::widgetValue(editor.get(), "int"), QVariant(row.after)) << row.what;
    // Zero even in the rows where the value changes: a write from outside must not look like an
    // edit by the user.
    EXPECT_EQ(changes.count(), 0) << row.what;
  }
}

// The comparison is made with the number in the text, before rounding. 0.10000000000001 differs
// from 0.1 by one part in 10^13 and counts as equal. 0.123456 is stored as 0.12346, which is too
// far from the text to match on the next write.
TEST(GuiScalarEditors, FloatWritesCompareFuzzilyAndRoundToTheDecimals) {
  const struct {
    const char* what;
    double prior;
    const char* text;
    bool present, changed;
    double after;
  } rows[] = {
      {"exponent", 0, "1e3", true, true, 1000},
      {"same tenth", 0.1, "0.1", true, false, 0.1},
      {"within the fuzz", 0.1, "0.10000000000001", true, false, 0.1},
      {"more decimals", 0, "0.123456", true, true, 0.12346},
      // The rounded value never equals the text's number: a change on every call.
      {"more decimals again", 0.12346, "0.123456", true, true, 0.12346},
      {"empty, present", 2, "", true, false, 2},
      {"empty, absent", 2, "", false, false, 2},
      {"not a number", 2, "two", true, false, 2},
      {"absent gives 0", 2, "2.5", false, true, 0},
  };
  for (const auto& row : rows) {
    auto editor = build<FloatWidget>("float");
    // The prior value is rounded to the decimals too, so the rows give it with five at the most.
    editor->setValue(row.prior);
    QSignalSpy changes(editor.get(), &FloatWidget::valueChanged);
    EXPECT_EQ(WidgetBuilder::setValue("float", editor.get(), row.text, row.present), row.changed)
        << row.what;
    EXPECT_EQ(WidgetBuilder::widgetValue(editor.get(), "float"), QVariant(row.after)) << row.what;
    EXPECT_EQ(changes.count(), 0) << row.what;
  }
}

// A text decides alone, whatever the presence. It ticks the box if it is 1 or contains true or yes
// in any case, and these rows count it as a change even when the state stays the same. An empty
// text leaves the decision to the presence, and then only a different state is a change.
TEST(GuiScalarEditors, CheckBoxWritesFollowTheTextOrThePresence) {
  const struct {
    const char* what;
    bool prior;
    const char* text;
    bool present, changed, after;
  } rows[] = {
      {"1", false, "1", true, true, true},
      {"TRUE", false, "TRUE", true, true, true},
      {"untrue holds true", false, "untrue", true, true, true},
      {"Yes", false, "Yes", true, true, true},
      {"yes please", false, "yes please", true, true, true},
      {"0", true, "0", true, true, false},
      {"False", true, "False", true, true, false},
      {"off", true, "off", true, true, false},
      {"1 after a space", true, " 1", true, true, false},
      {"same state is still a change", true, "1", true, true, true},
      {"a text ignores the presence", false, "yes", false, true, true},
      {"empty, present, unticked", false, "", true, true, true},
      {"empty, present, ticked", true, "", true, false, true},
      {"empty, absent, ticked", true, "", false, true, false},
      {"empty, absent, unticked", false, "", false, false, false},
  };
  for (const auto& row : rows) {
    auto editor = build<BoolWidget>("bool");
    editor->setChecked(row.prior);
    QSignalSpy changes(editor.get(), &BoolWidget::valueChanged);
    // Built as "bool", written as "flag" and read as "boolean": the three type names lead to the
    // same kind of editor.
    EXPECT_EQ(WidgetBuilder::setValue("flag", editor.get(), row.text, row.present), row.changed)
        << row.what;
    EXPECT_EQ(WidgetBuilder::widgetValue(editor.get(), "boolean"), QVariant(row.after)) << row.what;
    EXPECT_EQ(changes.count(), 0) << row.what;
  }
}

// Follows a state through a full round: the editor's value becomes text by way of the argument,
// and writing that text must restore the state.
TEST(GuiScalarEditors, CheckBoxValuesReadBackThroughTheArgumentText) {
  const struct {
    const char* what;
    QVariantMap config;
    const char* onText;
    const char* offText;
  } rows[] = {
      {"plain", {}, "True", "False"},
      {"mapped",
       {{"bool_map_true", "enabled"}, {"bool_map_false", "disabled"}},
       "enabled",
       "disabled"},
      {"mapped to words the rule also reads",
       {{"bool_map_true", "yes"}, {"bool_map_false", "no"}},
       "yes",
       "no"},
      // The map texts are matched before the rule, which would read "not true" as ticked.
      {"false text the rule reads as true",
       {{"bool_map_true", "on"}, {"bool_map_false", "not true"}},
       "on",
       "not true"},
      {"only the false text", {{"bool_map_false", "off"}}, "True", "off"},
  };
  for (const auto& row : rows) {
    // Kept in a variable because the same argument that configures the editor also has to turn its
    // value into text.
    const auto made = argument(row.config);
    std::unique_ptr<Widget> widget(WidgetBuilder::buildWidget("bool", made, nullptr));
    // Only a view of the widget, which the unique_ptr above still owns.
    auto* editor = qobject_cast<BoolWidget*>(widget.get());
    for (const bool state : {true, false}) {
      editor->setChecked(state);
      const QString text = made->stringValue(WidgetBuilder::widgetValue(editor, "bool"));
      EXPECT_EQ(text, state ? row.onText : row.offText) << row.what;
      // The box is put in the opposite state first, so that the write has to flip it and can't
      // pass by doing nothing.
      editor->setChecked(!state);
      EXPECT_TRUE(WidgetBuilder::setValue("bool", editor, text, true));
      EXPECT_EQ(editor->isChecked(), state) << row.what << " " << text.toStdString();
    }
  }
}

TEST(GuiScalarEditors, CheckBoxTakesItsCaptionDefaultAndNoFocus) {
  auto editor = build<BoolWidget>("bool", {{"label", "Render twice"}, {"default", "yes"}});
  EXPECT_EQ(editor->checkBox()->text(), "Render twice");
  EXPECT_TRUE(editor->isChecked());
  EXPECT_EQ(editor->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(editor->checkBox()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(editor->checkBox()->objectName(), "boolCheck");
  // An empty default leaves the box unticked, and the word false is read without regard to case.
  for (const char* off : {"", "0", "FALSE"})
    EXPECT_FALSE(build<BoolWidget>("bool", {{"default", off}})->isChecked()) << off;
}

class GuiDateTimeEditor : public testing::Test {
 protected:
  // The clock is fixed before any editor is built, because an editor without a usable default
  // starts from the current time.
  void SetUp() override { util::Clock::fix(now); }
  // The clock is static, so without the release later tests in the same process would run at the
  // fixed time.
  void TearDown() override { util::Clock::release(); }

  // The 30 seconds matter: they show that the start time of now plus five minutes, 09:05:30, keeps
  // its seconds.
  const QDateTime now{QDate(2024, 3, 5), QTime(9, 0, 30)};
};

// The default is read in Qt's text date form only. The form in which the editor gives its own
// value, 2024/03/05 10:00, isn't understood here and falls back to five minutes from now.
TEST_F(GuiDateTimeEditor, StartsFiveMinutesOnOrAtADefaultInTextDateForm) {
  const struct {
    const char* what;
    QVariantMap config;
    QDateTime start;
  } rows[] = {
      {"no default", {}, now.addSecs(300)},
      {"text-date default",
       {{"default", "Tue Mar 5 10:00:00 2024"}},
       QDateTime(QDate(2024, 3, 5), QTime(10, 0))},
      {"default in the value form", {{"default", "2024/03/05 10:00"}}, now.addSecs(300)},
  };
  for (const auto& row : rows)
    EXPECT_EQ(build<DateTimeWidget>("datetime", row.config)->dateTime(), row.start) << row.what;
}

// Each of these writes returns true, even the unparseable one, which leaves the time as it was.
// The empty text goes back to five minutes from now.
TEST_F(GuiDateTimeEditor, WritesAlwaysReportAChange) {
  // The value text has no seconds, so writing an editor's own value back turns 10:00:45 into
  // 10:00:00.
  const QDateTime prior(QDate(2024, 3, 5), QTime(10, 0, 45));
  const struct {
    const char* what;
    const char* text;
    bool present;
    QDateTime after;
  } rows[] = {
      {"its own value drops the seconds", "2024/03/05 10:00", true,
       QDateTime(QDate(2024, 3, 5), QTime(10, 0))},
      {"unparseable", "tomorrow", true, prior},
      {"empty", "", true, now.addSecs(300)},
      {"presence plays no part", "2024/12/31 23:59", false,
       QDateTime(QDate(2024, 12, 31), QTime(23, 59))},
  };
  for (const auto& row : rows) {
    auto editor = build<DateTimeWidget>("datetime");
    editor->setDateTime(prior);
    EXPECT_EQ(WidgetBuilder::widgetValue(editor.get(), "datetime"),
              QVariant(QStringLiteral("2024/03/05 10:00")));
    QSignalSpy changes(editor.get(), &DateTimeWidget::dateTimeChanged);
    EXPECT_TRUE(WidgetBuilder::setValue("datetime", editor.get(), row.text, row.present))
        << row.what;
    EXPECT_EQ(editor->dateTime(), row.after) << row.what;
    EXPECT_EQ(changes.count(), 0) << row.what;
    // The write has to unblock the signals on every path, including the one where nothing could be
    // parsed; otherwise later edits would go unnoticed.
    EXPECT_FALSE(editor->signalsBlocked()) << row.what;
  }
}

// A write is no change only when the text equals the current value or, without a values list, the
// whole current entry. That is why "1" counts as a change while "1: Medium" is shown, although the
// same entry stays selected.
TEST(GuiComboEditor, WritesSelectByValueThenByPosition) {
  const QVariantMap plain{{"items", numbered}};
  // With a values list the entries are matched by value, so "hi" selects High. An absent value
  // skips that and takes positions only: "hi" stays on entry 0, while "0" moves from entry 1 to
  // entry 0.
  const QVariantMap valued{{"items", QStringList{"Low", "High"}},
                           {"values", QStringList{"lo", "hi"}}};
  // One value for three entries: the other two get empty values. An empty text is no change while
  // such an entry is selected, but from entry 0 it doesn't move to one of them.
  const QVariantMap padded{{"items", QStringList{"a", "b", "c"}}, {"values", QStringList{"x"}}};
  // A position out of range or beyond int ends on entry 0, as does an empty text. An unknown word
  // such as "Highest" keeps the shown entry, yet still returns true.
  const struct {
    const char* what;
    QVariantMap config;
    int prior;
    const char* text;
    bool present, changed;
    int after;
    const char* value;
  } rows[] = {
      {"number as position", plain, 0, "2", true, true, 2, "2"},
      {"entry text", plain, 0, "2: High", true, true, 2, "2"},
      {"same entry", plain, 0, "0: Low", true, false, 0, "0"},
      {"number of the shown entry", plain, 1, "1", true, true, 1, "1"},
      {"position beyond the entries", plain, 0, "5", true, true, 0, "0"},
      {"position beyond int", plain, 1, "99999999999", true, true, 0, "0"},
      {"no such entry", plain, 1, "Highest", true, true, 1, "1"},
      {"empty", plain, 1, "", true, true, 0, "0"},
      {"value", valued, 0, "hi", true, true, 1, "hi"},
      {"same value", valued, 1, "hi", true, false, 1, "hi"},
      {"absent takes positions only", valued, 0, "hi", false, true, 0, "lo"},
      {"absent position", valued, 1, "0", false, true, 0, "lo"},
      {"padded values", padded, 0, "", true, true, 0, "x"},
      {"already empty", padded, 1, "", true, false, 1, ""},
  };
  for (const auto& row : rows) {
    auto editor = build<ComboWidget>("combo", row.config);
    // Each row starts from its own entry, because whether a write counts as a change depends on
    // what is selected.
    editor->setCurrentIndex(row.prior);
    QSignalSpy changes(editor.get(), &ComboWidget::currentIndexChanged);
    EXPECT_EQ(WidgetBuilder::setValue("combo", editor.get(), row.text, row.present), row.changed)
        << row.what;
    EXPECT_EQ(editor->currentIndex(), row.after) << row.what;
    EXPECT_EQ(WidgetBuilder::widgetValue(editor.get(), "combo"), QVariant(QString(row.value)))
        << row.what;
    EXPECT_EQ(changes.count(), 0) << row.what;
  }
}

// The values list follows the length of the items: a short one is filled up with empty texts and a
// long one is cut.
TEST(GuiComboEditor, ValueListsAreCutOrPaddedAndDroppedByNewItems) {
  auto editor = build<ComboWidget>(
      "combo",
      {{"items", QStringList{"a", "b", "c"}}, {"values", QStringList{"x"}}, {"default", "b"}});
  EXPECT_EQ(editor->values(), (QStringList{"x", "", ""}));
  // The default is matched against the entry text, as b has only an empty value.
  EXPECT_EQ(editor->currentIndex(), 1);
  // Replaces the earlier items and values instead of adding to them. The second value has no item
  // and is dropped.
  editor->addItems({"a"}, {"1", "2"});
  EXPECT_EQ(editor->values(), QStringList{"1"});
  // itemText gives the value where there is one, not the shown text "a".
  EXPECT_EQ(editor->itemText(0), "1");

  // Configuring values on a finished editor has no effect; they are only taken together with
  // items.
  WidgetBuilder::configureWidget("combo", editor.get(), "values", QStringList{"9"});
  EXPECT_EQ(editor->values(), QStringList{"1"});
  // New items drop the old values, which would otherwise belong to the wrong entries. itemText
  // then gives the entry itself.
  WidgetBuilder::configureWidget("combo", editor.get(), "items", QStringList{"p", "q"});
  EXPECT_TRUE(editor->values().isEmpty());
  EXPECT_EQ(editor->count(), 2);
  EXPECT_EQ(editor->itemText(1), "q");
  // "values" without "items" is ignored.
  EXPECT_EQ(build<ComboWidget>("combo", {{"values", QStringList{"v"}}})->count(), 0);
}

TEST(GuiComboEditor, AShownTextOutsideTheItemsReadsAsShown) {
  auto editor = build<ComboWidget>(
      "combo", {{"items", QStringList{"Low", "High"}}, {"values", QStringList{"lo", "hi"}}});
  // An entry added singly has no value, so the editor falls back to its shown text.
  editor->addItem("Other");
  EXPECT_EQ(editor->count(), 3);
  EXPECT_EQ(editor->itemText(2), "Other");
  editor->setCurrentIndex(2);
  EXPECT_EQ(editor->currentText(), "Other");
  EXPECT_EQ(WidgetBuilder::widgetValue(editor.get(), "combo"), QVariant(QStringLiteral("Other")));

  auto typed = build<ComboWidget>("combo", {{"editable", true},
                                            {"items", QStringList{"Low", "High"}},
                                            {"values", QStringList{"lo", "hi"}}});
  ASSERT_NE(typed->lineEdit(), nullptr);
  // Typed text that matches no entry is read like a numbered one: the part before the colon is its
  // value.
  typed->lineEdit()->setText("7: custom");
  EXPECT_EQ(typed->currentText(), "7: custom");
  EXPECT_EQ(WidgetBuilder::widgetValue(typed.get(), "combo"), QVariant(QStringLiteral("7")));
  // A combo refuses the focus by default, and without the editable key it has no line edit.
  EXPECT_EQ(build<ComboWidget>("combo")->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(build<ComboWidget>("combo")->lineEdit(), nullptr);
}

// A write brings its page to the front once it gets past the check for an unchanged value, even if
// the text then turns out to be useless, as with "not a date". A bool text is the exception that
// never looks for the page.
TEST(GuiScalarEditors, WritesBringAHiddenPageForwardWhereTheyCanChangeIt) {
  const struct {
    const char* type;
    const char* text;
    bool present, forward;
  } rows[] = {
      {"int", "4", true, true},
      {"int", "0", true, false},
      // A text ticks or unticks without looking for the page; an absent value does look.
      {"bool", "1", true, false},
      {"bool", "", true, true},
      {"bool", "", false, false},
      {"datetime", "not a date", true, true},
      {"combo", "1", true, true},
      {"combo", "0: Low", true, false},
  };
  for (const auto& row : rows) {
    QStackedWidget stack;
    auto* front = new QWidget(&stack);
    auto* page = new Widget(&stack);
    // A QStackedWidget shows the first widget added to it, so the editor's page starts out hidden.
    stack.addWidget(front);
    stack.addWidget(page);
    Widget* editor = WidgetBuilder::buildWidget(row.type, argument({{"items", numbered}}), page);
    WidgetBuilder::setValue(row.type, editor, row.text, row.present);
    EXPECT_EQ(stack.currentWidget(), row.forward ? page : front) << row.type << " " << row.text;
  }
}

// Each type's factory has to name itself when it refuses a call, so that the message leads to the
// right editor.
TEST(GuiScalarEditors, RefusalsNameTheFactory) {
  const struct {
    const char* type;
    const char* factory;
  } rows[] = {{"int", "IntWidgetFactory"},
              {"float", "FloatWidgetFactory"},
              {"bool", "BoolWidgetFactory"},
              {"datetime", "DateTimeWidgetFactory"},
              {"combo", "ComboWidgetFactory"}};
  for (const auto& row : rows) kilntest::expectRefusalsNameTheFactory(row.type, row.factory);
  // The valid positions are 0 to 2. The count itself and a negative index are both refused, with
  // the same message.
  ComboWidget combo;
  combo.addItems({"a", "b", "c"});
  EXPECT_EQ(assertionText([&] { combo.itemText(3); }),
            "The index (3) requested for combo is greater than the number of items (3)");
  EXPECT_EQ(assertionText([&] { combo.itemText(-1); }),
            "The index (-1) requested for combo is greater than the number of items (3)");
  // A string editor handed to the combo factory: the type name alone must not be trusted to give a
  // ComboWidget.
  std::unique_ptr<Widget> foreign(WidgetBuilder::buildWidget("string", argument(), nullptr));
  EXPECT_EQ(
      assertionText([&] { WidgetBuilder::configureWidget("combo", foreign.get(), "items", {}); }),
      "Trying to configure an invalid widget");
}

// Each edit is made on one editor and read from the other and from the argument. The sides take
// turns, so both directions of the link are covered.
TEST(GuiLinkedScalarEditors, NumbersMirrorKeysAndWheel) {
  Linked ints({{"type", "int"}});
  QTest::keyClick(ints.own<IntWidget>()->spinBox(), Qt::Key_Up);
  EXPECT_EQ(ints.other<IntWidget>()->value(), 1);
  EXPECT_EQ(ints.argument->stringValue(), "1");
  // Two notches of one step each take the shared value from 1 to 3.
  wheel(ints.other<IntWidget>()->spinBox(), 2);
  EXPECT_EQ(ints.own<IntWidget>()->value(), 3);
  EXPECT_EQ(ints.argument->stringValue(), "3");
  // Unlike a write through WidgetBuilder, the editor's own setValue does reach the linked editor.
  // Back at 0, where it started without a default, the argument's text is empty again.
  ints.other<IntWidget>()->setValue(0);
  EXPECT_EQ(ints.own<IntWidget>()->value(), 0);
  EXPECT_EQ(ints.argument->stringValue(), "");

  Linked floats({{"type", "float"}, {"default", 1.5}});
  EXPECT_EQ(floats.other<FloatWidget>()->value(), 1.5);
  QTest::keyClick(floats.other<FloatWidget>()->spinBox(), Qt::Key_Down);
  EXPECT_EQ(floats.own<FloatWidget>()->value(), 0.5);
  EXPECT_EQ(floats.argument->stringValue(), "0.5");
  // The argument gives "1.5" although this is the configured default, so a return to a default
  // isn't turned into an empty text here.
  wheel(floats.own<FloatWidget>()->spinBox(), 1);
  EXPECT_EQ(floats.other<FloatWidget>()->value(), 1.5);
  EXPECT_EQ(floats.argument->stringValue(), "1.5");
}

// The argument's text comes from the mapped words where there are any, while the editors mirror
// the state itself.
TEST(GuiLinkedScalarEditors, CheckBoxesMirrorClicks) {
  const struct {
    const char* what;
    QVariantMap config;
    const char* on;
    const char* off;
  } rows[] = {
      {"plain", {{"type", "bool"}}, "True", "False"},
      {"mapped",
       {{"type", "flag"}, {"bool_map_true", "enabled"}, {"bool_map_false", "disabled"}},
       "enabled",
       "disabled"},
  };
  for (const auto& row : rows) {
    Linked boxes(row.config);
    QCheckBox* own = boxes.own<BoolWidget>()->checkBox();
    QCheckBox* other = boxes.other<BoolWidget>()->checkBox();
    QTest::mouseClick(own, Qt::LeftButton, {}, own->rect().center());
    EXPECT_TRUE(other->isChecked()) << row.what;
    EXPECT_EQ(boxes.argument->stringValue(), row.on) << row.what;
    // Clicking the second box unticks both, since the first click had ticked it through the link.
    QTest::mouseClick(other, Qt::LeftButton, {}, other->rect().center());
    EXPECT_FALSE(own->isChecked()) << row.what;
    EXPECT_EQ(boxes.argument->stringValue(), row.off) << row.what;
  }
}

TEST_F(GuiDateTimeEditor, LinkedEditorsMirrorKeys) {
  Linked dates({{"type", "datetime"}, {"default", "Tue Mar 5 10:00:00 2024"}});
  EXPECT_EQ(dates.other<DateTimeWidget>()->dateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  QDateTimeEdit* own = dates.own<DateTimeWidget>()->dateTimeEdit();
  QDateTimeEdit* other = dates.other<DateTimeWidget>()->dateTimeEdit();
  // The arrow keys step the current section, so the day has to be chosen first or another part of
  // the time would change.
  own->setCurrentSection(QDateTimeEdit::DaySection);
  QTest::keyClick(own, Qt::Key_Up);
  EXPECT_EQ(other->date(), QDate(2024, 3, 6));
  EXPECT_EQ(dates.argument->stringValue(), "2024/03/06 10:00");
  // Each edit has its own current section; the link carries the time but this choice is made again
  // for the other editor.
  other->setCurrentSection(QDateTimeEdit::DaySection);
  QTest::keyClick(other, Qt::Key_Down);
  EXPECT_EQ(own->date(), QDate(2024, 3, 5));
  EXPECT_EQ(dates.argument->stringValue(), "2024/03/05 10:00");
}

// Key down and a wheel step towards the user both move to the next entry: 0 to 1 by the key, then
// 1 to 2 by the wheel.
TEST(GuiLinkedScalarEditors, CombosMirrorKeysAndWheel) {
  Linked numberedCombos({{"type", "combo"}, {"items", numbered}});
  QTest::keyClick(numberedCombos.own<ComboWidget>()->comboBox(), Qt::Key_Down);
  EXPECT_EQ(numberedCombos.other<ComboWidget>()->currentIndex(), 1);
  EXPECT_EQ(numberedCombos.argument->stringValue(), "1");
  wheel(numberedCombos.other<ComboWidget>()->comboBox(), -1);
  EXPECT_EQ(numberedCombos.own<ComboWidget>()->currentIndex(), 2);
  EXPECT_EQ(numberedCombos.argument->stringValue(), "2");

  Linked valued({{"type", "combo"},
                 {"items", QStringList{"Low", "High"}},
                 {"values", QStringList{"lo", "hi"}},
                 {"default", "High"}});
  // The default names the shown entry, and the argument still gives the value that belongs to it.
  EXPECT_EQ(valued.other<ComboWidget>()->currentIndex(), 1);
  EXPECT_EQ(valued.argument->stringValue(), "hi");
  QTest::keyClick(valued.other<ComboWidget>()->comboBox(), Qt::Key_Up);
  EXPECT_EQ(valued.own<ComboWidget>()->currentIndex(), 0);
  EXPECT_EQ(valued.argument->stringValue(), "lo");

  // Linking copies the shown entry: an editable combo does not come to show a value.
  Linked typed({{"type", "combo"},
                {"editable", true},
                {"items", QStringList{"Low", "High"}},
                {"values", QStringList{"lo", "hi"}},
                {"default", "High"}});
  // If the link passed the value instead, the other editor could come to show "hi" as typed text.
  EXPECT_EQ(typed.own<ComboWidget>()->comboBox()->currentText(), "High");
  EXPECT_EQ(typed.other<ComboWidget>()->comboBox()->currentText(), "High");
  EXPECT_EQ(typed.argument->stringValue(), "hi");
}

// Sends a right click to the inner control of an editor and expects the menu of the editor around
// it, exactly once.
TEST(GuiScalarEditors, FormRendersAndRightClicksReachTheEditorsMenu) {
  kilntest::ScopedAdministrator admin(true);
  // The flag is held by Widget, so it has to be read again after the administrator state has been
  // switched.
  Widget::rereadAdministratorFlag();
  QList<QWidget*> menuOwners;
  // Replaces showing the menu, which would wait for the user, with a note of the widget it belongs
  // to. It holds a reference to a local list, so it has to be taken out again before the test
  // ends.
  Widget::setMenuRunner(
      [&menuOwners](QMenu* menu, const QPoint&) { menuOwners.append(menu->parentWidget()); });
  QWidget form;
  auto* layout = new QFormLayout(&form);
  const auto arg = argument({{"items", numbered}});
  auto* ints = qobject_cast<IntWidget*>(WidgetBuilder::buildWidget("int", arg, &form));
  auto* floats = qobject_cast<FloatWidget*>(WidgetBuilder::buildWidget("float", arg, &form));
  auto* bools = qobject_cast<BoolWidget*>(WidgetBuilder::buildWidget("bool", arg, &form));
  auto* dates = qobject_cast<DateTimeWidget*>(WidgetBuilder::buildWidget("datetime", arg, &form));
  auto* combos = qobject_cast<ComboWidget*>(WidgetBuilder::buildWidget("combo", arg, &form));
  for (Widget* editor : std::initializer_list<Widget*>{ints, floats, bools, dates, combos})
    layout->addRow(editor->objectName(), editor);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Grabbing paints the form and its editors, which is the whole of the rendering check.
  EXPECT_FALSE(form.grab().isNull());

  // For the int editor this is the line edit inside the spin box, the widget that really lies
  // under the pointer, so the event has to travel up through the spin box to the editor.
  const std::pair<Widget*, QWidget*> controls[] = {
      {ints, ints->spinBox()->findChild<QLineEdit*>()},
      {floats, floats->spinBox()},
      {bools, bools->checkBox()},
      {combos, combos->comboBox()},
  };
  for (const auto& [editor, control] : controls) {
    ASSERT_NE(control, nullptr) << editor->objectName().toStdString();
    EXPECT_FALSE(control->rect().isEmpty()) << editor->objectName().toStdString();
    menuOwners.clear();
    // The event a right click makes, sent to the control under the pointer.
    const QPoint at = control->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &click);
    // Comparing the whole list also catches a second menu opened by a control in between.
    EXPECT_EQ(menuOwners, QList<QWidget*>{editor}) << editor->objectName().toStdString();
  }
  // The date-time edit keeps its own menu.
  EXPECT_EQ(dates->dateTimeEdit()->contextMenuPolicy(), Qt::DefaultContextMenu);
  EXPECT_EQ(dates->dateTimeEdit()->objectName(), "dateTime");
  // An empty runner takes out the one that refers to the local list.
  Widget::setMenuRunner({});
  Widget::rereadAdministratorFlag();
}

}  // namespace scalar_editors_test
