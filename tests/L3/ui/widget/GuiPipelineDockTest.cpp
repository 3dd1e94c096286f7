// The pipeline dock against a store that records every call: its form, the table filled from the
// store, the editors by type, what each edit writes, the name prompts and refused writes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <limits>
#include <memory>

#include "FakePrompter.h"
#include "NoPreferenceStore.h"
#include "QtPrinters.h"
#include "XvfbScreen.h"
#include "config/Constants.h"
#include "preference/Preference.h"
#include "type/ValueTypes.h"
#include "ui/widget/BoolWidget.h"
#include "ui/widget/EditTextWidget.h"
#include "ui/widget/FloatWidget.h"
#include "ui/widget/IntWidget.h"
#include "ui/widget/ListWidget.h"
#include "ui/widget/PipelineDock.h"
#include "ui/widget/TableWidget.h"
#include "ui/widget/TextWidget.h"

namespace {

namespace c = config::constants;
using preference::Preference;
using ui::widget::PipelineDock;

// These strings are entries as FakePrompter lists them in asked: the kind of prompt, then its
// title and text, joined by bars. The tests compare whole entries, so a changed wording in the
// dock must be changed here too.
const QString refusedVariables =
    "warning|Not stored|The central preferences refused to store the pipeline variables.";
const QString refusedDevelopers =
    "warning|Not stored|The central preferences refused to store the pipeline developers.";
const QString illegalName =
    "warning|Illegal variable name|An illegal variable name was entered, most likely a variable "
    "already exists with that name.";
// The name prompt is recorded as title and label alone; the answer given to it is not part of the
// entry.
const QString askedName = "getText|Variable name|Name";

// Builds a preference the way the dock is expected to write one: studio level, the all-users name,
// version 0, not mandated, pipeline 1. The store uses it for what it holds as well as for the
// copies it hands out.
std::shared_ptr<Preference> variable(const QString& key, const QString& type,
                                     const QVariant& value) {
  return std::make_shared<Preference>(key, type, c::preferencesStudioLevelName, value,
                                      c::preferencesAllUserString, 0, false, 1);
}

// Keeps variables and developers as a store would and records every call, one line each.
class RecordingStore : public kilntest::NoPreferenceStore {
 public:
  // Tests set this list directly, which leaves no line in calls. It keeps the order it was given,
  // blanks included, so sorting and cleaning must come from the dock.
  QStringList developers;
  // The map iterates in key order whatever the order of define(), so expected calls and names can
  // be taken from its keys.
  QMap<QString, std::shared_ptr<Preference>> variables;
  // Keys of preferences that are not pipeline variables.
  QStringList others;
  // Every write is refused.
  bool refuse = false;
  // Writes add their line before a refusal is decided, so a refused attempt shows up here too. The
  // reading methods add nothing, which is why an empty list means that nothing was written.
  QStringList calls;
  // The very objects passed to setValueForUserPreference(), in call order and also when refused,
  // so that a test can check the type of a value and not just its text.
  QList<std::shared_ptr<Preference>> written;

  // Puts a variable in place without recording a call. An existing variable with the same key is
  // replaced, type and value together.
  void define(const QString& key, const QString& type, const QVariant& value) {
    variables.insert(key, variable(key, type, value));
  }

