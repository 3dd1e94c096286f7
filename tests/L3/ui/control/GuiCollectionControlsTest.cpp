// The list, check-list, map and table preference controls: what their buttons and edits store,
// and when.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "ControlFixture.h"
#include "type/ValueTypes.h"
#include "ui/control/QStringListControl.h"
#include "ui/control/QVariantMapControl.h"
#include "ui/control/QVariantMapMapControl.h"
#include "ui/control/StringMapControl.h"
#include "ui/control/TableControl.h"
#include "ui/widget/FileSystemBrowseWidget.h"
#include "ui/widget/IPathDialogs.h"
#include "ui/widget/ListWidget.h"
#include "ui/widget/TableWidget.h"

namespace collection_controls_test {

using kilntest::ControlUnderTest;
using namespace ui::control;
using ui::widget::ListWidget;
using ui::widget::TableWidget;

// Searches all descendants by object name. A miss is a non-fatal failure and still returns null,
// so a caller that reads the button's properties asserts on it first.
QToolButton* button(const QWidget* frame, const char* name) {
  auto* found = frame->findChild<QToolButton*>(name);
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Finds a button by its exact text, first match wins, for the "All" and "None" buttons. When
// nothing matches, the test fails with the wanted text in the message and null is returned.
QPushButton* textButton(const QWidget* frame, const QString& text) {
  for (QPushButton* candidate : frame->findChildren<QPushButton*>())
    if (candidate->text() == text) return candidate;
  ADD_FAILURE() << text.toStdString();
  return nullptr;
}

// Sends a press and a release to the middle of the button, so its slot runs through normal mouse
// handling. The tick boxes below are toggled with click() instead.
void release(QAbstractButton* pressed) {
  QTest::mouseClick(pressed, Qt::LeftButton, {}, pressed->rect().center());
}

QStringList listTexts(const QListWidget* list) {
  QStringList texts;
  for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
  return texts;
}

// Answers the directory dialog with a set path and records how it was asked.
class ChosenDirectory : public ui::widget::IPathDialogs {
 public:
  // An empty answer plays the part of a cancelled dialog, which is also how Qt's own directory
  // dialog reports it.
  explicit ChosenDirectory(QString answer) : _answer(std::move(answer)) {}
  QString existingDirectory(QWidget* parent, const QString& title, const QString& start) override {
    // Each call appends two texts, so comparing the whole list with one title and start also
    // proves that the dialog was opened exactly once.
    asked << title << start;
    askedBy = parent;
    return _answer;
  }
  // A directory list must ask for a folder only, so a call to either file dialog fails the test.
  QString openFileName(QWidget*, const QString&, const QString&, const QString&) override {
    ADD_FAILURE();
    return {};
  }
  QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override {
    ADD_FAILURE();
    return {};
  }
  QStringList asked;
  QWidget* askedBy = nullptr;

 private:
  QString _answer;
};

// Installs the dialogs for the life of a scope. They are set through a static call and so are
// shared by all browse widgets. The destructor resets them to null, not to the previous ones, so
// scopes must follow one another and not nest.
struct ScopedDialogs {
  explicit ScopedDialogs(const std::shared_ptr<ui::widget::IPathDialogs>& dialogs) {
    ui::widget::FileSystemBrowseWidget::setDialogs(dialogs);
  }
  ~ScopedDialogs() { ui::widget::FileSystemBrowseWidget::setDialogs(nullptr); }
};

TEST(GuiCollectionControls, ListButtonsAreSquareThemedIcons) {
  ControlUnderTest<QStringListControl> row(QStringList{"one"});
  row.create();
  for (const char* name : {"addItemButton", "removeItemButton"}) {
    QToolButton* made = button(row.outer, name);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->size(), QSize(32, 32)) << name;
    EXPECT_EQ(made->iconSize(), QSize(24, 24)) << name;
    EXPECT_FALSE(made->icon().isNull()) << name;
  }
}

TEST(GuiCollectionControls, DirectoryListAddsOnlyAChosenFolder) {
  ControlUnderTest<QStringListControl> row(QStringList{"/srv"});
  // Set before create(), which builds the editor from the entry's hints. With this type the add
  // button asks for a folder; the plain list further down adds a "New" row instead.
  row.entry->setKeyValue("list_type", "directory");
  auto* editor = qobject_cast<ListWidget*>(row.create());
  ASSERT_NE(editor, nullptr);

  auto cancelled = std::make_shared<ChosenDirectory>(QString());
  {
    ScopedDialogs scoped(cancelled);
    release(button(row.outer, "addItemButton"));
  }
  // The start folder is empty: the "/srv" already in the list is not offered as a starting point.
  EXPECT_EQ(cancelled->asked, QStringList({"Choose path", ""}));
  EXPECT_EQ(cancelled->askedBy, editor->listWidget());
  EXPECT_EQ(listTexts(editor->listWidget()), QStringList({"/srv"}));
  // Cancelling must not even rewrite the unchanged list, hence no store at all.
  EXPECT_EQ(row.writes(), 0);

  ScopedDialogs scoped(std::make_shared<ChosenDirectory>("/tmp"));
  release(button(row.outer, "addItemButton"));
  EXPECT_EQ(listTexts(editor->listWidget()), QStringList({"/srv", "/tmp"}));
  EXPECT_EQ(row.writes(), 1);
  EXPECT_EQ(row.entry->value(), QVariant(QStringList({"/srv", "/tmp"})));
}

TEST(GuiCollectionControls, ListEditsAreStoredWithoutEmptyTexts) {
  ControlUnderTest<QStringListControl> row(QStringList{"a", "b", "c", "d"});
  auto* editor = qobject_cast<ListWidget*>(row.create());
  ASSERT_NE(editor, nullptr);
  QListWidget* list = editor->listWidget();
  for (int at = 0; at < list->count(); ++at)
    EXPECT_TRUE(list->item(at)->flags() & Qt::ItemIsEditable);
  row.window.show();

  release(button(row.outer, "addItemButton"));
  // The placeholder row is stored at once, before the user has typed anything into the open
  // editor.
  EXPECT_EQ(row.writes(), 1);
  EXPECT_EQ(row.entry->value(), QVariant(QStringList({"a", "b", "c", "d", "New"})));
  EXPECT_NE(list->indexWidget(list->model()->index(4, 0)), nullptr);  // opened for editing

  // Row 1 holds "b". Changing an item's text writes the list again from its rows, leaving out
  // empty texts: five rows give four stored values.
  list->item(1)->setText("");
  EXPECT_EQ(row.writes(), 2);
  EXPECT_EQ(row.entry->value(), QVariant(QStringList({"a", "c", "d", "New"})));

  // Drops whatever selection the add left behind; otherwise the remove button could take more than
  // the two rows chosen here.
  list->clearSelection();
  for (const char* text : {"a", "d"})
    list->findItems(text, Qt::MatchExactly).at(0)->setSelected(true);
  // Removing two rows that are not adjacent is a single store, not one for each row.
  release(button(row.outer, "removeItemButton"));
  EXPECT_EQ(row.writes(), 3);
  EXPECT_EQ(row.entry->value(), QVariant(QStringList({"c", "New"})));

  row.entry->setValue(QStringList{"x", "y"}, true);
  // Read after setValue, because that call reaches the back end too and raises the count. The
  // comparison below then measures the refresh alone.
  const int before = row.writes();
  row.refresh();
  EXPECT_EQ(listTexts(list), QStringList({"x", "y"}));
  EXPECT_TRUE(list->item(1)->flags() & Qt::ItemIsEditable);
  EXPECT_EQ(row.writes(), before);
}

// Looks a tick box up by the label beside it: column 0 holds the box and column 1 the label, both
// as cell widgets and not as table items. Returns null when no row has that label.
QCheckBox* box(const TableWidget* editor, const QString& label) {
  const QTableWidget* table = editor->tableWidget();
  for (int at = 0; at < table->rowCount(); ++at) {
    const auto* shown = qobject_cast<QLabel*>(table->cellWidget(at, 1));
    if (shown && shown->text() == label) return qobject_cast<QCheckBox*>(table->cellWidget(at, 0));
  }
  return nullptr;
}

// Each row's label and state, from the top; "-" for a row without them.
QStringList shownTicks(const TableWidget* editor) {
  QStringList rows;
  const QTableWidget* table = editor->tableWidget();
  for (int at = 0; at < table->rowCount(); ++at) {
    const auto* check = qobject_cast<QCheckBox*>(table->cellWidget(at, 0));
    const auto* label = qobject_cast<QLabel*>(table->cellWidget(at, 1));
    // A row needs both widgets to be read, for example "a=1" when ticked. Nested maps have no such
    // pair and show up as "-".
    rows << (check && label ? label->text() + (check->isChecked() ? "=1" : "=0") : "-");
  }
  return rows;
}

TEST(GuiCollectionControls, CheckListOffersTheNamesOfTheEntry) {
  ControlUnderTest<QVariantMapControl> row(QVariantMap{{"a", true}, {"c", true}});
  row.entry->setSupportingData(QStringList{"b", "a"});
  auto* editor = qobject_cast<TableWidget*>(row.create());
  ASSERT_NE(editor, nullptr);
  // The rows are the offered names in sorted order, not the entry's keys: "a" keeps its stored
  // tick, "b" is new and starts unticked, and "c" is not offered and gets no row.
  EXPECT_EQ(shownTicks(editor), QStringList({"a=1", "b=0"}));
  // Building the editor stores nothing, so "c" is still in the entry although it is not shown.
  EXPECT_EQ(row.entry->value(), QVariant(QVariantMap{{"a", true}, {"c", true}}));
  EXPECT_EQ(row.outer->minimumHeight(), 100);
  EXPECT_EQ(row.outer->maximumHeight(), 350);
  const QHeaderView* rows = editor->tableWidget()->verticalHeader();
  // Equal limits fix the row height, which must leave the box at least 2 pixels more than its size
  // hint.
  EXPECT_EQ(rows->minimumSectionSize(), rows->maximumSectionSize());
  EXPECT_GE(rows->minimumSectionSize(), box(editor, "a")->sizeHint().height() + 2);

  box(editor, "b")->click();
  // A click only starts the sync timer. flushSync() stores what is pending at once, so the test
  // need not wait for the timeout.
  EXPECT_EQ(row.writes(), 0);
  EXPECT_TRUE(editor->syncTimer().isActive());
  editor->flushSync();
  EXPECT_EQ(row.writes(), 1);
  // The store is built from the rows shown, so this first tick also drops "c", which had no row.
  EXPECT_EQ(row.entry->value(), QVariant(QVariantMap{{"a", true}, {"b", true}}));
}

TEST(GuiCollectionControls, CheckListStoresABurstOnce) {
  const QVariantMap five{{"a", false}, {"b", false}, {"c", false}, {"d", false}, {"e", false}};
  // No names are offered here, so the rows come from the keys of the entry's own map.
  ControlUnderTest<QVariantMapControl> row(five);
  auto* editor = qobject_cast<TableWidget*>(row.create());
  ASSERT_NE(editor, nullptr);

  for (const char* label : {"a", "c", "e"}) box(editor, label)->click();
  EXPECT_EQ(row.writes(), 0);
  // The delay is in milliseconds. Ticks made before it runs out share one store.
  EXPECT_EQ(editor->syncTimer().interval(), 250);
  editor->flushSync();
  EXPECT_EQ(row.writes(), 1);
  // One store must be announced by one signal; three would mean that each click was passed on.
  EXPECT_EQ(row.changes.count(), 1);
  EXPECT_EQ(
      row.entry->value(),
      QVariant(QVariantMap{{"a", true}, {"b", false}, {"c", true}, {"d", false}, {"e", true}}));

  release(textButton(row.outer, "All"));
  // The second press finds the first one's store still pending and adds none of its own: the count
  // goes from 1 to 2 at the flush, not to 3.
  release(textButton(row.outer, "All"));
  EXPECT_EQ(row.writes(), 1);
  editor->flushSync();
  EXPECT_EQ(row.writes(), 2);
  EXPECT_EQ(row.entry->value(),
            QVariant(QVariantMap{{"a", true}, {"b", true}, {"c", true}, {"d", true}, {"e", true}}));
  release(textButton(row.outer, "None"));
  editor->flushSync();
  EXPECT_EQ(row.entry->value(), QVariant(five));

  row.entry->setValue(QVariantMap{{"z", true}}, true);
  row.refresh();
  EXPECT_EQ(shownTicks(editor), QStringList({"z=1"}));
  // Refilling the table sets boxes by program. That must not count as a user's tick, or the
  // refresh would write the value back 250 ms later.
  EXPECT_FALSE(editor->syncTimer().isActive());
  EXPECT_EQ(row.writes(), 4);  // three stores and the quiet set, none from the refresh
}

TEST(GuiCollectionControls, CheckListTickIsStoredWhenTheEditorCloses) {
  ControlUnderTest<QVariantMapControl> row(QVariantMap{{"a", false}});
  auto* editor = qobject_cast<TableWidget*>(row.create());
  ASSERT_NE(editor, nullptr);
  box(editor, "a")->click();
  EXPECT_EQ(row.writes(), 0);
  // Deleting the outer widget takes the editor with it while the tick is still waiting for its
  // timer, so the pending store has to happen during destruction. The fixture's outer and inner
  // pointers must not be used after this.
  delete row.outer;
  EXPECT_EQ(row.writes(), 1);
  EXPECT_EQ(row.entry->value(), QVariant(QVariantMap{{"a", true}}));
}

TEST(GuiCollectionControls, MapOfMapsStoresEachTickAndKeepsNestedMaps) {
  ControlUnderTest<QVariantMapMapControl> row(
      QVariantMap{{"a", false}, {"b", false}, {"c", false}});
  auto* editor = qobject_cast<TableWidget*>(row.create());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(row.outer->maximumSize(), QSize(600, 200));
  EXPECT_EQ(editor->maximumSize(), QSize(600, 150));
  EXPECT_EQ(editor->tableWidget()->maximumSize(), QSize(600, 120));
  release(textButton(row.outer, "All"));
  // Unlike the check list there is no delay: "All" changes three boxes and each one stores and
  // announces the map. This is an assertion because the third signal is read below.
  ASSERT_EQ(row.changes.count(), 3);
  EXPECT_EQ(row.writes(), 3);
  // Only the last of the three signals carries the complete map; the ones before it show the boxes
  // ticked so far.
  EXPECT_EQ(row.changes.at(2).at(0), QVariant(QVariantMap{{"a", true}, {"b", true}, {"c", true}}));

  const QVariantMap nested{{"y", QVariantMap{{"depth", 2}}}, {"x", false}};
  ControlUnderTest<QVariantMapMapControl> mixed(nested);
  auto* mixedEditor = qobject_cast<TableWidget*>(mixed.create());
  ASSERT_NE(mixedEditor, nullptr);
  // A QVariantMap is ordered by key, so "x" is row 0 although "y" is written first. The nested map
  // under "y" takes up a row but has nothing to tick.
  EXPECT_EQ(shownTicks(mixedEditor), QStringList({"x=0", "-"}));
  box(mixedEditor, "x")->click();
  EXPECT_EQ(mixed.writes(), 1);
  // Ticking "x" must carry the nested map along unchanged, although its row has no box to read a
  // state from.
  EXPECT_EQ(mixed.entry->value(),
            QVariant(QVariantMap{{"y", QVariantMap{{"depth", 2}}}, {"x", true}}));

  // A refresh reconciles with the offered names, as the check list does.
  mixed.entry->setSupportingData(QStringList{"x", "w"});
  mixed.refresh();
  EXPECT_EQ(shownTicks(mixedEditor), QStringList({"w=0", "x=1"}));
  // Still the one store from the tick: neither offering names nor refreshing writes, even though
  // the row for "y" is gone from the table.
  EXPECT_EQ(mixed.writes(), 1);
}

QStringList cells(const QTableWidget* table) {
  QStringList rows;
  for (int at = 0; at < table->rowCount(); ++at) {
    QStringList row;
    for (int column = 0; column < table->columnCount(); ++column) {
      const QTableWidgetItem* item = table->item(at, column);
      // Keeps a cell without an item apart from one with an empty text; the table tests depend on
      // that difference.
      row << (item ? item->text() : "<none>");
    }
    rows << row.join("|");
  }
  return rows;
}

TEST(GuiCollectionControls, StringMapStoresPairsWithAFirstText) {
  const StringMap four{{"/a", "A"}, {"/b", "B"}, {"/c", "C"}, {"/d", "D"}};
  ControlUnderTest<StringMapControl> row(QVariant::fromValue(four));
  auto* editor = qobject_cast<TableWidget*>(row.create());
  ASSERT_NE(editor, nullptr);
  QTableWidget* table = editor->tableWidget();
  EXPECT_EQ(cells(table), QStringList({"/a|A", "/b|B", "/c|C", "/d|D"}));
  EXPECT_FALSE(table->horizontalHeader()->isVisible());
  EXPECT_FALSE(table->showGrid());

  table->selectRow(1);
  // In this mode selecting row 3 adds to the selection instead of replacing row 1. Taking "/b" and
  // "/d" together also checks that removing one row does not shift the other out of reach.
  table->setSelectionMode(QAbstractItemView::MultiSelection);
  table->selectRow(3);
  release(button(row.outer, "removeItemButton"));
  EXPECT_EQ(row.writes(), 1);
  EXPECT_EQ(row.entry->value().value<StringMap>(), StringMap({{"/a", "A"}, {"/c", "C"}}));

  release(button(row.outer, "addItemButton"));
  EXPECT_EQ(row.writes(), 2);
  EXPECT_EQ(row.entry->value().value<StringMap>(),
            StringMap({{"/a", "A"}, {"/c", "C"}, {"From", "To"}}));
  EXPECT_GE(table->columnWidth(0), 150);

  // Row 2 is the "From" pair just added. A pair without a first text is left out of the stored
  // map, but its row stays in the table, so the user can still fill it in.
  table->item(2, 0)->setText("");
  EXPECT_EQ(row.entry->value().value<StringMap>(), StringMap({{"/a", "A"}, {"/c", "C"}}));
  EXPECT_EQ(table->rowCount(), 3);

  row.entry->setValue(QVariant::fromValue(StringMap{{"k", "v"}}), true);
  // Taken after the set, which counts as a store itself, so that only the refresh is compared.
  const int before = row.writes();
  row.refresh();
  EXPECT_EQ(cells(table), QStringList({"k|v"}));
  EXPECT_EQ(row.writes(), before);
}

// The new row is as wide as the larger of the configured count and the present columns, and two
// wide when neither gives a number: 3 configured over a two-column row gives three cells, while 0
// configured with no rows gives two.
TEST(GuiCollectionControls, TableAddMakesARowAsWideAsConfiguredOrPresent) {
  const struct {
    const char* what;
    QVariant columnCount;
    type::Table rows;
    type::Table stored;
  } cases[] = {
      {"empty, three configured", 3, {}, {{"", "", ""}}},
      {"empty, none configured", QVariant(), {}, {{"", ""}}},
      {"zero means two", 0, {}, {{"", ""}}},
      {"wider rows keep their columns",
       QVariant(),
       {{"a", "b", "c"}},
       {{"a", "b", "c"}, {"", "", ""}}},
      {"configured wider than the rows", 3, {{"a", "b"}}, {{"a", "b"}, {"", "", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ControlUnderTest<TableControl> row(QVariant::fromValue(c.rows));
    // An invalid variant leaves the key unset, which is a different case from setting it to 0,
    // though both end in two columns.
    if (c.columnCount.isValid()) row.entry->setKeyValue("columnCount", c.columnCount);
    auto* editor = qobject_cast<TableWidget*>(row.create());
    ASSERT_NE(editor, nullptr);
    row.window.show();
    release(button(row.outer, "addItemButton"));
    EXPECT_EQ(row.writes(), 1);
    // A blank row is stored with its empty texts, where the string list and the string map would
    // leave such an entry out.
    EXPECT_EQ(row.entry->value().value<type::Table>(), c.stored);
    QTableWidget* table = editor->tableWidget();
    const int added = table->rowCount() - 1;
    // The new last row becomes current at its first column with an editor open there, so typing
    // can start at once.
    EXPECT_EQ(table->currentRow(), added);
    EXPECT_EQ(table->currentColumn(), 0);
    EXPECT_NE(table->indexWidget(table->model()->index(added, 0)), nullptr);
    for (int column = 0; column < table->columnCount(); ++column)
      EXPECT_GE(table->columnWidth(column), 50);
  }
}

TEST(GuiCollectionControls, TableRowsAreStoredAsShown) {
  // Rows as wide as the first; the shorter row's missing cells are skipped, the empty row kept.
  ControlUnderTest<TableControl> row(
      QVariant::fromValue(type::Table{{"a", "b"}, {"c"}, {}, {"d", "e", "f"}}));
  auto* editor = qobject_cast<TableWidget*>(row.create());
  ASSERT_NE(editor, nullptr);
  QTableWidget* table = editor->tableWidget();
  // The first row has two cells, so there are two columns: "f" in the last row has no place, and
  // the missing cells get no item at all.
  EXPECT_EQ(cells(table), QStringList({"a|b", "c|<none>", "<none>|<none>", "d|e"}));

  // One edit rewrites the whole table from its cells. "f" was never shown and is lost, {"c"} stays
  // one cell wide, and the empty row stays empty instead of gaining two blank texts.
  table->item(0, 1)->setText("B");
  EXPECT_EQ(row.writes(), 1);
  EXPECT_EQ(row.entry->value().value<type::Table>(),
            type::Table({{"a", "B"}, {"c"}, {}, {"d", "e"}}));

  // Rows without items can be removed too.
  table->setSelectionMode(QAbstractItemView::MultiSelection);
  // Row 2 is the empty one. It is selected before row 0, so the removal must work whatever the
  // order of selection.
  table->selectRow(2);
  table->selectRow(0);
  release(button(row.outer, "removeItemButton"));
  EXPECT_EQ(row.writes(), 2);
  EXPECT_EQ(row.entry->value().value<type::Table>(), type::Table({{"c"}, {"d", "e"}}));

  row.entry->setValue(QVariant::fromValue(type::Table{{"x"}}), true);
  row.refresh();
  // The refresh narrows the table as well: from two columns to the one that the new first row has.
  EXPECT_EQ(cells(table), QStringList({"x"}));
  // Two stores from the edit and the removal plus the set above; the refresh adds none.
  EXPECT_EQ(row.writes(), 3);
}

}  // namespace collection_controls_test
