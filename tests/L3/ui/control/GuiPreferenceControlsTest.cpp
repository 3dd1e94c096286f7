// The preference controls of single values, and what every control shares: building an editor
// writes nothing, binds it to the entry, checks its arguments and refreshes without writing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <functional>

#include "AssertionText.h"
#include "ControlFixture.h"
#include "exception/AssertionFailureError.h"
#include "type/ValueTypes.h"
#include "ui/control/BoolControl.h"
#include "ui/control/ChoiceValueControl.h"
#include "ui/control/DoubleControl.h"
#include "ui/control/IntControl.h"
#include "ui/control/QStringControl.h"
#include "ui/control/QStringListControl.h"
#include "ui/control/QVariantMapControl.h"
#include "ui/control/QVariantMapMapControl.h"
#include "ui/control/StringMapControl.h"
#include "ui/control/TableControl.h"
#include "ui/control/util/ComboItems.h"
#include "ui/widget/BoolWidget.h"
#include "ui/widget/ComboWidget.h"
#include "ui/widget/FloatWidget.h"
#include "ui/widget/IntWidget.h"
#include "ui/widget/ListWidget.h"
#include "ui/widget/StringWidget.h"
#include "ui/widget/TableWidget.h"

namespace preference_controls_test {

using kilntest::assertionText;
using kilntest::ControlUnderTest;
using kilntest::CountingEntry;
using namespace ui::control;
using ui::control::getComboItems;

// One control with an entry of its type, and the editor class it builds.
struct ControlCase {
  // It is also the stem of the control's source file: the argument test expects the assertion text
  // of "IntControl" to begin with "../src/L3/ui/control/IntControl.cpp:", so a row's name must
  // match that file exactly.
  const char* name;
  // A factory and not an instance, so each case in each test starts from a control of its own.
  std::function<std::unique_ptr<IControl>()> make;
  // The entry's starting value. It must have the type the control edits, and it is compared again
  // at the end to show that nothing changed it.
  QVariant value;
  // Compared by address with the metaObject() of the built editor, so a subclass of the expected
  // widget does not pass either.
  const QMetaObject* editor;
  // True when createWidget() returns an outer widget that contains the editor; false when the
  // outer widget and the editor are the same object.
  bool inFrame;
  Qt::Alignment label;
  // False for controls that accept a null parent. For those the argument test builds the editor
  // without a parent and owns the result itself.
  bool checksParent;
};

// Hides the concrete type: the lambda makes a unique_ptr to Control, and std::function converts it
// to the unique_ptr to IControl that ControlCase::make returns.
template <typename Control>
std::function<std::unique_ptr<IControl>()> maker() {
  return [] { return std::make_unique<Control>(); };
}

// Given to both QVariantMapControl and QVariantMapMapControl, so the two controls are checked with
// the same flat map of bools.
const QVariantMap ticks{{"a", true}, {"b", false}};

// The table behind the two tests that loop over the controls. A control gets the shared checks on
// binding, tool tips, read-only state and arguments only through a row here.
std::vector<ControlCase> everyControl() {
  using namespace ui::widget;
  const Qt::Alignment centre = Qt::AlignVCenter;
  const Qt::Alignment top = Qt::AlignTop;
  return {
      {"BoolControl", maker<BoolControl>(), true, &BoolWidget::staticMetaObject, false, centre,
       true},
      {"ChoiceValueControl", maker<ChoiceValueControl>(),
       QVariant::fromValue(ChoiceValue({"b", "a"}, "a")), &ComboWidget::staticMetaObject, true,
       centre, true},
      {"DoubleControl", maker<DoubleControl>(), 2.5, &FloatWidget::staticMetaObject, false, centre,
       true},
      {"IntControl", maker<IntControl>(), 7, &IntWidget::staticMetaObject, true, centre, true},
      {"QStringControl", maker<QStringControl>(), "text", &StringWidget::staticMetaObject, false,
       centre, true},
      {"QStringListControl", maker<QStringListControl>(), QStringList{"x", "y"},
       &ListWidget::staticMetaObject, true, top, true},
      {"QVariantMapControl", maker<QVariantMapControl>(), ticks, &TableWidget::staticMetaObject,
       true, top, true},
      {"QVariantMapMapControl", maker<QVariantMapMapControl>(), ticks,
       &TableWidget::staticMetaObject, true, top, true},
      {"StringMapControl", maker<StringMapControl>(),
       QVariant::fromValue(StringMap{{"/from", "/to"}}), &TableWidget::staticMetaObject, true, top,
       false},
      {"TableControl", maker<TableControl>(), QVariant::fromValue(type::Table{{"a", "b", "c"}}),
       &TableWidget::staticMetaObject, true, top, false},
  };
}

// Takes each control through building, refreshing and a change of the read-only state. None of
// these is an edit, so the entry's store count, its signals and its value must stay as they were.
TEST(GuiPreferenceControls, EditorsAreBoundAndWriteNothingUntilEdited) {
  for (const ControlCase& c : everyControl()) {
    SCOPED_TRACE(c.name);
    QWidget window;
    auto entry = std::make_shared<CountingEntry>(kilntest::testDetail("PREFERENCE", c.value));
    // Set before the editor is built, because the tool tips are read straight after createWidget()
    // with no refresh between.
    entry->origin = "Mandated by the studio";
    // The spy is attached before the control exists, so a signal sent while the editor is being
    // built counts as well.
    QSignalSpy changes(entry.get(), &config::IConfig::valueChanged);
    const std::unique_ptr<IControl> control = c.make();
    EXPECT_EQ(control->labelAlignment(), c.label);

    const auto [outer, inner] = control->createWidget(&window, entry);
    // The two null checks are fatal because the lines below dereference both pointers. A failure
    // here ends the whole test, including the rows that follow.
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(inner->metaObject(), c.editor);
    // Without a frame both pointers must be one object; with a frame they must differ, and the
    // ancestor check below then shows that the outer one really holds the editor.
    EXPECT_EQ(outer == inner, !c.inFrame);
    if (c.inFrame) {
      EXPECT_TRUE(outer->isAncestorOf(inner));
    }
    EXPECT_EQ(inner->config(), entry);
    EXPECT_EQ(outer->toolTip(), "Mandated by the studio");
    EXPECT_EQ(inner->toolTip(), "Mandated by the studio");

    // The entry has not changed since the build, so this refresh must leave it alone; the counters
    // below cover both the build and the refresh.
    control->updateWidget(inner, entry);
    // An editor of another class is left alone.
    QLabel stranger("unchanged");
    control->updateWidget(&stranger, entry);
    EXPECT_EQ(entry->stores, 0);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(entry->value(), c.value);

    // The whole row follows the entry's read-only state.
    entry->setReadOnly(true);
    // A disabled parent makes its children report disabled too, so this line alone would not tell
    // whether the editor or the frame was switched off. The check on the outer widget settles
    // that.
    EXPECT_FALSE(inner->isEnabled());
    EXPECT_FALSE(outer->isEnabled());
    // Switching back shows that the row follows the entry in both directions, with no
    // updateWidget() call in between.
    entry->setReadOnly(false);
    EXPECT_TRUE(inner->isEnabled());
    EXPECT_TRUE(outer->isEnabled());
  }
}

// Each missing argument must fail with its own text, and the failure must be raised in the
// control's own source file and not in a shared helper, so that the message leads to the right
// control.
TEST(GuiPreferenceControls, MissingArgumentsFailInTheControlsOwnFile) {
  for (const ControlCase& c : everyControl()) {
    SCOPED_TRACE(c.name);
    QWidget window;
    auto entry = std::make_shared<CountingEntry>(kilntest::testDetail("PREFERENCE", c.value));
    const std::unique_ptr<IControl> control = c.make();
    // The parent is valid here, so only the missing entry can be the cause of the failure.
    EXPECT_EQ(assertionText([&] { control->createWidget(&window, nullptr); }), "Invalid config");
    EXPECT_EQ(assertionText([&] { control->updateWidget(nullptr, entry); }), "Invalid widget");
    // Rows that do not check the parent are built with none, which proves that null is accepted;
    // the others need the window.
    const auto made = control->createWidget(c.checksParent ? &window : nullptr, entry);
    // A widget without a parent has no owner, so this pointer deletes it. Where the window is the
    // parent it stays null, because the window deletes its children and a second owner would
    // delete twice.
    std::unique_ptr<QWidget> unparented(c.checksParent ? nullptr : made.first);
    // Uses the real editor, so the widget check passes and the missing entry is what fails.
    EXPECT_EQ(assertionText([&] { control->updateWidget(made.second, nullptr); }),
              "Invalid config");
    if (c.checksParent) {
      EXPECT_EQ(assertionText([&] { control->createWidget(nullptr, entry); }),
                "Invalid parent widget");
    }
    // The failure is provoked again to read the exception itself: the file path is looked for in
    // the full what() text, while the checks above compare only the message.
    try {
      control->updateWidget(nullptr, entry);
      ADD_FAILURE() << "no failure";
    } catch (const exception::AssertionFailureError& error) {
      // Only the beginning is compared, up to the colon after the file name, so the test does not
      // depend on what follows it.
      EXPECT_TRUE(
          QString::fromUtf8(error.what())
              .startsWith(
                  QStringLiteral("Assert failure at ../src/L3/ui/control/%1.cpp:").arg(c.name)))
          << error.what();
    }
  }
}

// Follows two clicks, false to true and back to false. Each click must give one write and one
// signal, with no separate step to confirm the edit.
TEST(GuiPreferenceControls, BoolStoresEveryToggle) {
  ControlUnderTest<BoolControl> row(false);
  auto* editor = qobject_cast<ui::widget::BoolWidget*>(row.create());
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->isChecked());
  editor->checkBox()->click();
  EXPECT_EQ(row.entry->value(), QVariant(true));
  editor->checkBox()->click();
  EXPECT_EQ(row.writes(), 2);
  // Fatal, because the next line reads the first recorded signal.
  ASSERT_EQ(row.changes.count(), 2);
  EXPECT_EQ(row.changes.at(0).at(0), QVariant(true));
  EXPECT_EQ(row.entry->value(), QVariant(false));