  // Answers for both kinds of key, so a name can be taken even though no pipeline variable carries
  // it.
  bool preferenceExists(const QString& key) override {
    return variables.contains(key) || others.contains(key);
  }
  QStringList pipelineDevelopers() override { return developers; }
  bool setPipelineDevelopers(const QStringList& users) override {
    calls << "developers|" + users.join(',');
    if (refuse) return false;
    developers = users;
    return true;
  }
  // Hands out fresh objects instead of the held ones. A dock that changed a value in its copy
  // without a write call would leave the store as it was, and the tests would notice.
  PreferenceMap pipelineVariables() override {
    PreferenceMap copies;
    for (const auto& held : std::as_const(variables))
      copies.insert(held->key(), variable(held->key(), held->type(), held->value()));
    return copies;
  }
  // A new variable starts as an empty text. A taken name gives nullptr, the same answer as a
  // refusal, and its "add|" line is recorded in both cases.
  std::shared_ptr<Preference> addPipelineVariable(const QString& key) override {
    calls << "add|" + key;
    if (refuse || preferenceExists(key)) return nullptr;
    define(key, c::stringTypeText, QString(""));
    return variables.value(key);
  }
  // The line carries key, level, user name, version, mandated flag and pipeline, in that order;
  // the flag is printed as 0 or 1. The value is left out and can be found in written.
  bool setValueForUserPreference(const std::shared_ptr<Preference>& preference) override {
    calls << QStringLiteral("value|%1|%2|%3|%4|%5|%6")
                 .arg(preference->key(), preference->level(), preference->username())
                 .arg(preference->version())
                 .arg(preference->mandated())
                 .arg(preference->pipeline());
    written << preference;
    if (refuse) return false;
    // Just the value is taken over: the held type stays as it is, and an unknown key creates
    // nothing.
    if (variables.contains(preference->key()))
      variables[preference->key()]->setValue(preference->value());
    return true;
  }
  // Changes the type and keeps the value in its old form. The text "12" turned into an integer
  // variable is still a string here, so the conversion to a number is left to the dock.
  bool setTypeForPreference(const std::shared_ptr<Preference>& preference) override {
    calls << "type|" + preference->key() + '|' + preference->type();
    if (refuse) return false;
    const auto held = variables.value(preference->key());
    if (held) define(held->key(), preference->type(), held->value());
    return true;
  }
  // Moves the entry with its type and value. No check is made for a taken new name, which would be
  // overwritten, so the dock has to find that out before it calls.
  bool renamePreference(const QString& oldKey, const QString& newKey) override {
    calls << "rename|" + oldKey + '|' + newKey;
    if (refuse) return false;
    const auto held = variables.take(oldKey);
    if (held) define(newKey, held->type(), held->value());
    return true;
  }
  bool removePreference(const QString& key) override {
    calls << "remove|" + key;
    if (refuse) return false;
    variables.remove(key);
    return true;
  }
};

// The same value, of the same type.
::testing::AssertionResult sameValue(const QVariant& shown, const QVariant& expected) {
  // The types are compared first because QVariant converts between numeric types when comparing:
  // an int 4 equals a double 4.0 and would pass for the wrong type.
  if (shown.metaType() == expected.metaType() && shown == expected)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << shown.typeName() << " " << shown.toString().toStdString() << " instead of "
         << expected.typeName() << " " << expected.toString().toStdString();
}

// Joins the dock to the recording store and the fake prompter. A test fills the store, calls
// init(), works the widgets as a user would and then compares calls, asked and what is shown.
class GuiPipelineDock : public testing::Test {
 protected:
  // The members, the dock among them, are built before this body runs, so the store is installed
  // when the dock already exists. That suffices because the tests expect nothing to be read before
  // init() or a sync. The lambda shares ownership of the store.
  GuiPipelineDock() {
    config::IPreferenceStore::install([store = store] { return store; });
  }
  // An empty factory replaces the one that captured this store, so the next test cannot reach it.
  // This happens before the dock member is destroyed.
  ~GuiPipelineDock() override { config::IPreferenceStore::install({}); }

  QTableWidget* table() const { return dock->findChild<QTableWidget*>("variablesTable"); }
  QListWidget* developerList() const { return dock->findChild<QListWidget*>("developersList"); }
  QToolButton* button(const char* name) const {
    return dock->findChild<QToolButton*>(QLatin1String(name));
  }
  // The value editor sits in column 2. The cast gives nullptr when the cell is empty or holds
  // another editor, so a non-null result also tells that the row has the right kind of editor.
  template <typename Editor>
  Editor* editor(int row) const {
    return qobject_cast<Editor*>(table()->cellWidget(row, 2));
  }
  // The cell widget of column 1 is a container and the combo box is its first child. A missing or
  // childless container gives nullptr, which tests assert on before using the box.
  QComboBox* typeBox(int row) const {
    QWidget* cell = table()->cellWidget(row, 1);
    return cell && !cell->children().isEmpty() ? qobject_cast<QComboBox*>(cell->children().first())
                                               : nullptr;
  }
  // Reads the visible name cells from top to bottom. Tests compare this with rowNames(), the
  // dock's own record, to see that both agree after a change.
  QStringList names() const {
    QStringList shown;
    for (int row = 0; row < table()->rowCount(); ++row) shown << table()->item(row, 0)->text();
    return shown;
  }
  QStringList developers() const {
    QStringList shown;
    for (int row = 0; row < developerList()->count(); ++row)
      shown << developerList()->item(row)->text();
    return shown;
  }
  // Gives nullptr unless exactly one row has the name, so duplicates count as not found. Items are
  // looked up anew for each step, since edits can remove or reorder rows.
  QListWidgetItem* developer(const QString& name) const {
    const QList<QListWidgetItem*> found = developerList()->findItems(name, Qt::MatchExactly);
    return found.size() == 1 ? found.first() : nullptr;
  }
  // Developer edits are handled once the list has announced them.
  static void settle() { QCoreApplication::processEvents(); }

