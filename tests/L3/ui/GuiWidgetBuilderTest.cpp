/*
 * Drives the WidgetBuilder functions through type names: an editor is built for an argument,
 * written with setValue(), read back with widgetValue(), and compared with what the Qt widget
 * itself shows. A second group of tests goes to the string, text and label widgets directly and
 * checks their layouts, their signals and who owns what. Bad input is expected to be refused with
 * a fixed text, which assertionText() catches as a string so that it can be compared. Editors
 * built without a parent are held in a unique_ptr, and the tests share no state with one another.
 */
#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include "AssertionText.h"
#include "plugin/Argument.h"
#include "ui/WidgetBuilder.h"
#include "ui/widget/EditTextWidget.h"
#include "ui/widget/LabelWidget.h"
#include "ui/widget/StringWidget.h"
#include "ui/widget/TextWidget.h"

namespace widget_builder_test {

using kilntest::assertionText;
using plugin::Argument;
using ui::WidgetBuilder;
using ui::widget::EditTextWidget;
using ui::widget::LabelWidget;
using ui::widget::StringWidget;
using ui::widget::TextWidget;

// Runs fromConfig() before handing the argument out, so that keys such as "default", "value" and
// "editable" are already read when an editor is built from it. With no parameters the name is
// "arg" and the second string "Test_arg"; the refusal texts expected below quote 'arg', so the
// default name cannot change on its own.
std::shared_ptr<Argument> argument(const QVariantMap& config = {},
                                   const QString& name = QStringLiteral("arg")) {
  auto made = std::make_shared<Argument>(name, QStringLiteral("Test_") + name, config);
  made->fromConfig();
  return made;
}

TEST(GuiWidgetBuilder, EachTypeNameGivesItsEditorAndLabelAlignment) {
  // The editor classes are given as text and checked through the meta object, which lets the table
  // cover classes whose headers are not included here. Several names may share an editor: "bool",
  // "boolean" and "flag" all give BoolWidget.
  const struct {
    const char* type;
    const char* editor;
    Qt::Alignment alignment;
  } rows[] = {
      {"string", "ui::widget::StringWidget", Qt::AlignVCenter},
      {"name", "ui::widget::StringWidget", Qt::AlignVCenter},
      {"text", "ui::widget::TextWidget", Qt::AlignTop},
      {"int", "ui::widget::IntWidget", Qt::AlignVCenter},
      {"float", "ui::widget::FloatWidget", Qt::AlignVCenter},
      {"bool", "ui::widget::BoolWidget", Qt::AlignVCenter},
      {"boolean", "ui::widget::BoolWidget", Qt::AlignVCenter},
      {"flag", "ui::widget::BoolWidget", Qt::AlignVCenter},
      {"datetime", "ui::widget::DateTimeWidget", Qt::AlignVCenter},
      {"combo", "ui::widget::ComboWidget", Qt::AlignVCenter},
  };
  for (const auto& row : rows) {
    // A null parent leaves the unique_ptr as sole owner, so the editor is gone before the next row
    // is built.
    std::unique_ptr<QWidget> editor(WidgetBuilder::buildWidget(row.type, argument(), nullptr));
    EXPECT_STREQ(editor->metaObject()->className(), row.editor) << row.type;
    EXPECT_EQ(WidgetBuilder::labelAlignment(row.type), row.alignment) << row.type;
  }
}

// The type names are what submission plug-in files may write: the catalogue's own type names
// ("ChoiceValue", "choice", "double", "integer") are refused like any other.
TEST(GuiWidgetBuilder, RegistersTheArgumentTypeNamesOnly) {
  // Sorting makes the comparison independent of the order in which types() returns the names. A
  // newly registered type has to be added to the expected list at its sorted place.
  QStringList names = WidgetBuilder::types();
  names.sort();
  EXPECT_EQ(names,
            QStringList({"bool",         "boolean",        "combo",    "combo_file", "combo_path",
                         "datetime",     "dependency",     "filename", "flag",       "float",
                         "int",          "list",           "name",     "path",       "requirements",
                         "reservations", "selectorString", "string",   "table",      "text"}));
  const auto arg = argument();
  // One valid editor serves all the refused names, so an "Invalid" answer below can come only from
  // the type name and not from the widget.
  std::unique_ptr<ui::widget::Widget> string(WidgetBuilder::buildWidget("string", arg, nullptr));
  for (const QString type : {"ChoiceValue", "choice", "double", "integer"}) {
    EXPECT_EQ(assertionText([&] { WidgetBuilder::buildWidget(type, arg, nullptr); }),
              QStringLiteral("No such widget type '%1' for argument 'arg'").arg(type));
    EXPECT_EQ(assertionText([&] { WidgetBuilder::labelAlignment(type); }),
              QStringLiteral("Non existent widget type '%1'").arg(type));
    // Reading differs from building and aligning: an unknown type gives the value "Invalid" back
    // instead of raising an assertion.
    EXPECT_EQ(WidgetBuilder::widgetValue(string.get(), type), QVariant(QStringLiteral("Invalid")));
  }
}

TEST(GuiWidgetBuilder, RefusalsCarryTheirTexts) {
  const auto arg = argument();
  std::unique_ptr<ui::widget::Widget> string(WidgetBuilder::buildWidget("string", arg, nullptr));
  std::unique_ptr<ui::widget::Widget> text(WidgetBuilder::buildWidget("text", arg, nullptr));
  // A widget that is neither a string nor a text editor, for the row that reads a text value from
  // an unrelated class.
  LabelWidget label(QStringLiteral("label"));
  // The calls are wrapped in functions so that they run inside assertionText() and not while the
  // table is filled. They capture by reference, so the argument and the widgets must be declared
  // before the table and outlive it.
  const struct {
    const char* what;
    std::function<void()> call;
    QString message;
  } cases[] = {
      {"empty type", [&] { WidgetBuilder::buildWidget("", arg, nullptr); }, "Invalid widget type"},
      {"no argument", [&] { WidgetBuilder::buildWidget("string", nullptr, nullptr); },
       "Invalid argument"},
      {"letter case", [&] { WidgetBuilder::buildWidget("String", arg, nullptr); },
       "No such widget type 'String' for argument 'arg'"},
      {"unknown alignment", [&] { WidgetBuilder::labelAlignment("double"); },
       "Non existent widget type 'double'"},
      {"empty alignment", [&] { WidgetBuilder::labelAlignment(""); }, "Invalid widget type"},
      {"value of none", [&] { WidgetBuilder::widgetValue(nullptr, "string"); }, "Invalid widget"},
      {"value, empty type", [&] { WidgetBuilder::widgetValue(string.get(), ""); },
       "Invalid widget type"},
      {"set none", [&] { WidgetBuilder::setValue("string", nullptr, "x", true); },
       "Invalid widget"},
      {"set unknown", [&] { WidgetBuilder::setValue("double", string.get(), "x", true); },
       "Non existent widget type 'double'"},
      {"configure none", [&] { WidgetBuilder::configureWidget("text", nullptr, "k", 1); },
       "Invalid widget"},
      {"connect unknown", [&] { WidgetBuilder::connect("double", arg.get(), string.get()); },
       "Non existent widget type 'double'"},
      {"link unknown", [&] { WidgetBuilder::linkWidgets("", text.get(), text.get(), arg.get()); },
       "Invalid widget type"},
      // The factories' own checks: a missing editor or one of another class.
      {"string value of a text editor", [&] { WidgetBuilder::widgetValue(text.get(), "string"); },
       "Invalid widget passed to StringWidgetFactory"},
      {"text value of a label", [&] { WidgetBuilder::widgetValue(&label, "text"); },
       "Invalid widget passed to TextWidgetFactory"},
      {"set a text editor", [&] { WidgetBuilder::setValue("string", text.get(), "x", true); },
       "Trying to set an invalid widget"},
      {"connect a string editor", [&] { WidgetBuilder::connect("text", arg.get(), string.get()); },
       "Trying to connect an invalid widget"},
      {"link to none",
       [&] { WidgetBuilder::linkWidgets("string", nullptr, string.get(), arg.get()); },
       "Trying to link to invalid widget"},
      {"link to another class",
       [&] { WidgetBuilder::linkWidgets("string", text.get(), string.get(), arg.get()); },
       "Trying to link to invalid widget"},
      {"link from another class",
       [&] { WidgetBuilder::linkWidgets("string", string.get(), text.get(), arg.get()); },
       "Trying to link from invalid widget"},
      {"link from none",
       [&] { WidgetBuilder::linkWidgets("text", text.get(), nullptr, arg.get()); },
       "Trying to link from invalid widget"},
  };
  // Many rows expect the same message, "Invalid widget" for instance, so the row's own label is
  // printed to tell which one failed.
  for (const auto& c : cases) EXPECT_EQ(assertionText(c.call), c.message) << c.what;
  // Reading through a type without factory is quiet.
  EXPECT_EQ(WidgetBuilder::widgetValue(string.get(), "double"),
            QVariant(QStringLiteral("Invalid")));
}

// The last parameter of setValue() says whether the value was given. When it is false the editor
// is emptied whatever the value is: "xyz" leaves "" and the call still returns true, so a true
// result alone does not prove that the shown text is different.
TEST(GuiWidgetBuilder, WritesAreQuietAndReportWhetherTheValueChanged) {
  std::unique_ptr<ui::widget::Widget> widget(
      WidgetBuilder::buildWidget("string", argument(), nullptr));
  auto* editor = static_cast<StringWidget*>(widget.get());
  // The spy is attached before the first write, so the count of 0 at the end covers all five
  // writes.
  QSignalSpy changed(editor, &StringWidget::textChanged);
  EXPECT_FALSE(WidgetBuilder::setValue("string", editor, "", false));  // empty stays empty
  EXPECT_TRUE(WidgetBuilder::setValue("string", editor, "abc", true));
  EXPECT_EQ(editor->text(), "abc");
  EXPECT_FALSE(WidgetBuilder::setValue("string", editor, "abc", true));
  // Reading as "name" works on an editor built as "string" because both types use StringWidget.
  EXPECT_EQ(WidgetBuilder::widgetValue(editor, "name"), QVariant(QStringLiteral("abc")));
  // Absent from the command line: the empty state.
  EXPECT_TRUE(WidgetBuilder::setValue("string", editor, "", false));
  EXPECT_EQ(editor->text(), "");
  EXPECT_TRUE(WidgetBuilder::setValue("string", editor, "xyz", false));
  EXPECT_EQ(editor->text(), "");
  EXPECT_EQ(changed.count(), 0);
  // Signals left blocked after a quiet write would also silence the user's later edits.
  EXPECT_FALSE(editor->signalsBlocked());
}

TEST(GuiWidgetBuilder, AWriteBringsTheHiddenPageHoldingTheEditorForward) {
  // The stack is the parent of the pages and the pages are the parents of the editors, so
  // everything below is freed with it and plain pointers are enough.
  QStackedWidget stack;
  auto* front = new QWidget(&stack);
  auto* page = new ui::widget::Widget(&stack);
  auto* plainPage = new QWidget(&stack);
  // QStackedWidget makes the first page added the current one. The order matters, because the test
  // needs the page with the editor to start hidden.
  stack.addWidget(front);
  stack.addWidget(page);
  stack.addWidget(plainPage);
  // The default makes "same" the editor's text from the start, so the first write below changes
  // nothing.
  auto* editor = WidgetBuilder::buildWidget("string", argument({{"default", "same"}}), page);
  auto* plainEditor = WidgetBuilder::buildWidget("string", argument(), plainPage);

  // Two conditions must hold before the page switches, and the three writes separate them. "same"
  // is no change, so the front page stays; "other" is a change, but its page is a plain QWidget,
  // so the front page stays again; "other" in a page of class ui::widget::Widget is both, and that
  // page comes forward.
  EXPECT_FALSE(WidgetBuilder::setValue("string", editor, "same", true));
  EXPECT_EQ(stack.currentWidget(), front);
  EXPECT_TRUE(WidgetBuilder::setValue("string", plainEditor, "other", true));
  EXPECT_EQ(stack.currentWidget(), front);
  EXPECT_TRUE(WidgetBuilder::setValue("string", editor, "other", true));
  EXPECT_EQ(stack.currentWidget(), page);
}

TEST(GuiWidgetBuilder, SingleLineEditorTakesValueOverDefaultAndMayBeReadOnly) {
  // Both texts are given on purpose: "v" has to win over "d". "editable" set to false disables the
  // whole editor, not just its line edit.
  auto made = argument({{"default", "d"}, {"value", "v"}, {"editable", false}});
  std::unique_ptr<ui::widget::Widget> editor(WidgetBuilder::buildWidget("string", made, nullptr));
  EXPECT_EQ(static_cast<StringWidget*>(editor.get())->text(), "v");
  EXPECT_FALSE(editor->isEnabled());
  EXPECT_EQ(editor->argument(), made);
  EXPECT_GE(editor->minimumWidth(), 250);
}

TEST(GuiWidgetBuilder, EditorFormsAreBuiltAsTheirLayoutsName) {
  StringWidget string;
  TextWidget text(nullptr, true);
  // The casts give both editors their common base type, which the braced list needs to have a
  // single element type.
  for (ui::widget::Widget* editor :
       {static_cast<ui::widget::Widget*>(&string), static_cast<ui::widget::Widget*>(&text)}) {
    EXPECT_EQ(editor->windowTitle(), "Form");
    auto* layout = qobject_cast<QHBoxLayout*>(editor->layout());
    // Must be fatal, since the next lines go through the pointer. It is null when the editor has
    // no layout or one of another class.
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->objectName(), "horizontalLayout");
    EXPECT_EQ(layout->contentsMargins(), QMargins());
    EXPECT_EQ(layout->count(), 1);
  }
  EXPECT_EQ(string.objectName(), "StringWidget");
  EXPECT_EQ(text.objectName(), "TextWidget");
  EXPECT_EQ(string.lineEdit()->objectName(), "lineEdit");
  // With this policy Qt leaves a right click to the parent widget, so the line edit does not open
  // its own cut and paste menu.
  EXPECT_EQ(string.lineEdit()->contextMenuPolicy(), Qt::NoContextMenu);
  EXPECT_EQ(text.textEdit()->objectName(), "textEdit");
  EXPECT_EQ(text.textEdit()->contextMenuPolicy(), Qt::NoContextMenu);
  // Rich text that is pasted in arrives as plain text, so the value cannot pick up formatting.
  EXPECT_FALSE(text.textEdit()->acceptRichText());
  StringWidget named;
  // The class name is just the starting object name; one set after construction replaces it.
  named.setObjectName("mine");
  EXPECT_EQ(named.objectName(), "mine");
}