  // The clicks left the entry at false, so setting true gives the refresh a different state to
  // show.
  row.entry->setValue(true, true);
  row.refresh();
  EXPECT_TRUE(editor->isChecked());
  EXPECT_EQ(row.writes(), 3);  // the quiet set above, nothing from the refresh
}

// Typing alone must not store anything. The text reaches the entry when the field loses focus or
// Return is pressed, which keeps half-typed texts out of the entry.
TEST(GuiPreferenceControls, TextIsStoredWhenEditingFinishes) {
  ControlUnderTest<QStringControl> row{QVariant(QString())};
  auto* editor = qobject_cast<ui::widget::StringWidget*>(row.create());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->lineEdit()->echoMode(), QLineEdit::Normal);
  row.window.show();
  editor->lineEdit()->setFocus();
  QTest::keyClicks(editor->lineEdit(), "12");
  EXPECT_EQ(row.writes(), 0);
  // The event is sent by hand, so the end of editing does not depend on another widget or window
  // taking the focus.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(editor->lineEdit(), &out);
  EXPECT_EQ(row.writes(), 1);
  ASSERT_EQ(row.changes.count(), 1);
  EXPECT_EQ(row.entry->value(), QVariant(QString("12")));

  // The cursor still stands behind "12", so the key makes "123", and Return then finishes the
  // edit.
  QTest::keyClick(editor->lineEdit(), Qt::Key_3);
  QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(row.entry->value(), QVariant(QString("123")));
  // Only a lower bound: one write came from the lost focus and at least one more from Return.
  EXPECT_GE(row.writes(), 2);

  row.entry->setValue(QString("reset"), true);
  // Read after the quiet set, because that set counts as a write too; the comparison below is then
  // about the refresh alone.
  const int before = row.writes();
  row.refresh();
  EXPECT_EQ(editor->text(), "reset");
  EXPECT_EQ(row.writes(), before);
}