  // Declaration order matters: the prompter must exist before ScopedPrompter takes it, and both
  // must outlive the dock. Members are destroyed in reverse, so the dock goes first.
  std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>();
  FakePrompter prompter;
  ui::dialog::ScopedPrompter scopedPrompter{prompter};
  std::unique_ptr<PipelineDock> dock = std::make_unique<PipelineDock>();
};

// ---- form

TEST_F(GuiPipelineDock, FormCarriesItsNamesAndTextsAndReadsNothing) {
  // Both kinds of data are in the store while init() is not called. The empty list and table at
  // the end show that the form alone loads nothing.
  store->developers = {"ann"};
  store->define("a", c::stringTypeText, "x");
  EXPECT_EQ(dock->objectName(), "PipelineDock");
  EXPECT_EQ(dock->size(), QSize(782, 464));
  EXPECT_EQ(dock->windowTitle(), "Pipeline");
  EXPECT_EQ(dock->widget()->objectName(), "dockWidgetContents");
  const std::pair<const char*, const char*> texts[] = {
      {"developersLabel", "Developers (usernames)"},
      {"variablesLabel", "System wide variables"},
  };
  for (const auto& [name, text] : texts)
    EXPECT_EQ(dock->findChild<QLabel*>(QLatin1String(name))->text(), text) << name;
  // The buttons are found by object name, so these names are part of what the form promises; the
  // other tests click them by the same names.
  for (const char* name : {"addDeveloperButton", "addVariableButton"})
    EXPECT_EQ(button(name)->text(), "+") << name;
  for (const char* name : {"removeDeveloperButton", "removeVariableButton"})
    EXPECT_EQ(button(name)->text(), "-") << name;
  for (const char* name : {"developersFrame", "variablesFrame"}) {
    auto* frame = dock->findChild<QFrame*>(QLatin1String(name));
    ASSERT_NE(frame, nullptr) << name;
    EXPECT_EQ(frame->frameShape(), QFrame::StyledPanel) << name;
    EXPECT_EQ(frame->frameShadow(), QFrame::Raised) << name;
  }
  EXPECT_EQ(dock->findChild<QFrame*>("developersFrame")->maximumWidth(), 200);
  EXPECT_EQ(developerList()->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_TRUE(developerList()->isSortingEnabled());
  EXPECT_EQ(table()->columnCount(), 3);
  EXPECT_FALSE(table()->horizontalHeader()->stretchLastSection());
  EXPECT_TRUE(table()->verticalHeader()->isHidden());
  QStringList headers;
  for (int i = 0; i < 3; ++i) headers << table()->horizontalHeaderItem(i)->text();
  EXPECT_EQ(headers, (QStringList{"Name", "Type", "Value"}));

  EXPECT_EQ(developerList()->count(), 0);
  EXPECT_EQ(table()->rowCount(), 0);
  EXPECT_TRUE(store->calls.isEmpty());
}

// ---- variables

TEST_F(GuiPipelineDock, SupportedVariablesFillRowsInNameOrderWithoutWriting) {
  store->define("zeta", c::stringTypeStringMap, QVariantMap{{"k", "v"}});
  store->define("alpha", c::stringTypeText, "hello");
  // A path is not among the supported types, so this variable gets no row: three variables give
  // two rows, alpha in row 0 and zeta in row 1.
  store->define("mid", c::stringTypePath, "/shows");
  dock->init();

  EXPECT_EQ(names(), (QStringList{"alpha", "zeta"}));
  EXPECT_EQ(dock->rowNames(), names());
  EXPECT_EQ(table()->item(0, 0)->textAlignment(), int(Qt::AlignTop));
  ASSERT_NE(typeBox(0), nullptr);
  ASSERT_NE(typeBox(1), nullptr);
  EXPECT_EQ(typeBox(0)->currentText(), "text");
  EXPECT_EQ(typeBox(1)->currentText(), "stringmap");
  QStringList listed;
  for (int i = 0; i < typeBox(0)->count(); ++i) listed << typeBox(0)->itemText(i);
  // The box offers the supported types in the order of the constant, not just the type in use.
  EXPECT_EQ(listed, c::supportedPipelineVariableTypes);
  ASSERT_NE(editor<ui::widget::TextWidget>(0), nullptr);
  EXPECT_EQ(editor<ui::widget::TextWidget>(0)->toPlainText(), "hello");
  ASSERT_NE(editor<ui::widget::TableWidget>(1), nullptr);
  EXPECT_EQ(editor<ui::widget::TableWidget>(1)->asStringMap(), (StringMap{{"k", "v"}}));
  // Neither the combo boxes nor the editors announced their filling.
  EXPECT_TRUE(store->calls.isEmpty()) << store->calls.join('\n').toStdString();
}

TEST_F(GuiPipelineDock, EachTypeHasItsEditorAndReadsBackItsValue) {
  using namespace ui::widget;
  // For one type: the value as the store holds it, a check of the editor that must appear, and the
  // value read back from the row. Stored and read differ for the string map, which goes in as a
  // QVariantMap and comes back as a StringMap.
  const struct {
    QString type;
    QVariant stored;
    std::function<bool(QWidget*)> shows;
    QVariant read;
  } cases[] = {
      {c::stringTypeBoolean, true,
       [](QWidget* w) {
         auto* e = qobject_cast<BoolWidget*>(w);
         return e && e->isChecked();
       },
       true},
      {c::stringTypeStringList, QStringList{"b", "a"},
       [](QWidget* w) {
         auto* e = qobject_cast<ListWidget*>(w);
         // isVisibleTo() tells whether the button would show if its editor did, so the check works
         // although the dock is not on screen here.
         return e && e->count() == 2 && e->findChild<QToolButton*>("addItemButton")->isVisibleTo(e);
       },
       QStringList{"b", "a"}},
      {c::stringTypeStringMap, QVariantMap{{"k", "v"}, {"l", "w"}},
       [](QWidget* w) { return qobject_cast<TableWidget*>(w) != nullptr; },
       QVariant::fromValue(StringMap{{"k", "v"}, {"l", "w"}})},
      {c::stringTypeText, "hello",
       [](QWidget* w) { return qobject_cast<TextWidget*>(w) != nullptr; }, QString("hello")},
      {c::stringTypeInteger, 7,
       [](QWidget* w) {
         auto* e = qobject_cast<IntWidget*>(w);
         // The editor must span the whole int range. A spin box left at Qt's default range of 0 to
         // 99 would clamp a stored value and the next write would change it.
         return e && e->spinBox()->minimum() == std::numeric_limits<int>::min() &&
                e->spinBox()->maximum() == std::numeric_limits<int>::max();
       },
       7},
      {c::stringTypeReal, -2.5,
       [](QWidget* w) {
         auto* e = qobject_cast<FloatWidget*>(w);
         // The default range starts at 0 and would turn -2.5 into 0. The text also fixes two
         // decimals, so -2.5 reads "-2.50".
         return e && e->spinBox()->text() == "-2.50" &&
                e->spinBox()->minimum() == std::numeric_limits<double>::lowest() &&
                e->spinBox()->maximum() == std::numeric_limits<double>::max();
       },
       -2.5},
  };
  // The loop variable hides the namespace alias of the same name, yet c::name still finds the
  // constants, because lookup before :: ignores variables.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.toStdString());
    store->variables.clear();
    store->define("v", c.type, c.stored);
    // The same dock is filled again for each type, so the single row also shows that the row of
    // the previous case was replaced.
    dock->syncVariablesFromDB();
    ASSERT_EQ(table()->rowCount(), 1);
    QWidget* shown = table()->cellWidget(0, 2);
    ASSERT_NE(shown, nullptr);
    // A cell widget's direct parent is the table's viewport, hence two steps up to reach the
    // table.
    EXPECT_EQ(shown->parentWidget()->parentWidget(), table());  // adopted by the table
    EXPECT_TRUE(c.shows(shown));
    // Builds preferences from the rows without storing them. The check of calls after the loop
    // covers this read as well as the fills.
    const PipelineDock::PreferenceMap read = dock->preferenceMapFromPipelineVariables();
    ASSERT_EQ(read.keys(), QStringList{"v"});
    const std::shared_ptr<Preference>& made = read.value("v");
    EXPECT_TRUE(sameValue(made->value(), c.read));
    EXPECT_EQ(made->type(), c.type);
    EXPECT_EQ(made->level(), c::preferencesStudioLevelName);
    EXPECT_EQ(made->username(), c::preferencesAllUserString);
    EXPECT_EQ(made->version(), 0);
    EXPECT_FALSE(made->mandated());
    EXPECT_EQ(made->pipeline(), 1);
  }
  EXPECT_TRUE(store->calls.isEmpty()) << store->calls.join('\n').toStdString();
}

TEST_F(GuiPipelineDock, AnyEditWritesEveryVariableOnceAsAStudioDefaultOfAllUsers) {
  using namespace ui::widget;
  // The letter prefixes make name order equal the order of these lines, so a_flag is row 0 and
  // f_real row 5. The row numbers below depend on that.
  store->define("a_flag", c::stringTypeBoolean, false);
  store->define("b_list", c::stringTypeStringList, QStringList{"x", "y"});
  store->define("c_map", c::stringTypeStringMap, QVariantMap{{"k", "v"}});
  store->define("d_text", c::stringTypeText, "t");
  store->define("e_count", c::stringTypeInteger, 3);
  store->define("f_real", c::stringTypeReal, -2.5);
  dock->init();
  ASSERT_EQ(table()->rowCount(), 6);
  // One complete round of writes: one line for each variable in key order. Level and user name are
  // spelled out here instead of taken from the constants, so a changed constant fails the test.
  QStringList round;
  for (const QString& name : store->variables.keys())
    round << QStringLiteral("value|%1|Studio Defaults|!all|0|0|1").arg(name);

  // Typing in the text editor writes only when the editing ends.
  editor<TextWidget>(3)->textEdit()->setPlainText("typed");
  EXPECT_TRUE(store->calls.isEmpty());

  // Each edit goes through the inner Qt widget, so the signal has to travel from there through the
  // editor to the dock.
  const struct {
    const char* what;
    std::function<void()> edit;
  } edits[] = {
      {"check box", [&] { editor<BoolWidget>(0)->checkBox()->click(); }},
      {"list row", [&] { editor<ListWidget>(1)->listWidget()->item(1)->setText("z"); }},
      {"map cell", [&] { editor<TableWidget>(2)->tableWidget()->item(0, 1)->setText("w"); }},
      {"text left", [&] { emit editor<TextWidget>(3)->textEdit()->finishedEditing(); }},
      {"spin step", [&] { editor<IntWidget>(4)->spinBox()->stepUp(); }},
  };
  for (const auto& e : edits) {
    // Clearing before each edit makes the comparison exact: one edit gives one round of six lines,
    // and a handler connected twice would give twelve.
    store->calls.clear();
    store->written.clear();
    e.edit();
    EXPECT_EQ(store->calls, round) << e.what;
  }
  // The last round holds every edit, each in its type; the real one untouched.
  ASSERT_EQ(store->written.size(), 6);
  // The list was cleared before the spin step, so it holds that round alone and its index equals
  // the row. The count went from 3 to 4, while the earlier edits are still there.
  EXPECT_TRUE(sameValue(store->written[0]->value(), true));
  EXPECT_TRUE(sameValue(store->written[1]->value(), QStringList{"x", "z"}));
  EXPECT_TRUE(sameValue(store->written[2]->value(), QVariant::fromValue(StringMap{{"k", "w"}})));
  EXPECT_TRUE(sameValue(store->written[3]->value(), QString("typed")));
  EXPECT_TRUE(sameValue(store->written[4]->value(), 4));
  EXPECT_EQ(editor<FloatWidget>(5)->spinBox()->text(), "-2.50");
  EXPECT_TRUE(sameValue(store->written[5]->value(), -2.5));
}

TEST_F(GuiPipelineDock, ChangedTypeIsStoredAndTheRowShowsTheValueInIt) {
  // A text that reads as a number keeps it: "12" shows 12. One that does not becomes 0, as "abc"
  // does, without a prompt.
  const struct {
    const char* stored;
    int shown;
  } cases[] = {{"12", 12}, {"abc", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    store->variables.clear();
    store->calls.clear();
    store->define("v", c::stringTypeText, QString::fromLatin1(c.stored));
    dock->syncVariablesFromDB();
    ASSERT_NE(typeBox(0), nullptr);
    // The change is sent as a type write alone. The fake store now holds type integer with the
    // string "12", and the row has to show that as a number.
    typeBox(0)->setCurrentText(c::stringTypeInteger);
    EXPECT_EQ(store->calls, QStringList{"type|v|integer"});
    EXPECT_EQ(store->variables.value("v")->type(), c::stringTypeInteger);
    // The box is looked up again instead of kept from before the change, so the checks apply to
    // the row as it stands now.
    ASSERT_NE(typeBox(0), nullptr);
    EXPECT_EQ(typeBox(0)->currentText(), c::stringTypeInteger);
    auto* spin = editor<ui::widget::IntWidget>(0);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->value(), c.shown);
    // The value itself is rewritten in the new type with the next value write.
    dock->syncVariablesToDB();
    // The list of written objects is not cleared between the cases, so the last one is looked at;
    // with a single variable it belongs to the current case.
    ASSERT_FALSE(store->written.isEmpty());
    EXPECT_TRUE(sameValue(store->written.last()->value(), c.shown));
  }
  EXPECT_TRUE(prompter.asked.isEmpty());
}

TEST_F(GuiPipelineDock, RemoveDeletesOnlyTheVariablesOfSelectedNames) {
  const struct {
    const char* what;
    // Pairs of row and column. Column 0 is the name; a selection in column 1 or 2 does not count
    // as choosing the variable.
    QList<QPair<int, int>> selected;
    QStringList calls;
    QStringList left;
  } cases[] = {
      {"value cell", {{0, 2}}, {}, {"a", "b", "c"}},
      {"type cell", {{1, 1}}, {}, {"a", "b", "c"}},
      {"names and a value", {{0, 0}, {1, 2}, {2, 0}}, {"remove|a", "remove|c"}, {"b"}},
  };
  for (const auto& c : cases) {
    store->variables.clear();
    store->calls.clear();
    for (const char* name : {"a", "b", "c"}) store->define(name, c::stringTypeInteger, 1);
    dock->init();
    // The type and value cells need items beneath their cell widgets, because the selection is
    // made on items.
    for (const auto& [row, column] : c.selected) table()->item(row, column)->setSelected(true);
    button("removeVariableButton")->click();
    // In the third case a and c are chosen by name while b has just its value selected, so two
    // removals follow in row order and b stays.
    EXPECT_EQ(store->calls, c.calls) << c.what;
    EXPECT_EQ(names(), c.left) << c.what;
    EXPECT_EQ(dock->rowNames(), c.left) << c.what;
  }
  EXPECT_TRUE(prompter.asked.isEmpty());
}

TEST_F(GuiPipelineDock, AddingAsksForANameAndRefusesAnEmptyOrTakenOne) {
  const struct {
    const char* what;
    // No value stands for a cancelled prompt and an empty string for one confirmed without typing.
    // The first ends quietly, the second brings the warning.
    std::optional<QString> typed;
    QStringList asked;
    QStringList calls;
    QStringList shown;
  } cases[] = {
      {"cancelled", std::nullopt, {askedName}, {}, {"a", "z"}},
      {"empty", QString(""), {askedName, illegalName}, {}, {"a", "z"}},
      {"taken", QString("z"), {askedName, illegalName}, {"add|z"}, {"a", "z"}},
      {"new", QString("m"), {askedName}, {"add|m"}, {"a", "m", "z"}},
  };
  for (const auto& c : cases) {
    store->variables.clear();
    store->calls.clear();
    prompter.asked.clear();
    store->define("a", c::stringTypeText, "x");
    store->define("z", c::stringTypeText, "y");
    dock->init();
    // One answer for the one name prompt. After a refused name the dock warns and does not ask
    // again, as the expected entries show.
    prompter.texts = {c.typed};
    button("addVariableButton")->click();
    EXPECT_EQ(prompter.asked, c.asked) << c.what;
    // An empty name is turned down before the store is called. The taken "z" does reach it, so
    // "add|z" is recorded, and the nullptr it returns leads to the warning.
    EXPECT_EQ(store->calls, c.calls) << c.what;
    EXPECT_EQ(names(), c.shown) << c.what;
  }
  // The last case leaves m in row 1, between a and z. It shows as text, the type the store gives
  // to a new variable.
  EXPECT_EQ(typeBox(1)->currentText(), c::stringTypeText);
}

TEST_F(GuiPipelineDock, RenamingInTheNameCellRefusesAnEmptyOrTakenName) {
  // A preference that exists but is no pipeline variable. Its name must be refused too, although
  // no row shows it.
  store->others = {c::configPipelineDevelopers.key};
  const struct {
    QString typed;
    QStringList asked;
    QStringList calls;
    QStringList shown;
  } cases[] = {
      {"", {illegalName}, {}, {"a", "m"}},
      {"m", {illegalName}, {}, {"a", "m"}},
      {c::configPipelineDevelopers.key, {illegalName}, {}, {"a", "m"}},
      // Moves to its place in name order.
      {"z", {}, {"rename|a|z"}, {"m", "z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    store->variables.clear();
    store->calls.clear();
    prompter.asked.clear();
    store->define("a", c::stringTypeInteger, 1);
    store->define("m", c::stringTypeInteger, 2);
    dock->init();
    // Setting the item's text announces a change just as typing in the cell does. Row 0 is a, so
    // these are attempts to rename a.
    table()->item(0, 0)->setText(c.typed);
    EXPECT_EQ(prompter.asked, c.asked);
    EXPECT_EQ(store->calls, c.calls);
    // After a refusal the cell shows the old name again. After "z" the row has moved below m,
    // giving m, z.
    EXPECT_EQ(names(), c.shown);
    EXPECT_EQ(dock->rowNames(), c.shown);
    EXPECT_EQ(store->variables.keys(), c.shown);
  }
}

// ---- developers

TEST_F(GuiPipelineDock, BlankDevelopersVanishAndAnEditStoresTheCleanedList) {
  // Blank means empty or whitespace alone, tabs included. Three of the six entries go, and loading
  // them away must not write the shorter list back.
  store->developers = {"bob", "", "  ", "\t", "ann", "carl"};
  dock->init();
  EXPECT_EQ(developers(), (QStringList{"ann", "bob", "carl"}));
  EXPECT_EQ(dock->storedDevelopers(), developers());
  for (int row = 0; row < developerList()->count(); ++row)
    EXPECT_TRUE(developerList()->item(row)->flags() & Qt::ItemIsEditable) << row;
  settle();
  EXPECT_TRUE(store->calls.isEmpty());

  // Blanking a name is a way to delete the developer: the row disappears and the list without it
  // is stored.
  developer("bob")->setText("  ");
  settle();
  EXPECT_EQ(store->calls, QStringList{"developers|ann,carl"});
  EXPECT_EQ(developers(), (QStringList{"ann", "carl"}));

  // Written in the order the list sorts to.
  store->calls.clear();
  developer("ann")->setText("zed");
  settle();
  EXPECT_EQ(store->calls, QStringList{"developers|carl,zed"});
  EXPECT_EQ(dock->storedDevelopers(), (QStringList{"carl", "zed"}));
}

TEST_F(GuiPipelineDock, RemovingSelectedDevelopersWritesOnce) {
  store->developers = {"ann", "bob", "carl"};
  dock->init();
  developer("ann")->setSelected(true);
  developer("carl")->setSelected(true);
  button("removeDeveloperButton")->click();
  settle();
  // Two rows were removed, yet one write follows with what is left, not one for each row.
  EXPECT_EQ(store->calls, QStringList{"developers|bob"});
  EXPECT_EQ(developers(), QStringList{"bob"});
}

TEST_F(GuiPipelineDock, AddedDeveloperIsWrittenOnlyOnceNamed) {
  store->developers = {"ann", "bob"};
  dock->init();
  dock->show();
  button("addDeveloperButton")->click();
  settle();
  ASSERT_EQ(developerList()->count(), 3);
  // The new row has an empty name and sorts before "ann", so it is row 0. Nothing may be stored
  // while it is unnamed.
  QListWidgetItem* added = developerList()->item(0);
  EXPECT_EQ(added->text(), "");
  EXPECT_EQ(developerList()->currentItem(), added);
  EXPECT_TRUE(added->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(store->calls.isEmpty());
  // The list has opened its inline editor on the new row by itself; the line edit is found as a
  // descendant of the list.
  auto* typing = developerList()->findChild<QLineEdit*>();
  ASSERT_NE(typing, nullptr);
  typing->setText("aaron");
  // Return makes the delegate commit through a queued call, and the dock handles the changed item
  // after that. Events are therefore processed twice before the calls are checked.
  QTest::keyClick(typing, Qt::Key_Return);
  settle();  // the editor commits
  settle();
  EXPECT_EQ(store->calls, QStringList{"developers|aaron,ann,bob"});
}

TEST_F(GuiPipelineDock, RepeatedInitShowsEachEntryOnceAndReactsOnce) {
  store->developers = {"ann", "bob"};
  store->define("a", c::stringTypeInteger, 1);
  store->define("b", c::stringTypeText, "t");
  // Each later init() must replace the contents and add no second connection. The single writes
  // below would double if a signal were connected again.
  for (int show = 0; show < 3; ++show) dock->init();
  EXPECT_EQ(developers(), (QStringList{"ann", "bob"}));
  EXPECT_EQ(names(), (QStringList{"a", "b"}));

  developer("bob")->setText("bo");
  settle();
  EXPECT_EQ(store->calls, QStringList{"developers|ann,bo"});

  store->calls.clear();
  editor<ui::widget::IntWidget>(0)->spinBox()->stepUp();
  // Two variables make a round of two writes. A spin box handled twice would give four.
  EXPECT_EQ(store->calls.size(), 2) << store->calls.join('\n').toStdString();

  store->calls.clear();
  prompter.texts = {QString("c")};
  button("addVariableButton")->click();
  EXPECT_EQ(prompter.asked, QStringList{askedName});
  EXPECT_EQ(store->calls, QStringList{"add|c"});

  // A later show picks up what changed in the store meanwhile.
  store->developers << "cy";
  dock->init();
  EXPECT_EQ(developers(), (QStringList{"ann", "bo", "cy"}));
}

// ---- refused writes

TEST_F(GuiPipelineDock, RefusedWriteIsReportedOnceAndTheStoreShownAgain) {
  // One edit for each kind of write, aimed at row 1, the integer b with value 5, or at the
  // developer ann. Since every write is refused, the store needs no resetting between cases.
  const struct {
    const char* what;
    std::function<void()> edit;
    QString warning;
  } cases[] = {
      {"value", [this] { editor<ui::widget::IntWidget>(1)->spinBox()->stepUp(); },
       refusedVariables},
      {"type", [this] { typeBox(1)->setCurrentText(c::stringTypeReal); }, refusedVariables},
      {"rename", [this] { table()->item(1, 0)->setText("q"); }, refusedVariables},
      {"remove",
       [this] {
         table()->item(1, 0)->setSelected(true);
         button("removeVariableButton")->click();
       },
       refusedVariables},
      {"developer",
       [this] {
         developer("ann")->setText("al");
         settle();
       },
       refusedDevelopers},
  };
  store->developers = {"ann"};
  store->define("a", c::stringTypeText, "t");
  store->define("b", c::stringTypeInteger, 5);
  for (const auto& c : cases) {
    store->refuse = false;
    dock->init();
    // Refusal starts once the dock is filled, so the warnings counted below belong to the edit
    // alone.
    store->refuse = true;
    prompter.asked.clear();
    c.edit();
    // A value edit covers both variables, but the user still sees a single warning.
    EXPECT_EQ(prompter.asked, QStringList{c.warning}) << c.what;
    EXPECT_EQ(names(), (QStringList{"a", "b"})) << c.what;
    ASSERT_NE(editor<ui::widget::IntWidget>(1), nullptr) << c.what;
    // The step to 6 was refused, so the editor must be back at the stored 5. The same goes for the
    // name, type and developer checks around it.
    EXPECT_EQ(editor<ui::widget::IntWidget>(1)->value(), 5) << c.what;
    EXPECT_EQ(typeBox(1)->currentText(), c::stringTypeInteger) << c.what;
    EXPECT_EQ(developers(), QStringList{"ann"}) << c.what;
  }
}

// ---- one dock's editors write to that dock

TEST_F(GuiPipelineDock, EditorsWriteTheDockThatMadeThem) {
  store->define("n", c::stringTypeInteger, 1);
  dock->init();
  // The fixture's dock is removed so that just the two below exist. The helpers use that dock and
  // would dereference null from here on, hence the direct lookup in second.
  dock.reset();
  PipelineDock first;
  first.init();
  PipelineDock second;
  second.init();
  auto* spin = qobject_cast<ui::widget::IntWidget*>(
      second.findChild<QTableWidget*>("variablesTable")->cellWidget(0, 2));
  ASSERT_NE(spin, nullptr);
  spin->spinBox()->stepUp();
  // One write with the value 2 shows that first did not react and that the value was read from
  // second; first still shows 1.
  ASSERT_EQ(store->written.size(), 1);
  EXPECT_TRUE(sameValue(store->written[0]->value(), 2));
}

// ---- on screen

// One variable of each type on a real X display; KILN_PIPELINE_SCREENSHOT names a file to keep
// the picture in.
TEST_F(GuiPipelineDock, ScreenShowsOneVariableOfEachType) {
  // The second argument repeats this test's suite and name, so renaming the test means changing
  // the string as well.
  KILN_ON_XVFB_SCREEN("KILN_PIPELINE_SCREEN", "GuiPipelineDock.ScreenShowsOneVariableOfEachType");
  store->developers = {"ann", "bob"};
  store->define("asset_approved", c::stringTypeBoolean, true);
  store->define("delivery_formats", c::stringTypeStringList, QStringList{"exr", "mov"});
  store->define("farm_pools", c::stringTypeStringMap, QVariantMap{{"lighting", "gpu"}});
  store->define("notes", c::stringTypeText, "Shots of the second reel");
  store->define("retries", c::stringTypeInteger, 3);
  store->define("scale", c::stringTypeReal, -2.5);
  dock->init();
  // Large enough for six rows without scrolling, which the loop below checks against the viewport.
  dock->resize(1000, 880);
  dock->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dock.get()));
  QTest::qWait(300);

  ASSERT_EQ(table()->rowCount(), 6);
  for (int row = 0; row < 6; ++row) {
    EXPECT_TRUE(table()->cellWidget(row, 1)->isVisible()) << row;
    EXPECT_TRUE(table()->cellWidget(row, 2)->isVisible()) << row;
    // Every row on the picture, none scrolled away.
    EXPECT_TRUE(table()->viewport()->rect().contains(table()->cellWidget(row, 2)->geometry()))
        << row;
  }
  // The area is in screen coordinates because grabWindow(0, ...) takes its picture from the whole
  // screen. It must lie on the screen entirely, or the size check fails.
  const QRect area(dock->mapToGlobal(QPoint(0, 0)), dock->size());
  const QImage screen = QGuiApplication::primaryScreen()
                            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                            .toImage();
  ASSERT_EQ(screen.size(), area.size());
  // Samples each fourth pixel in both directions. More than eight different colours tell a drawn
  // form from a blank or plainly filled area.
  QSet<QRgb> colours;
  for (int y = 0; y < screen.height(); y += 4)
    for (int x = 0; x < screen.width(); x += 4) colours.insert(screen.pixel(x, y));
  EXPECT_GT(colours.size(), 8);
  const QString screenshot = qEnvironmentVariable("KILN_PIPELINE_SCREENSHOT");
  if (!screenshot.isEmpty()) EXPECT_TRUE(screen.save(screenshot));
}

}  // namespace
