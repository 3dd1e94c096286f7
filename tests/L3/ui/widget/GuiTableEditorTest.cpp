/*
 * Checks the table editor through its value, its Qt table and the widget builder's functions. Rows
 * come in by setValue(), by a map, by the text of a Python dict or by edits in cells, and are read
 * back as padded rows or as maps of the first two columns. Changes are announced by valueChanged,
 * which linked editors rely on to follow each other. Tables of tick boxes are written to a
 * configuration entry by a delayed timer instead. Bad widgets and bad parameters are checked by
 * the text of the assertion they raise.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include "AssertionText.h"
#include "EditorFixtures.h"
#include "TestConfigDetail.h"
#include "config/InternalConfigManager.h"
#include "config/impl/MemoryConfig.h"
#include "ui/WidgetBuilder.h"
#include "ui/widget/TableItemSetter.h"
#include "ui/widget/TableWidget.h"
#include "ui/widget/util/SyncTables.h"

namespace table_editor_test {

using kilntest::assertionText;
using kilntest::buildEditor;
using ui::WidgetBuilder;
using ui::widget::TableWidget;

// A column without a header item is given its number counted from 1, which is what Qt displays for
// it. Four unnamed columns thus read "1", "2", "3", "4".
QStringList headings(const QTableWidget* table) {
  QStringList found;
  for (int column = 0; column < table->columnCount(); ++column) {
    const QTableWidgetItem* heading = table->horizontalHeaderItem(column);
    found << (heading ? heading->text() : QString::number(column + 1));
  }
  return found;
}

void release(QToolButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

TEST(GuiTableEditor, FactoryShapesTheTableFromItsKeys) {
  // Two columns get the names Key and Value, four get numbers. Dimensions given as texts are
  // accepted but make no rows, even where one of them reads "2". A default wins over the
  // dimensions: 3 x 4 is ignored for its two rows, which come in key order because QVariantMap is
  // sorted.
  const struct {
    const char* what;
    QVariantMap config;
    type::Table rows;
    QStringList headings;
  } rows[] = {
      {"no keys", {}, {}, {"Key", "Value"}},
      {"3 x 2",
       {{"dimensions", QVariantList{3, 2}}},
       {{"", ""}, {"", ""}, {"", ""}},
       {"Key", "Value"}},
      {"3 x 4",
       {{"dimensions", QVariantList{3, 4}}},
       {{"", "", "", ""}, {"", "", "", ""}, {"", "", "", ""}},
       {"1", "2", "3", "4"}},
      {"texts", {{"dimensions", QStringList{"two", "2"}}}, {}, {"Key", "Value"}},
      {"default over dimensions",
       {{"dimensions", QVariantList{3, 4}}, {"default", QVariantMap{{"b", 2}, {"a", 1}}}},
       {{"a", "1"}, {"b", "2"}},
       {"Key", "Value"}},
  };
  for (const auto& row : rows) {
    auto editor = buildEditor<TableWidget>("table", row.config);
    ASSERT_TRUE(editor) << row.what;
    EXPECT_EQ(editor->value(), row.rows) << row.what;
    EXPECT_EQ(headings(editor->tableWidget()), row.headings) << row.what;
  }
  EXPECT_EQ(WidgetBuilder::labelAlignment("table"), Qt::AlignTop);
  // A value that is no list and a list of the wrong length fail with different messages, both
  // naming the argument.
  EXPECT_EQ(assertionText([] {
              buildEditor<TableWidget>("table", {{"dimensions", 5}});
            }),
            "'dimensions' parameter in 'arg' must be a list");
  EXPECT_EQ(assertionText([] {
              buildEditor<TableWidget>("table", {{"dimensions", QVariantList{1, 2, 3}}});
            }),
            "'dimensions' parameter in 'arg' must be a list of size 2");
}

TEST(GuiTableEditor, RowsOfAnyLengthReadBackPadded) {
  TableWidget editor;
  // The longest row sets the width, here three columns, and value() fills the shorter rows with
  // empty texts.
  editor.setValue({{"a"}, {"b", "2", "x"}, {"c", "3"}});
  QTableWidget* table = editor.tableWidget();
  EXPECT_EQ(table->columnCount(), 3);
  EXPECT_EQ(table->item(0, 1), nullptr);  // beyond a short row: no item
  EXPECT_EQ(editor.value(), type::Table({{"a", "", ""}, {"b", "2", "x"}, {"c", "3", ""}}));
  // The map takes the first two columns, so the "x" in the third column of row "b" is left out.
  EXPECT_EQ(editor.asStringMap(), StringMap({{"a", ""}, {"b", "2"}, {"c", "3"}}));

  // A repeated key tells the two maps apart: the variant map holds a key once and the later row
  // wins with "2", while the string map keeps both. An empty key is kept by both.
  editor.setValue({{"x", "1"}, {"x", "2"}, {"", "3"}});
  EXPECT_EQ(WidgetBuilder::widgetValue(&editor, "table"),
            QVariant(QVariantMap({{"x", "2"}, {"", "3"}})));
  EXPECT_EQ(editor.asStringMap(), StringMap({{"x", "1"}, {"x", "2"}, {"", "3"}}));

  // An empty value also takes the table back from its earlier width to the two named columns.
  editor.setValue({});
  EXPECT_EQ(table->rowCount(), 0);
  EXPECT_EQ(headings(table), QStringList({"Key", "Value"}));

  // With a single column there is no value to pair with a key, so both maps are empty despite the
  // two rows.
  editor.setColumns(1);
  editor.setRows(2);
  EXPECT_TRUE(editor.asStringMap().isEmpty());
  EXPECT_EQ(WidgetBuilder::widgetValue(&editor, "table"), QVariant(QVariantMap()));

  // Values become texts by Qt's conversion: 1.5 gives "1.5", true gives "true", and a list, which
  // has no text form, gives an empty cell.
  editor.setAsVariantMap({{"b", true}, {"a", 1.5}, {"c", QVariantList{1}}});
  EXPECT_EQ(editor.value(), type::Table({{"a", "1.5"}, {"b", "true"}, {"c", ""}}));
}

TEST(GuiTableEditor, RowsAreAsHighAsTheirLines) {
  TableWidget editor;
  editor.show();
  QTableWidget* table = editor.tableWidget();
  editor.setValue({{"a", "1"}, {"b", "2"}});
  // The height of a one-line row is measured instead of fixed, since it depends on font and style.
  const int line = table->rowHeight(0);
  EXPECT_GT(line, 0);
  EXPECT_EQ(table->rowHeight(1), line);
  editor.setValue({{"a", "1"}, {"b", "two\nlines\nhere"}});
  QCoreApplication::processEvents();  // the header sizes its rows when the event loop runs
  EXPECT_EQ(table->rowHeight(0), line);
  EXPECT_GT(table->rowHeight(1), line);
}

TEST(GuiTableEditor, TextsAreReadAsDictLiteralsOnly) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Two of the texts below would create this file if they were run as code. That it is still
  // absent at the end shows they were only parsed.
  const QString marker = folder.filePath("ran");
  // Unreadable text gives an empty table, not an error: a list, broken syntax, calls and brackets
  // nested 10000 deep all end that way. Inside a dict, None and containers keep their key and get
  // an empty value.
  const struct {
    const char* what;
    QString text;
    type::Table rows;
  } rows[] = {
      {"dict in key order", "{'b': 2, 'a': 1}", {{"a", "1"}, {"b", "2"}}},
      {"scalars as Qt writes them",
       "{'t': True, 'f': False, 'n': 5, 'x': 1.5, 's': \"q\"}",
       {{"f", "false"}, {"n", "5"}, {"s", "q"}, {"t", "true"}, {"x", "1.5"}}},
      {"None and containers empty",
       "{'none': None, 'list': [1], 'dict': {'a': 1}}",
       {{"dict", ""}, {"list", ""}, {"none", ""}}},
      {"empty text", "", {}},
      {"a list", "['a', 'b']", {}},
      {"syntax error", "{'a': 1", {}},
      {"code", QStringLiteral("__import__('os').system('touch %1')").arg(marker), {}},
      {"a call in a value", QStringLiteral("{'a': open('%1', 'w')}").arg(marker), {}},
      {"deep nesting", "{'a': " + QString(10000, '[') + QString(10000, ']') + "}", {}},
  };
  for (const auto& row : rows) {
    TableWidget editor;
    // The table starts with other rows and a third column, so a text that fails to parse must be
    // seen to clear both.
    editor.setValue({{"old", "row"}, {"three", "columns", "wide"}});
    QSignalSpy changes(&editor, &TableWidget::valueChanged);
    // The return value tells that the rows changed, while the spy sees no signal for this call.
    EXPECT_TRUE(WidgetBuilder::setValue("table", &editor, row.text, true)) << row.what;
    EXPECT_EQ(editor.value(), row.rows) << row.what;
    EXPECT_EQ(headings(editor.tableWidget()), QStringList({"Key", "Value"})) << row.what;
    EXPECT_EQ(changes.count(), 0) << row.what;
    // The same rows again are no change.
    EXPECT_FALSE(WidgetBuilder::setValue("table", &editor, row.text, false)) << row.what;
  }
  EXPECT_FALSE(QFile::exists(marker));
}

TEST(GuiTableEditor, ArgumentTextGivesBackTheSameRows) {
  // Keys and values hold what needs care in a Python literal: backslashes, both kinds of quotes,
  // line breaks, tabs, commas and characters beyond ASCII. The rows are in ascending key order
  // because a dict is read back in that order; a row added out of order would make the comparison
  // fail.
  const type::Table rows{
      {"back\\slash", "C:\\new\\table"}, {"comma, here", "a,b"},
      {"double \"quote\"", "it's"},      {"lines", "one\ntwo\r\tend"},
      {"quotes '\"'", "\"'\"'"},         {"\xc3\xa9t\xc3\xa9", "\xe2\x82\xac \xf0\x9f\x98\x80"},
  };
  auto argument =
      std::make_shared<plugin::Argument>("arg", "Test_arg", QVariantMap{{"type", "table"}});
  argument->configure();
  // The test owns the frame and deletes it at the end, while `own` is a plain pointer to the
  // argument's widget.
  std::unique_ptr<QFrame> frame(argument->container());
  auto* own = qobject_cast<TableWidget*>(argument->widget());
  ASSERT_TRUE(own);
  own->setValue(rows);
  const QString text = argument->stringValue();
  TableWidget other;
  EXPECT_TRUE(WidgetBuilder::setValue("table", &other, text, true));
  EXPECT_EQ(other.value(), rows) << text.toStdString();
}

TEST(GuiTableEditor, BulkFillsAnnounceOnceAndCellEditsEachTime) {
  TableWidget editor;
  editor.show();
  QSignalSpy changes(&editor, &TableWidget::valueChanged);
  // Three rows with six cells give one signal, and it carries the finished table.
  editor.setValue({{"a", "1"}, {"b", "2"}, {"c", "3"}});
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes.at(0).at(0).value<type::Table>().size(), 3);
  editor.setAsVariantMap({{"k", "v"}});
  EXPECT_EQ(changes.count(), 2);
  {
    // Blocked signals suppress the announcement, not the fill: the row "x" is in the table
    // afterwards.
    const QSignalBlocker blocker(&editor);
    editor.setValue({{"x", "y"}});
  }
  EXPECT_EQ(changes.count(), 2);

  // An edit in one cell announces the whole table, not just the cell.
  editor.tableWidget()->item(0, 1)->setText("edited");
  ASSERT_EQ(changes.count(), 3);
  EXPECT_EQ(changes.at(2).at(0).value<type::Table>(), type::Table({{"x", "edited"}}));

  auto* add = editor.findChild<QToolButton*>("addItemButton");
  auto* remove = editor.findChild<QToolButton*>("removeItemButton");
  ASSERT_TRUE(add && remove);
  // Cell (-1, -1) clears the current cell, so the two buttons are tried without a row to act on.
  editor.tableWidget()->setCurrentCell(-1, -1);
  release(remove);  // no current row: nothing removed, still announced
  EXPECT_EQ(changes.count(), 4);
  EXPECT_EQ(editor.tableWidget()->rowCount(), 1);
  release(add);  // no current row: a new first row, announced once a cell is written
  EXPECT_EQ(editor.value(), type::Table({{"", ""}, {"x", "edited"}}));
  EXPECT_EQ(changes.count(), 4);
  editor.tableWidget()->setCurrentCell(0, 0);
  release(add);
  EXPECT_EQ(editor.value(), type::Table({{"", ""}, {"", ""}, {"x", "edited"}}));
  editor.tableWidget()->setCurrentCell(2, 0);
  release(remove);
  EXPECT_EQ(editor.value(), type::Table({{"", ""}, {"", ""}}));
  // Five in all: two fills, one cell edit and two clicks on remove. The two added rows have
  // counted for nothing, as no cell was written in them.
  EXPECT_EQ(changes.count(), 5);

  editor.hideAddRemoveRows();
  EXPECT_TRUE(add->isHidden());
  EXPECT_TRUE(remove->isHidden());
}

TEST(GuiTableEditor, LinkedTablesFollowEachOther) {
  // Both editors belong to one argument, and its default must show in the second as well.
  kilntest::LinkedEditors tables({{"type", "table"}, {"default", QVariantMap{{"a", "1"}}}});
  auto* own = tables.own<TableWidget>();
  auto* other = tables.other<TableWidget>();
  ASSERT_TRUE(own && other);
  EXPECT_EQ(other->value(), type::Table({{"a", "1"}}));

  // The edit goes from the second editor to the first and to the argument's value. The quote and
  // the backslash show that the text survives the way between them.
  other->tableWidget()->item(0, 1)->setText("it's \\ here");
  EXPECT_EQ(own->value(), type::Table({{"a", "it's \\ here"}}));
  EXPECT_EQ(tables.argument->value(), QVariant(QVariantMap({{"a", "it's \\ here"}})));

  own->setValue({{"b", "2"}, {"c", "3"}});
  EXPECT_EQ(other->value(), type::Table({{"b", "2"}, {"c", "3"}}));
}

TEST(GuiTableEditor, TicksReachTheEntryOnceAfterTheLastSync) {
  TableWidget editor;
  editor.setDimensions(4, 2);
  QTableWidget* table = editor.tableWidget();
  // Builds a row as the sync reads it: tick box in column 0, label in column 1. The table takes
  // ownership of the cell widgets, so nothing here deletes them.
  const auto row = [table](int at, const char* label, bool ticked) {
    auto* box = new QCheckBox;
    box->setChecked(ticked);
    table->setCellWidget(at, 0, box);
    table->setCellWidget(at, 1, new QLabel(label));
  };
  row(0, "alpha", true);
  row(1, "beta", false);
  row(2, "alpha", false);  // a later equal label wins
  // This row has an item but no box or label, and is missing from the map that is written.
  table->setItem(3, 0, new QTableWidgetItem("plain row"));

  // Three separate entries, each with its own spy, show which of the sync calls ends in a write.
  std::shared_ptr<config::IConfig> entries[3];
  std::unique_ptr<QSignalSpy> writes[3];
  for (int index = 0; index < 3; ++index) {
    entries[index] = std::make_shared<config::impl::MemoryConfig>(
        kilntest::testDetail("TABLE_TICKS", QVariantMap()));
    writes[index] =
        std::make_unique<QSignalSpy>(entries[index].get(), &config::IConfig::valueChanged);
  }
  // No events run between the calls, so only a restarted timer can still be far from its end.
  for (int index = 0; index < 3; ++index) {
    if (index > 0) QThread::msleep(100);
    editor.sync(entries[index]);
  }
  EXPECT_TRUE(editor.syncTimer().isActive());
  EXPECT_TRUE(editor.syncTimer().isSingleShot());
  EXPECT_EQ(editor.syncTimer().interval(), 250);
  // Two pauses of 100 ms have passed since the first call. A timer still running from then would
  // have at most 50 of its 250 ms left, so more than 150 proves that the last call started it
  // anew.
  EXPECT_GT(editor.syncTimer().remainingTime(), 150);
  EXPECT_EQ(writes[2]->count(), 0);

  ASSERT_TRUE(QTest::qWaitFor([&] { return writes[2]->count() > 0; }, 10000));
  // A short further wait gives a surplus second write the chance to show up before the counts are
  // checked.
  QTest::qWait(20);
  EXPECT_EQ(writes[0]->count(), 0);
  EXPECT_EQ(writes[1]->count(), 0);
  ASSERT_EQ(writes[2]->count(), 1);
  // "alpha" is ticked in row 0 and unticked in row 2; rows are read from the top, so the later
  // false replaces the true.
  EXPECT_EQ(entries[2]->value(), QVariant(QVariantMap({{"alpha", false}, {"beta", false}})));
}

TEST(GuiTableEditor, ItemSetterWritesFixedFontRows) {
  ui::widget::TableItemSetter setter;
  EXPECT_EQ(assertionText([&] { setter.setItem(0, "k", "v", false); }),
            "Attempting to set an invalid table widget");
  QTableWidget table(0, 2);
  setter.setTableWidget(&table);
  // Writing to row 5 of an empty table makes it grow to six rows. An empty value creates no item
  // in column 1, so that cell stays null.
  setter.setItem(5, "key", "", false);
  EXPECT_EQ(table.rowCount(), 6);
  ASSERT_NE(table.item(5, 0), nullptr);
  EXPECT_EQ(table.item(5, 0)->text(), "key");
  EXPECT_EQ(table.item(5, 1), nullptr);
  const QFont fixed = config::InternalConfigManager::fixedFont();
  EXPECT_EQ(table.item(5, 0)->font(), fixed);

  // Row 1 exists already, so the row count stays at 6. The last parameter marks a heading, whose
  // key is set two points larger than the fixed font.
  setter.setItem(1, "Section", "value", true);
  EXPECT_EQ(table.rowCount(), 6);
  EXPECT_EQ(table.item(1, 1)->text(), "value");
  EXPECT_EQ(table.item(1, 1)->font().family(), fixed.family());
  EXPECT_DOUBLE_EQ(table.item(1, 0)->font().pointSizeF(), fixed.pointSizeF() + 2);
}

TEST(GuiTableEditor, FactoriesCheckTheirEditors) {
  TableWidget table;
  QWidget plain;
  // A plain base widget is of no editor type, so the factories' checks must turn it down. `plain`
  // is its parent and deletes it.
  auto* foreign = new ui::widget::Widget(&plain);
  EXPECT_EQ(assertionText([&] { ui::widget::syncTables(nullptr, &table); }),
            "Invalid source table passed to syncTables");
  EXPECT_EQ(assertionText([&] { ui::widget::syncTables(&table, nullptr); }),
            "Invalid destination table passed to syncTables");
  // "path" and "filename" are served by the same factory, so both expect its name in the message.
  for (const char* type : {"table", "list", "path", "filename"}) {
    const QString name = QString::fromLatin1(type);
    const QString factory = name == "table"  ? "TableWidgetFactory"
                            : name == "list" ? "ListWidgetFactory"
                                             : "PathWidgetFactory";
    EXPECT_EQ(assertionText([&] { WidgetBuilder::widgetValue(foreign, name); }),
              "Invalid widget passed to " + factory)
        << type;
    EXPECT_EQ(assertionText([&] { WidgetBuilder::setValue(name, foreign, "x", true); }),
              "Trying to set an invalid widget")
        << type;
    // The argument is null as well; the message shows that it is the widget that gets reported.
    EXPECT_EQ(assertionText([&] { WidgetBuilder::connect(name, nullptr, foreign); }),
              "Trying to connect an invalid widget")
        << type;
    EXPECT_EQ(assertionText([&] { WidgetBuilder::linkWidgets(name, foreign, foreign, nullptr); }),
              "Trying to link to invalid widget")
        << type;
  }
  EXPECT_EQ(assertionText([&] { WidgetBuilder::configureWidget("path", foreign, "items", {}); }),
            "Trying to configure an invalid widget");
}

}  // namespace table_editor_test
