// The tree levels dialog and its code editor, in the sanitized build: the dialog edits items
// that its editor writes into, and its teardown must not let the one touch the other.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QListWidget>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

#include "../../../../L2/model/ListRows.h"
#include "FakePrompter.h"
#include "TreeModelStore.h"
#include "config/Constants.h"
#include "model/LevelOrderFunctions.h"
#include "ui/dialog/ConfigureCustomTreeLevelsDialog.h"
#include "ui/widget/CodeEditor.h"
#include "util/Username.h"

namespace tree_levels_dialog_test {

using ui::dialog::ConfigureCustomTreeLevelsDialog;
using ui::widget::CodeEditor;
namespace constants = config::constants;

// Pairs the given code with the default order, so these functions differ in their key code alone.
model::LevelFunctions python(const QString& code) {
  return {model::GetLevelKeyFunction(code), model::defaultLevelOrderFunction()};
}

// A built-in column (no code) and two of the user's functions.
model::LevelFunctionTable table() {
  // The order matters to the tests: "Status" has the no-op code and gets no row in the dialog's
  // list, so row 0 is "by user" and row 1 is "by id".
  return {
      {"Status", {model::GetLevelKeyFunction(model::noOp()), model::defaultLevelOrderFunction()}},
      {"by user", python("level_name = job.user()")},
      {"by id", python("level_name = job.id() % 2")}};
}

class TreeLevelsDialog : public testing::Test {
 protected:
  void SetUp() override {
    // The store's contents and log are static and survive a test, so they are cleared before each
    // one.
    kilntest::TreeModelStore::clear();
    config::IPreferenceStore::install([] { return std::make_shared<kilntest::TreeModelStore>(); });
  }
  void TearDown() override { config::IPreferenceStore::install({}); }

  // The dialog's parts are found by object name, which makes those names something the tests rely
  // on. A renamed widget gives null here, and the test then breaks where the pointer is used.
  static QListWidget* list(QDialog& dialog, const char* name) {
    return dialog.findChild<QListWidget*>(name);
  }
  static QToolButton* button(QDialog& dialog, const char* name) {
    return dialog.findChild<QToolButton*>(name);
  }
  static CodeEditor* editor(QDialog& dialog) {
    return dialog.findChild<CodeEditor*>("levelFunctionCodeEditor");
  }
  static QStringList texts(QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
    return texts;
  }