TEST(GuiPreferenceControls, SecretTextIsMaskedAndKeptOutOfTheToolTip) {
  ControlUnderTest<QStringControl> row(QString("s3cret-key"));
  // Marked before create(), because the echo mode is checked on the fresh editor without a
  // refresh.
  row.entry->setKeyValue("secret", true);
  row.entry->origin = "Set by the studio";
  auto* editor = qobject_cast<ui::widget::StringWidget*>(row.create());
  ASSERT_NE(editor, nullptr);
  // In this mode characters are readable only while they are being typed and are masked otherwise.
  EXPECT_EQ(editor->lineEdit()->echoMode(), QLineEdit::PasswordEchoOnEdit);
  // text() gives the real content, which the editor needs in order to store it; displayText(),
  // checked last, is what the screen shows and must differ.
  EXPECT_EQ(editor->text(), "s3cret-key");
  EXPECT_FALSE(editor->toolTip().contains("s3cret"));
  EXPECT_FALSE(row.outer->toolTip().contains("s3cret"));
  EXPECT_NE(editor->lineEdit()->displayText(), "s3cret-key");
}

// Unlike text, numbers are written on each step. The second half covers a value below the editor's
// range: it is shown clamped, but the entry keeps it until the user steps.
TEST(GuiPreferenceControls, NumbersAreStoredOnEveryStepAndShownClamped) {
  ControlUnderTest<IntControl> ints(3);
  auto* intEditor = qobject_cast<ui::widget::IntWidget*>(ints.create());
  ASSERT_NE(intEditor, nullptr);
  EXPECT_EQ(intEditor->width(), 100);
  // QSpinBox stops at 99 by default, so without a raised maximum larger stored values would be
  // shown clamped. The limit is the largest 32-bit signed int.
  EXPECT_EQ(intEditor->spinBox()->maximum(), 2147483647);
  QTest::keyClick(intEditor->spinBox(), Qt::Key_Up);
  QTest::keyClick(intEditor->spinBox(), Qt::Key_Up);
  ASSERT_EQ(ints.changes.count(), 2);
  EXPECT_EQ(ints.changes.at(0).at(0), QVariant(4));
  EXPECT_EQ(ints.changes.at(1).at(0), QVariant(5));
  EXPECT_EQ(ints.writes(), 2);

  ControlUnderTest<DoubleControl> doubles(-1.0);
  auto* doubleEditor = qobject_cast<ui::widget::FloatWidget*>(doubles.create());
  ASSERT_NE(doubleEditor, nullptr);
  EXPECT_EQ(doubleEditor->width(), 100);
  EXPECT_EQ(doubleEditor->spinBox()->maximum(), 1.7976931348623157e308);
  // The entry holds -1.0 but the editor shows 0.0. Neither building nor refreshing may write the
  // clamped number back, which the zero writes below confirm.
  EXPECT_EQ(doubleEditor->value(), 0.0);
  doubles.refresh();
  EXPECT_EQ(doubleEditor->value(), 0.0);
  EXPECT_EQ(doubles.entry->value(), QVariant(-1.0));
  EXPECT_EQ(doubles.writes(), 0);
  QTest::keyClick(doubleEditor->spinBox(), Qt::Key_Up);
  // The step starts from the number shown, not the one stored: 0.0 plus 1 gives 1.0, whereas a
  // step from -1.0 would have given 0.0.
  EXPECT_EQ(doubles.entry->value(), QVariant(1.0));
  // Checked separately because QVariant compares numbers across types, so an int 1 would have
  // passed the line above.
  EXPECT_EQ(doubles.entry->value().metaType(), QMetaType::fromType<double>());
}