// Two forms of the text are in play. The value form writes a break as the two characters backslash
// and n, and the editor shows a real line break. "a\\nb" in this source is therefore four
// characters as a value and three in the editor, and reading turns it back into four.
TEST(GuiWidgetBuilder, MultiLineValueWritesLineBreaksAsBackslashN) {
  auto made = argument({{"default", "a\\nb"}});
  std::unique_ptr<ui::widget::Widget> widget(WidgetBuilder::buildWidget("text", made, nullptr));
  auto* editor = static_cast<TextWidget*>(widget.get());
  EXPECT_EQ(editor->toPlainText(), "a\nb");
  EXPECT_EQ(WidgetBuilder::widgetValue(editor, "text"), QVariant(QStringLiteral("a\\nb")));
  // The current text holds a real break, so the escaped form always counts as a change.
  EXPECT_TRUE(WidgetBuilder::setValue("text", editor, "a\\nb", true));
  EXPECT_EQ(editor->toPlainText(), "a\nb");
  EXPECT_TRUE(WidgetBuilder::setValue("text", editor, "one", true));
  // Without a break both forms are equal, so writing "one" twice is recognised as no change.
  EXPECT_FALSE(WidgetBuilder::setValue("text", editor, "one", true));
  EXPECT_TRUE(WidgetBuilder::setValue("text", editor, "x", false));
  EXPECT_EQ(editor->toPlainText(), "");

  // Input and expected display. Real breaks and escaped ones may be mixed, and both end up as real
  // ones. Markup has to survive literally: "&amp;" stays five characters and does not become "&".
  const struct {
    const char* text;
    const char* shown;
  } pieces[] = {{"", ""},
                {"a\\n\\nb", "a\n\nb"},
                {"a\nb\\nc", "a\nb\nc"},
                // Leading empty lines and texts that look like markup are kept as they are.
                {"\\n", "\n"},
                {"\\na", "\na"},
                {"<b>bold</b>\\n&amp;", "<b>bold</b>\n&amp;"}};
  for (const auto& piece : pieces) {
    editor->setPlainText(piece.text);
    EXPECT_EQ(editor->toPlainText(), piece.shown) << piece.text;
  }
}