  // Built before scoped and destroyed after it, as the scoped prompter refers to it.
  FakePrompter prompter;
  ui::dialog::ScopedPrompter scoped{prompter};
};

TEST_F(TreeLevelsDialog, FormListsPresetsAndOnlyFunctionsWithCode) {
  ConfigureCustomTreeLevelsDialog dialog({"daily", "mine"}, table(), constants::modelListJob);
  EXPECT_EQ(dialog.windowTitle(), "Configure Tree Levels");
  EXPECT_EQ(dialog.size(), QSize(744, 501));
  auto* tabs = dialog.findChild<QTabWidget*>("mainTabWidget");
  ASSERT_TRUE(tabs);
  EXPECT_EQ(tabs->tabText(0), "Presets");
  EXPECT_EQ(tabs->tabText(1), "Level functions");
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(texts(list(dialog, "presetList")), QStringList({"daily", "mine"}));
  EXPECT_EQ(texts(list(dialog, "levelFunctionList")), QStringList({"by user", "by id"}));
  // Each row keeps its function's code as item data under Qt::UserRole, beside the name it shows.
  EXPECT_EQ(list(dialog, "levelFunctionList")->item(1)->data(Qt::UserRole).toString(),
            "level_name = job.id() % 2");
  // The remove buttons need a selected row, and nothing is selected at first; adding is possible
  // from the start.
  EXPECT_FALSE(button(dialog, "removePresetButton")->isEnabled());
  EXPECT_FALSE(button(dialog, "removeLevelFunctionButton")->isEnabled());
  EXPECT_TRUE(button(dialog, "addLevelFunctionButton")->isEnabled());
  // Nothing happened yet; the functions come back as given, the built-in one left out.
  EXPECT_FALSE(dialog.changesMadeToPresets());
  EXPECT_FALSE(dialog.changesMadeToFunctions());
  // The names come back in alphabetical order here, not in the order of the rows.
  EXPECT_EQ(dialog.functions().keys(), QStringList({"by id", "by user"}));
  EXPECT_EQ(dialog.functions().value("by user").key.python(), "level_name = job.user()");

  list(dialog, "presetList")->setCurrentRow(0);
  EXPECT_TRUE(button(dialog, "removePresetButton")->isEnabled());
}

TEST_F(TreeLevelsDialog, NewFunctionsTakeTheFirstFreeNumberAndTheKindsExample) {
  // The plain name and number 1 are taken, so three presses give 2, 3 and 4. A press must see the
  // names added by the one before, or the numbers would repeat.
  model::LevelFunctionTable given{{"New level function", python("level_name = 1")},
                                  {"New level function 1", python("level_name = 2")}};
  ConfigureCustomTreeLevelsDialog dialog({}, given, constants::modelListJob);
  // The signal is emitted directly, since released is the one the dialog acts on; no mouse or
  // visible window is needed.
  for (int i = 0; i < 3; ++i) button(dialog, "addLevelFunctionButton")->released();
  QListWidget* functions = list(dialog, "levelFunctionList");
  EXPECT_EQ(texts(functions),
            QStringList({"New level function", "New level function 1", "New level function 2",
                         "New level function 3", "New level function 4"}));
  // The newest row becomes the current one and its code is loaded into the editor, ready for
  // typing.
  EXPECT_EQ(functions->currentRow(), 4);
  EXPECT_EQ(editor(dialog)->toPlainText(), ConfigureCustomTreeLevelsDialog::jobExample());
  // The example is stored with the function straight away and not just displayed, so an untouched
  // new function already has code.
  EXPECT_EQ(dialog.functions().value("New level function 3").key.python(),
            ConfigureCustomTreeLevelsDialog::jobExample());

  // The same button on the workers' list starts with a different example, as the kind is fixed
  // when the dialog is built.
  ConfigureCustomTreeLevelsDialog workers({}, {}, constants::modelListWorker);
  button(workers, "addLevelFunctionButton")->released();
  EXPECT_EQ(workers.functions().value("New level function").key.python(),
            ConfigureCustomTreeLevelsDialog::workerExample());
}

TEST_F(TreeLevelsDialog, AnotherKindsNewFunctionHasNoCodeUntilTyped) {
  // A kind that is neither jobs nor workers has no example. The new function gets a row, but
  // functions() leaves out entries without code, so a caller never receives it until something is
  // typed.
  ConfigureCustomTreeLevelsDialog dialog({}, {}, QStringLiteral("render"));
  button(dialog, "addLevelFunctionButton")->released();
  EXPECT_EQ(texts(list(dialog, "levelFunctionList")), QStringList{"New level function"});
  EXPECT_TRUE(dialog.functions().isEmpty());
  // The new row is current, so the text goes to it without a selection being made first.
  editor(dialog)->setPlainText("level_name = 'x'");
  EXPECT_EQ(dialog.functions().value("New level function").key.python(), "level_name = 'x'");
}

// Each action against the two flags it may set.
TEST_F(TreeLevelsDialog, FlagsPerAction) {
  // The two flags are expected after a single action on a new dialog.
  struct Case {
    const char* action;
    std::function<void(ConfigureCustomTreeLevelsDialog&)> run;
    bool presets;
    bool functions;
  };
  // The flags follow the action and not a comparison of old and new contents. Choosing a function
  // already sets the functions flag although nothing was typed. Editing with no function chosen
  // sets neither, as no row is there to take the code. Adding a function sets both.
  const QList<Case> cases{
      {"double-click a function",
       [](auto& d) {
         QListWidget* functions = list(d, "levelFunctionList");
         emit functions->itemDoubleClicked(functions->item(0));
       },
       true, false},
      {"choose a function", [](auto& d) { list(d, "levelFunctionList")->setCurrentRow(1); }, false,
       true},
      {"edit the code", [](auto& d) { editor(d)->setPlainText("level_name = 3"); }, false, false},
      {"add a function", [](auto& d) { button(d, "addLevelFunctionButton")->released(); }, true,
       true},
      {"remove a preset",
       [this](auto& d) {
         // The answer has to be queued before the button is released, because the question is
         // asked and answered within that call.
         prompter.answers = {QMessageBox::Yes};
         // Removal works on the selected rows, so the row is selected and not merely known by its
         // number.
         list(d, "presetList")->item(0)->setSelected(true);
         button(d, "removePresetButton")->released();
       },
       true, false},
      {"remove a function",
       [this](auto& d) {
         prompter.answers = {QMessageBox::Yes};
         list(d, "levelFunctionList")->item(0)->setSelected(true);
         button(d, "removeLevelFunctionButton")->released();
       },
       false, true},
  };
  for (const Case& test : cases) {
    // A new dialog for each case: the flags begin as false and one action cannot inherit them from
    // another.
    ConfigureCustomTreeLevelsDialog dialog({"daily"}, table(), constants::modelListJob);
    test.run(dialog);
    EXPECT_EQ(dialog.changesMadeToPresets(), test.presets) << test.action;
    EXPECT_EQ(dialog.changesMadeToFunctions(), test.functions) << test.action;
  }
}

TEST_F(TreeLevelsDialog, EditedCodeGoesToTheCurrentFunction) {
  ConfigureCustomTreeLevelsDialog dialog({}, table(), constants::modelListJob);
  // Making a row current loads its code and also makes it the target of later edits. The order
  // counts: text set before a row is chosen would reach no function.
  list(dialog, "levelFunctionList")->setCurrentRow(1);
  EXPECT_EQ(editor(dialog)->toPlainText(), "level_name = job.id() % 2");
  editor(dialog)->setPlainText("level_name = job.name()");
  EXPECT_TRUE(dialog.changesMadeToFunctions());
  EXPECT_EQ(dialog.functions().value("by id").key.python(), "level_name = job.name()");
  // The other function keeps its code, so an edit does not spill over to a neighbouring row.
  EXPECT_EQ(dialog.functions().value("by user").key.python(), "level_name = job.user()");
}

TEST_F(TreeLevelsDialog, RenamedAlikeTheLowerRowWinsAndAnEmptyNameIsLeftOut) {
  model::LevelFunctionTable given = table();
  given.append({"third", python("level_name = 'c'")});
  ConfigureCustomTreeLevelsDialog dialog({}, given, constants::modelListJob);
  QListWidget* functions = list(dialog, "levelFunctionList");
  // The rows are "by user", "by id" and "third". The first two end up with one name, and the rows
  // are read from top to bottom, so the code of "by id" replaces that of "by user". The third has
  // no name left and is dropped.
  functions->item(0)->setText("same");
  functions->item(1)->setText("same");
  functions->item(2)->setText(QString());
  const auto result = dialog.functions();
  EXPECT_EQ(result.keys(), QStringList{"same"});
  EXPECT_EQ(result.value("same").key.python(), "level_name = job.id() % 2");
}

TEST_F(TreeLevelsDialog, PresetRemovalAsksAndNoChangesNothing) {
  // The store is filled separately from the names passed to the dialog, so that a removal can be
  // followed in both places.
  kilntest::TreeModelStore::presetRows = {{util::username(), {"daily", "job", {"Status"}}},
                                          {util::username(), {"mine", "job", {"User"}}},
                                          {util::username(), {"late", "job", {"User"}}}};
  ConfigureCustomTreeLevelsDialog dialog({"daily", "mine", "late"}, {}, constants::modelListJob);
  QListWidget* presets = list(dialog, "presetList");
  // Two rows with a gap between them, to show that removing one does not shift the dialog onto the
  // wrong row for the other.
  presets->item(0)->setSelected(true);
  presets->item(2)->setSelected(true);

  prompter.answers = {QMessageBox::No};
  button(dialog, "removePresetButton")->released();
  // The question lists the selected names in row order, each on its own line after a tab, and uses
  // the plural for more than one.
  EXPECT_EQ(prompter.asked,
            QStringList{"question|Remove selected presets?|Are you sure you want to remove the "
                        "following presets?\n\tdaily\n\tlate"});
  EXPECT_EQ(texts(presets), QStringList({"daily", "mine", "late"}));
  // After No the store has not been called at all, and the rows stay as they were.
  EXPECT_TRUE(kilntest::TreeModelStore::log.isEmpty());
  EXPECT_FALSE(dialog.changesMadeToPresets());

  prompter.answers = {QMessageBox::Yes};
  button(dialog, "removePresetButton")->released();
  EXPECT_EQ(texts(presets), QStringList{"mine"});
  // The store gets one removal per preset, with the kind it belongs to, and at once: the dialog
  // does not wait to be closed.
  EXPECT_EQ(kilntest::TreeModelStore::log, QStringList({"remove job daily", "remove job late"}));
  EXPECT_EQ(kilntest::TreeModelStore::presetRows.size(), 1);
  EXPECT_TRUE(dialog.changesMadeToPresets());
  EXPECT_FALSE(dialog.changesMadeToFunctions());

  // One name: no suffix.
  presets->item(0)->setSelected(true);
  // Cleared because the record grows with each question; the two earlier ones would otherwise be
  // compared as well.
  prompter.asked.clear();
  button(dialog, "removePresetButton")->released();
  EXPECT_EQ(prompter.asked,
            QStringList{"question|Remove selected preset?|Are you sure you want to remove the "
                        "following preset?\n\tmine"});
}

TEST_F(TreeLevelsDialog, RemovingAFunctionClearsTheEditorAndSelectsTheLastRow) {
  ConfigureCustomTreeLevelsDialog dialog({}, table(), constants::modelListJob);
  // Gives a third row, so that after a removal the last row and the one that moves up into the gap
  // are different rows.
  button(dialog, "addLevelFunctionButton")->released();
  QListWidget* functions = list(dialog, "levelFunctionList");
  functions->setCurrentRow(0);
  // Choosing the current row also selects it, and the removal depends on that selection.
  ASSERT_EQ(functions->selectedItems().size(), 1);

  prompter.answers = {QMessageBox::No};
  button(dialog, "removeLevelFunctionButton")->released();
  EXPECT_EQ(prompter.asked, QStringList{"question|Remove selected level function?|Are you sure "
                                        "you want to remove the following level function?\n\tby "
                                        "user"});
  EXPECT_EQ(functions->count(), 3);

  prompter.answers = {QMessageBox::Yes};
  button(dialog, "removeLevelFunctionButton")->released();
  EXPECT_EQ(texts(functions), QStringList({"by id", "New level function"}));
  // Of the two rows left, the lower one becomes current, not the one that moved up to row 0.
  EXPECT_EQ(functions->currentRow(), 1);
  ASSERT_EQ(functions->selectedItems().size(), 1);
  EXPECT_EQ(functions->selectedItems().first()->text(), "New level function");
  // The last row became current, and choosing a function loads its code.
  EXPECT_EQ(editor(dialog)->toPlainText(), ConfigureCustomTreeLevelsDialog::jobExample());
  EXPECT_FALSE(dialog.functions().contains("by user"));

  // The last one: the editor stays empty.
  for (int i = 0; i < 2; ++i) {
    // Row 0 is chosen anew each time, as the rows move up after a removal.
    functions->setCurrentRow(0);
    // One answer is queued per question, so each round needs its own Yes.
    prompter.answers = {QMessageBox::Yes};
    button(dialog, "removeLevelFunctionButton")->released();
  }
  EXPECT_EQ(functions->count(), 0);
  // With no row left to load, nothing fills the editor again after it was cleared.
  EXPECT_TRUE(editor(dialog)->toPlainText().isEmpty());
}

// The editor goes after the list it writes into: with the code of a function on screen, the
// end of the dialog must not reach the list's items.
TEST_F(TreeLevelsDialog, TeardownWithAFunctionOnScreen) {
  // Runs once hidden and once shown, since a visible dialog also goes through hiding when it is
  // destroyed.
  for (const bool shown : {false, true}) {
    // Held by pointer so that the teardown happens at a chosen place, the reset() below, and not
    // at the end of a scope.
    auto dialog = std::make_unique<ConfigureCustomTreeLevelsDialog>(QStringList{"daily"}, table(),
                                                                    constants::modelListJob);
    if (shown) dialog->show();
    list(*dialog, "levelFunctionList")->setCurrentRow(1);
    // The edit proves that the editor is tied to a live row just before the teardown. Without it,
    // the destruction would not exercise the connection between the two.
    editor(*dialog)->setPlainText("level_name = 'edited'");
    EXPECT_EQ(dialog->functions().value("by id").key.python(), "level_name = 'edited'");
    dialog.reset();
  }
}

// The examples a new function starts with, run on records.
TEST_F(TreeLevelsDialog, ExamplesGroupJobsAndWorkers) {
  // Wraps a record in an item whose columns are left empty, so the examples have to work from the
  // record itself and not from displayed values.
  const auto itemOf = [](const type::KilnItemData& data) {
    auto item = std::make_shared<type::KilnItem>(QList<QVariant>(12), nullptr);
    item->setElement(data.element);
    return item;
  };
  const auto doneDaysAgo = [&](int id, const char* status, int days) {
    type::KilnItemData row = listrows::job(id, "amy", status);
    // The row holds the record by its base type. The cast is valid because listrows::job makes a
    // job; the time is set relative to now, so the expected groups do not change with the
    // calendar.
    static_cast<type::KilnJob&>(*row.element).timeComplete =
        QDateTime::currentDateTime().addDays(-days);
    return itemOf(row);
  };
  const model::GetLevelKeyFunction jobs(ConfigureCustomTreeLevelsDialog::jobExample());
  // Finished 2 days ago falls within the week and 10 days ago does not, so the second is plainly
  // "Done". A killed job counts as done just like a complete one, while a running job has no
  // finishing time set here and is "Not done".
  EXPECT_EQ(jobs.run(doneDaysAgo(1, "complete", 2)), QVariant("Done in the past week"));
  EXPECT_EQ(jobs.run(doneDaysAgo(2, "killed", 10)), QVariant("Done"));
  EXPECT_EQ(jobs.run(itemOf(listrows::job(3, "amy", "running"))), QVariant("Not done"));

  const model::GetLevelKeyFunction workers(ConfigureCustomTreeLevelsDialog::workerExample());
  // The worker example groups by activity: a running worker is "doing" and an idle one is "done".
  EXPECT_EQ(workers.run(itemOf(listrows::worker("n1", "running"))), QVariant("doing"));
  EXPECT_EQ(workers.run(itemOf(listrows::worker("n2", "idle"))), QVariant("done"));
}

// ---- the code editor

class CodeEditorFormats : public testing::Test {};

TEST_F(CodeEditorFormats, LinesNumberFromTheDesignsFirstLine) {
  CodeEditor editor;
  editor.setPlainText("a\nb\nc");
  EXPECT_EQ(editor.lineNumber(0), 0);
  // This is a copy, so the changes below have no effect on the editor until setDesign() hands them
  // back.
  ui::widget::CodeEditorDesign design = editor.design();
  design.firstLineAsOne = true;
  design.lineColumnBackground = Qt::darkBlue;
  editor.setDesign(design);
  // The argument is a line index from 0, and the design decides what is shown for it: index 0
  // becomes 1 and index 2 becomes 3.
  EXPECT_EQ(editor.lineNumber(0), 1);
  EXPECT_EQ(editor.lineNumber(2), 3);
  EXPECT_EQ(editor.design().lineColumnBackground, QColor(Qt::darkBlue));
  EXPECT_GT(editor.lineColumnWidth(), 0);
}

// The colour each token gets from the Python rules; the later rule wins where they overlap.
TEST_F(CodeEditorFormats, PythonTokensTakeTheirRulesColour) {
  CodeEditor editor;
  editor.setHighlightRules(ui::widget::SyntaxHighlighter::pythonRules());
  // The line holds the difficult cases: an escaped quote inside a string, the name level_name next
  // to real keywords, and a comment that contains both a keyword and a quoted word.
  const QString line =
      "if job.status() in ['done', \"x\\\"y\"]: level_name = len(x) + 12  # else 'no'";
  editor.setPlainText(line);
  // A syntax highlighter stores its colours in the block's layout and leaves the document's own
  // character formats alone, so they have to be read from there.
  const QList<QTextLayout::FormatRange> formats =
      editor.document()->firstBlock().layout()->formats();
  // Looks up the first place where the token occurs and returns the colour of the range covering
  // its first character. So a token in the table must not appear earlier inside another word.
  // Without a covering range the colour is invalid, which stands for plain text.
  const auto colourAt = [&](const QString& token) {
    const int at = int(line.indexOf(token));
    for (const auto& range : formats) {
      if (range.start <= at && at < range.start + range.length)
        return range.format.foreground().color();
    }
    return QColor();
  };
  const auto& rules = ui::widget::SyntaxHighlighter::pythonRules();
  // The colours are taken by position, so this depends on the order keyword, builtin, number,
  // text, comment. The order carries meaning too: comment is last and therefore overrides the
  // rest.
  const QColor keyword = rules[0].colour, builtin = rules[1].colour, number = rules[2].colour,
               text = rules[3].colour, comment = rules[4].colour;
  struct Token {
    QString token;
    QColor colour;
  };
  // The word else in "else 'no'" matches the keyword rule and 'no' the text rule, yet the comment
  // colour is expected, since that rule covers everything after the hash. The names level_name and
  // status match no rule and stay without a colour.
  const QList<Token> table{{"if", keyword},          {"in", keyword},      {"'done'", text},
                           {"\"x\\\"y\"", text},     {"len", builtin},     {"12", number},
                           {"level_name", QColor()}, {"status", QColor()}, {"# else", comment},
                           {"else 'no'", comment}};
  for (const Token& entry : table) {
    EXPECT_EQ(colourAt(entry.token), entry.colour) << entry.token.toStdString();
  }
  // "in" inside another word stays plain.
  editor.setPlainText("print(index)");
  const auto plain = editor.document()->firstBlock().layout()->formats();
  // Position 6 is the i of index, after the six characters of "print(". A keyword rule that
  // ignored word boundaries would begin a range there.
  for (const auto& range : plain) EXPECT_NE(range.start, 6) << "index coloured as a keyword";
}

}  // namespace tree_levels_dialog_test