// Takes a const entry and casts the const away to call value(). QVariant::value() gives a default
// ChoiceValue when the variant holds another type, so a wrong type shows up as a failed
// comparison.
ChoiceValue storedChoice(const CountingEntry& entry) {
  return const_cast<CountingEntry&>(entry).value().value<ChoiceValue>();
}

TEST(GuiPreferenceControls, FixedChoiceShowsSortedChoicesAndStoresThem) {
  ControlUnderTest<ChoiceValueControl> row(
      QVariant::fromValue(ChoiceValue({"Top", "Bottom", "Left", "Right"}, "Top")));
  // Set before create(), which then builds a combo that only allows picking.
  row.entry->setEditable(false);
  auto* combo = qobject_cast<ui::widget::ComboWidget*>(row.create());
  ASSERT_NE(combo, nullptr);
  EXPECT_FALSE(combo->isEditable());
  EXPECT_GE(combo->minimumWidth(), 100);
  EXPECT_EQ(getComboItems(combo), QStringList({"Bottom", "Left", "Right", "Top"}));
  EXPECT_EQ(combo->currentText(), "Top");
  // Index 1 counts in the sorted list Bottom, Left, Right, Top, so this picks "Left"; in the order
  // given it would have been "Bottom".
  combo->comboBox()->setCurrentIndex(1);
  EXPECT_EQ(row.writes(), 1);
  // The stored value takes over the sorted order of the combo, not the order the entry started
  // with.
  EXPECT_EQ(storedChoice(*row.entry), ChoiceValue({"Bottom", "Left", "Right", "Top"}, "Left"));

  // A reset default keeps the order it was given in.
  row.entry->setValue(QVariant::fromValue(ChoiceValue({"Top", "Bottom"}, "Bottom")), true);
  row.refresh();
  EXPECT_EQ(getComboItems(combo), QStringList({"Top", "Bottom"}));
  EXPECT_EQ(combo->currentText(), "Bottom");
  // One write from the pick and one from the quiet set; the refresh added none.
  EXPECT_EQ(row.writes(), 2);

  // "Middle" is not among the choices, and refreshing a fixed combo treats that as an error.
  // Building one from such a value does not fail, as the last test shows.
  row.entry->setValue(QVariant::fromValue(ChoiceValue({"Top"}, "Middle")), true);
  EXPECT_EQ(assertionText([&] { row.refresh(); }),
            "Preference 'Test::PREFERENCE' value is not in choice list");
}