TEST(GuiWidgetBuilder, MultiLineEditorReportsOnEveryEditOrOnlyWhenLeft) {
  // The second constructor argument chooses when textChanged is sent: true for every edit, false
  // for when the editor loses the focus. Typing "ab" thus gives 2 signals in the first widget and
  // 0 in the second.
  TextWidget every(nullptr, true);
  TextWidget onLeaving(nullptr, false);
  QSignalSpy everyChange(&every, &TextWidget::textChanged);
  QSignalSpy leftChange(&onLeaving, &TextWidget::textChanged);
  QSignalSpy finished(onLeaving.textEdit(), &EditTextWidget::finishedEditing);
  QTest::keyClicks(every.textEdit(), "ab");
  QTest::keyClicks(onLeaving.textEdit(), "ab");
  EXPECT_EQ(everyChange.count(), 2);
  EXPECT_EQ(leftChange.count(), 0);
  EXPECT_EQ(finished.count(), 0);
  // The focus event is sent by hand because the widgets are not shown and so cannot lose a real
  // focus. One such event gives one finishedEditing from the inner editor and one textChanged from
  // the widget around it.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(onLeaving.textEdit(), &out);
  EXPECT_EQ(finished.count(), 1);
  EXPECT_EQ(leftChange.count(), 1);
  EXPECT_EQ(onLeaving.toPlainText(), "ab");
}

