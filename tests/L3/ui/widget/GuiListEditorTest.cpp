/*
 * Checks the list editor on its own, through WidgetBuilder and linked to a second editor of the
 * same argument. Items pass through a cleaning step that drops blanks, whether they come from
 * addItems, from the buttons or from an edit in place. The selection is the editor's value: it can
 * be set as a list, which is announced, or as comma-separated text through
 * WidgetBuilder::setValue, which returns whether it counts as a change and emits no
 * selectionChanged. Items and mode are set before the selection, because a selection can only name
 * items already there. The last test follows selection and mode between linked editors and into
 * the argument.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "EditorFixtures.h"
#include "plugin/Argument.h"
#include "ui/WidgetBuilder.h"
#include "ui/widget/ListWidget.h"

namespace list_editor_test {

using kilntest::buildEditor;
using ui::WidgetBuilder;
using ui::widget::ListWidget;

QStringList texts(const QListWidget* list) {
  QStringList found;
  for (int row = 0; row < list->count(); ++row) found << list->item(row)->text();
  return found;
}

// Sends a full press and release to the middle of the button, so the slots connected directly to
// it have run when this returns.
void release(QToolButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

TEST(GuiListEditor, FactoryMakesAChoiceListFromItsKeys) {
  // The two blank entries are dropped, leaving rows "a" and "b", and the default then selects "b".
  auto editor = buildEditor<ListWidget>(
      "list", {{"items", QStringList{"a", "", "  ", "b"}}, {"default", QStringList{"b"}}});
  ASSERT_TRUE(editor);
  EXPECT_EQ(texts(editor->listWidget()), QStringList({"a", "b"}));
  EXPECT_EQ(editor->selection(), QStringList({"b"}));
  EXPECT_TRUE(editor->multiSelect());
  // isHidden() reports an explicit hide even though the editor was never shown; isVisible() would
  // be false here for every child.
  EXPECT_TRUE(editor->findChild<QFrame*>("buttonFrame")->isHidden());
  EXPECT_EQ(editor->listWidget()->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(editor->listWidget()->item(0)->flags() & Qt::ItemIsEditable);
  // The value is the selected texts, not the whole list of items.
  EXPECT_EQ(WidgetBuilder::widgetValue(editor.get(), "list"), QVariant(QStringList{"b"}));
  EXPECT_EQ(WidgetBuilder::labelAlignment("list"), Qt::AlignTop);

  // A single text where a list is expected is a list of that text.
  auto single = buildEditor<ListWidget>(
      "list", {{"items", "only"}, {"default", "only"}, {"multi_select", false}});
  EXPECT_EQ(texts(single->listWidget()), QStringList({"only"}));
  EXPECT_EQ(single->selection(), QStringList({"only"}));
  EXPECT_FALSE(single->multiSelect());
  EXPECT_EQ(single->listWidget()->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST(GuiListEditor, CleaningDropsEveryBlankItemAndOpensTheRestToEdits) {
  ListWidget editable(nullptr, true);
  // Blank means nothing but white space: tabs and line ends count too, while the inner space of "c
  // d" is kept.
  editable.addItems({"", " ", "a", "\t", "", "b", " \n", "c d"});
  EXPECT_EQ(texts(editable.listWidget()), QStringList({"a", "b", "c d"}));
  for (int row = 0; row < editable.count(); ++row)
    EXPECT_TRUE(editable.listWidget()->item(row)->flags() & Qt::ItemIsEditable) << row;
  // Replaces rather than appends.
  editable.addItems({"x"});
  EXPECT_EQ(texts(editable.listWidget()), QStringList({"x"}));
}

TEST(GuiListEditor, TextsSelectTheItemsNamedBetweenCommas) {
  // The text is split at commas, its pieces are trimmed, and the list is compared in order with
  // the current selection. Thus "b,a" against {a, b} counts as a change although the same rows end
  // up selected, while "a ,b" does not. With present false a differing text clears the selection,
  // but an equal one leaves it alone. The result is read in row order, so in single mode "c, a"
  // leaves "c", the later row, and not the piece named last.
  const struct {
    const char* what;
    QStringList items;
    bool multi;
    QStringList before;
    const char* text;
    bool present;
    bool changed;
    QStringList after;
  } rows[] = {
      {"comma and blank", {"a", "b"}, true, {}, "a, b", true, true, {"a", "b"}},
      {"same items, other order", {"a", "b"}, true, {"a", "b"}, "b,a", true, true, {"a", "b"}},
      {"same items, same order", {"a", "b"}, true, {"a", "b"}, "a ,b", true, false, {"a", "b"}},
      {"empty text, empty selection", {"a", "b"}, true, {}, "", true, true, {}},
      {"unknown name", {"a", "b"}, true, {"a"}, "x", true, true, {}},
      {"absent", {"a", "b"}, true, {"a", "b"}, "a", false, true, {}},
      {"absent, equal text", {"a", "b"}, true, {"a"}, "a", false, false, {"a"}},
      {"single keeps the last", {"a", "b", "c"}, false, {}, "c, a", true, true, {"c"}},
      {"same texts together", {"a", "b", "a"}, true, {}, "a", true, true, {"a", "a"}},
      {"case counts", {"a", "A"}, true, {}, "A", true, true, {"A"}},
  };
  for (const auto& row : rows) {
    // A new editor for each case, so no selection or mode carries over from the one before.
    ListWidget editor(nullptr, false);
    editor.addItems(row.items);
    editor.setMultiSelect(row.multi);
    editor.setSelection(row.before);
    // Created after the starting selection is set, so it counts only what setValue emits.
    QSignalSpy selections(&editor, &ListWidget::selectionChanged);
    EXPECT_EQ(WidgetBuilder::setValue("list", &editor, row.text, row.present), row.changed)
        << row.what;
    EXPECT_EQ(editor.selection(), row.after) << row.what;
    EXPECT_EQ(selections.count(), 0) << row.what;
  }

  // An empty selection never equals the one empty piece of the empty text.
  ListWidget editor(nullptr, false);
  editor.addItems({"a"});
  // Empty text splits into one empty piece, and a list holding "" differs from an empty list. The
  // second call therefore reports a change as well, though the selection was already empty.
  EXPECT_TRUE(WidgetBuilder::setValue("list", &editor, "", true));
  EXPECT_TRUE(WidgetBuilder::setValue("list", &editor, "", true));
}

TEST(GuiListEditor, SelectionChangesAreAnnouncedOnce) {
  ListWidget editor(nullptr, false);
  editor.addItems({"a", "b", "c", "d"});
  QSignalSpy selections(&editor, &ListWidget::selectionChanged);
  // Three rows change state in one call, yet one signal is expected, carrying the complete new
  // selection.
  editor.setSelection({"a", "b", "d"});
  ASSERT_EQ(selections.count(), 1);
  EXPECT_EQ(selections.at(0).at(0).toStringList(), QStringList({"a", "b", "d"}));
}

TEST(GuiListEditor, ButtonsAndItemEditsChangeTheItems) {
  ListWidget editor(nullptr, true);
  editor.addItems({"a", "b"});
  // Shown so that the clicks and the item editor below act on a visible widget.
  editor.show();
  auto* add = editor.findChild<QToolButton*>("addItemButton");
  auto* remove = editor.findChild<QToolButton*>("removeItemButton");
  ASSERT_TRUE(add && remove);
  EXPECT_FALSE(editor.findChild<QFrame*>("buttonFrame")->isHidden());
  QSignalSpy changes(&editor, &ListWidget::valueChanged);

  release(remove);  // nothing selected: nothing removed, still announced
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(editor.count(), 2);
  editor.setSelection({"a"});
  release(remove);
  EXPECT_EQ(changes.count(), 2);
  EXPECT_EQ(texts(editor.listWidget()), QStringList({"b"}));

  // Clicks the add button, which must append a blank row, make it current and open an editor on
  // it, then types the text and commits with Return. Adding and committing together raise the
  // change count by one, as the totals after each call show.
  const auto addAndCommit = [&](const QString& text) {
    release(add);
    QListWidget* list = editor.listWidget();
    EXPECT_EQ(list->currentRow(), list->count() - 1);
    EXPECT_EQ(list->currentItem()->text(), QString());
    // The open item editor is a child of the viewport, so the search starts there.
    auto* line = list->viewport()->findChild<QLineEdit*>();
    if (!line) {
      ADD_FAILURE() << "no item editor open";
      return;
    }
    line->setText(text);
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits from a queued call
    // Deferred deletes are not handled by processEvents here, so they are sent by hand. Otherwise
    // the next call could find the old line edit instead of the newly opened one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // and its editor goes
  };
  addAndCommit("c");
  EXPECT_EQ(texts(editor.listWidget()), QStringList({"b", "c"}));
  EXPECT_EQ(changes.count(), 3);
  addAndCommit("   ");  // a blank commit takes its row away again
  EXPECT_EQ(texts(editor.listWidget()), QStringList({"b", "c"}));
  EXPECT_EQ(changes.count(), 4);

  // Goes past the buttons and the delegate: changing the item alone must trigger the cleaning, and
  // the edit with the removal of its row counts as one change.
  editor.listWidget()->item(0)->setText("");  // an edit to blank from code too
  EXPECT_EQ(texts(editor.listWidget()), QStringList({"c"}));
  EXPECT_EQ(changes.count(), 5);
}

TEST(GuiListEditor, LinkedListsShareSelectionAndMode) {
  const QStringList items{"a", "b", "c", "d"};
  // The second editor must follow multi_select false, although an editor is multi-select when the
  // key is left out, as the lists further down are.
  kilntest::LinkedEditors single({{"type", "list"}, {"items", items}, {"multi_select", false}});
  EXPECT_FALSE(single.other<ListWidget>()->multiSelect());
  // A second list made in another mode takes the mode of the argument's own.
  const auto argument = std::make_shared<plugin::Argument>(
      "arg", "Test_arg", QVariantMap{{"type", "list"}, {"items", items}, {"multi_select", false}});
  argument->configure();
  // Declared before the second editor, so it is destroyed after it.
  const std::unique_ptr<QWidget> frame(argument->container());
  const std::unique_ptr<ui::widget::Widget> second(
      WidgetBuilder::buildWidget("list", argument, nullptr));
  auto* multi = qobject_cast<ListWidget*>(second.get());
  ASSERT_TRUE(multi);
  // Puts the editor in the opposite mode first; otherwise the check after linking would prove
  // nothing.
  multi->setMultiSelect(true);
  argument->setLinkedWidget(second.get());
  EXPECT_FALSE(multi->multiSelect());
  // Ends the link while the second editor still exists, since the argument outlives it in this
  // scope.
  argument->unlinkWidget();

  kilntest::LinkedEditors lists({{"type", "list"}, {"items", items}, {"default", "b"}});
  auto* own = lists.own<ListWidget>();
  auto* other = lists.other<ListWidget>();
  ASSERT_TRUE(own && other);
  EXPECT_TRUE(other->multiSelect());
  // Linking alone brings the default selection across, before either list is touched.
  EXPECT_EQ(other->selection(), QStringList({"b"}));

  // A change in the linked list must reach the argument's own list and the argument's value; the
  // step after it goes the other way, from own to other.
  other->setSelection({"a", "c", "d"});
  EXPECT_EQ(own->selection(), QStringList({"a", "c", "d"}));
  EXPECT_EQ(lists.argument->value(), QVariant(QStringList({"a", "c", "d"})));

  own->setSelection({"b", "d"});
  EXPECT_EQ(other->selection(), QStringList({"b", "d"}));
}

}  // namespace list_editor_test