TEST(GuiPreferenceControls, EditableChoiceTakesTypedTexts) {
  ControlUnderTest<ChoiceValueControl> row(QVariant::fromValue(ChoiceValue({"c", "a"}, "a")));
  auto* combo = qobject_cast<ui::widget::ComboWidget*>(row.create());
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(combo->isEditable());
  EXPECT_EQ(combo->comboBox()->insertPolicy(), QComboBox::InsertAlphabetically);
  EXPECT_EQ(row.writes(), 0);

  row.window.show();
  combo->lineEdit()->setFocus();
  // With the old text selected, the typed "b" replaces "a" instead of being added to it.
  combo->lineEdit()->selectAll();
  QTest::keyClicks(combo->lineEdit(), "b");
  EXPECT_EQ(row.writes(), 1);
  // Stored on the key press, before editing ends. The typed text comes first and the combo's own
  // items follow in sorted order.
  EXPECT_EQ(storedChoice(*row.entry), ChoiceValue({"b", "a", "c"}, "b"));

  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(combo->lineEdit(), &out);
  // Losing the focus adds the typed text as an item at the end, so the combo's list is no longer
  // sorted.
  EXPECT_EQ(getComboItems(combo), QStringList({"a", "c", "b"}));
  QTest::keyClicks(combo->lineEdit(), "b");
  // The second key makes "bb". It goes in front again, and the items a, c, b are stored sorted as
  // a, b, c.
  EXPECT_EQ(storedChoice(*row.entry), ChoiceValue({"bb", "a", "b", "c"}, "bb"));

  // Confirmed with Return, the combo sorts the text in itself; it is not added twice.
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  QApplication::sendEvent(combo->lineEdit(), &out);
  // Alphabetical insertion puts the text before the first item that sorts after it: "bb" comes
  // after "a" but before "c", so it lands at index 1, ahead of the "b" appended earlier.
  EXPECT_EQ(getComboItems(combo), QStringList({"a", "bb", "c", "b"}));
}

TEST(GuiPreferenceControls, ChoiceNotAmongItsChoicesStillOpens) {
  for (const bool editable : {true, false}) {
    ControlUnderTest<ChoiceValueControl> row(QVariant::fromValue(ChoiceValue({"b", "a"}, "z")));
    row.entry->setEditable(editable);
    auto* combo = qobject_cast<ui::widget::ComboWidget*>(row.create());
    ASSERT_NE(combo, nullptr);
    // An editable combo can show "z" as free text. A fixed one can only show an item, so it falls
    // back to the first of the sorted choices, "a", while the entry still holds "z".
    EXPECT_EQ(combo->currentText(), editable ? "z" : "a") << editable;
    EXPECT_EQ(row.writes(), 0);
  }
}

}  // namespace preference_controls_test