TEST(GuiWidgetBuilder, LinkedMultiLineEditorsShareTheirText) {
  // Built directly instead of through argument(), since this test goes through configure() and
  // then uses the argument's own widget and container.
  auto made = std::make_shared<Argument>("notes", "Test_notes", QVariantMap{{"type", "text"}});
  made->configure();
  // The unique_ptr takes over the container and deletes it at the end of the test.
  std::unique_ptr<QFrame> frame(made->container());
  TextWidget linked(nullptr, true);
  WidgetBuilder::setValue("text", made->widget(), "a\\nb", true);
  // The value is written before the link is made, so the check that follows shows that linking
  // copies the existing text into the second editor.
  made->setLinkedWidget(&linked);
  EXPECT_EQ(linked.toPlainText(), "a\nb");
  // Typing happens at the cursor. Moved to the end, "c" gives the value "a\\nbc"; at the start it
  // would give "ca\\nb".
  linked.textEdit()->moveCursor(QTextCursor::End);
  QTest::keyClicks(linked.textEdit(), "c");
  EXPECT_EQ(made->stringValue(), "a\\nbc");
  // The link is dropped while the linked editor still exists. It lives on the stack and is
  // destroyed before the argument, which should not be left linked to it.
  made->unlinkWidget();
}

TEST(GuiWidgetBuilder, LabelEntryOwnsItsLabel) {
  // A QPointer turns null when its object is deleted. It is declared outside the block so that it
  // can be looked at after the entry is gone.
  QPointer<QLabel> label;
  {
    LabelWidget entry(QStringLiteral("Only shown"));
    label = entry.label();
    // Without this the last check would also pass for an entry that had no label at all.
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Only shown");
    EXPECT_EQ(entry.layout()->contentsMargins(), QMargins());
    EXPECT_EQ(entry.layout()->spacing(), 0);
  }
  EXPECT_FALSE(label);
}

}  // namespace widget_builder_test
