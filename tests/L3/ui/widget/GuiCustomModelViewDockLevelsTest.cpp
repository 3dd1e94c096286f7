// The list dock's grouping levels: the level-function table, the level row, presets, and the
// tree levels dialog's changes stored and applied.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include "FakeCatchUpFarm.h"
#include "FakePrompter.h"
#include "TreeModelStore.h"
#include "config/Constants.h"
#include "farm/JobListCatchUp.h"
#include "farm/JobListRow.h"
#include "model/KilnItemCustomTreeProxyModel.h"
#include "model/tool/JobLevelFunctions.h"
#include "model/tool/WorkerLevelFunctions.h"
#include "ui/dialog/ConfigureCustomTreeLevelsDialog.h"
#include "ui/list/ListRows.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/RemovableComboBox.h"
#include "util/Username.h"

namespace gui_list_dock_levels_test {

using kilntest::TreeModelStore;
using ui::dialog::ConfigureCustomTreeLevelsDialog;
using ui::widget::CustomModelViewDock;
using ui::widget::RemovableComboBox;
namespace constants = config::constants;

// Every dock built here gets these names, whatever its kind. The tests look at the level table
// rather than at the columns shown, so worker and render docks can take the job names too.
const QList<QString> columns{"ID",       "Pgrp", "Progress", "Status",    "Name",    "Cluster",
                             "Priority", "User", "ETA",      "Submitted", "Started", "Average"};

// Reports a fixed time and no changes, so the rows stay exactly as the loader gave them and every
// later tree reset comes from the test's own step. Each test sets it before init.
struct QuietFarm : farm::CatchUpFarm {
  int farmNow() override { return 7000; }
  bool changedJobs(int, int, QMap<QString, qint64>&) override { return false; }
  farm::KilnJobList readJobs(const QList<QVariant>&) override { return {}; }
};

// Keeps the table's own order, because the tests compare whole lists and the position of a
// function matters as much as its presence.
QStringList namesOf(const model::LevelFunctionTable& table) {
  QStringList names;
  for (const auto& entry : table) names << entry.first;
  return names;
}

// Builds a stored function row whose python text is made from its name: "zeta" gives level_name =
// 'zeta'. A function renamed later can therefore still be told by its old text. The defaults make
// it a job function of the current login.
TreeModelLevelFunction function(const QString& name, const QString& kind = "job",
                                const QString& user = util::username()) {
  return {name, kind, user, QStringLiteral("level_name = '%1'").arg(name)};
}

// Each test puts its functions and presets in the store, calls load(), then works the dock's
// widgets and compares the level state, the store's rows and log, and the number of tree resets.
// GoogleTest constructs the dock member before SetUp runs, so the store is installed after the
// dock exists but before init.
class GuiListDockLevels : public testing::Test {
 protected:
  // The store's rows and log are static and outlive a test, so they are emptied first. The factory
  // makes a new object on each call, yet all of them share those static rows.
  void SetUp() override {
    TreeModelStore::clear();
    config::IPreferenceStore::install([] { return std::make_shared<TreeModelStore>(); });
  }
  // Takes the fake store's factory out again, so that tests run later in the same program do not
  // get it.
  void TearDown() override { config::IPreferenceStore::install({}); }

  // Brings the dock up with six rows. Functions and presets have to be in the store before this
  // call, since the tests expect to find them in the table and the combo box right after it.
  void load(const QString& kind = constants::modelListJob) {
    dock.setCatchUpFarm(std::make_shared<QuietFarm>());
    dock.init("Jobs", kind, ui::list::listDescription(kind, columns),
              [] {
                type::KilnItemModelData rows;
                // Odd ids are running and even ones failed; ids 1 to 3 belong to amy and 4 to 6 to
                // bob. Grouping by Status or by User therefore gives two top rows either way.
                for (int id = 1; id <= 6; ++id) {
                  auto job = std::make_shared<type::KilnJob>();
                  job->id = job->pgrp = id;
                  job->status = id % 2 ? "running" : "failed";
                  job->user = id < 4 ? "amy" : "bob";
                  rows.insert(QString::number(id), farm::jobListRow(job));
                }
                return rows;
              },
              {});
    QCoreApplication::processEvents();  // the queued load
    // Made only after the load has run, so the resets of the load itself are not counted. The
    // optional is empty until then, and a test must call load() before it uses the spy.
    rebuilds.emplace(dock.treeModel().get(), &QAbstractItemModel::modelReset);
  }
  // Appends to the store's rows directly, which leaves no entry in the log; the log then holds
  // only what the dock and its dialog did.
  void preset(const QString& name, const QStringList& state, const QString& kind = "job") {
    TreeModelStore::presetRows.append({util::username(), {name, kind, state}});
  }
  // Returns the level combo boxes in level order, so at(0) is the outermost level. Ask again after
  // each change instead of keeping the list, since adding, removing or clearing levels changes the
  // set of widgets.
  QList<RemovableComboBox*> combos() const {
    QList<RemovableComboBox*> found;
    dock.processLevelWidgets([&found](RemovableComboBox* combo) { found.append(combo); });
    return found;
  }
  // Finds the button by object name and gives null for a name that no child has. Callers use the
  // result unchecked.
  QToolButton* button(const char* name) const { return dock.findChild<QToolButton*>(name); }
  QComboBox* presetCombo() const { return dock.findChild<QComboBox*>("presetCombo"); }
  // Writes each preset as name:level,level in the order of the store, for example
  // "p:Status,gamma,User". A preset removed and added again shows up at the end.
  QStringList storedPresets() const {
    QStringList names;
    for (const auto& row : TreeModelStore::presetRows)
      names << row.preset.name + ":" + row.preset.state.join(',');
    return names;
  }
  // Runs the configure handler; the dialog, once shown, is handed to the function.
  void configure(const std::function<void(ConfigureCustomTreeLevelsDialog&)>& act) {
    // The timer is queued before the signal below, because the handler does not return while the
    // dialog is open. The dialog's own event loop is what fires it.
    QTimer::singleShot(0, &dock, [this, act] {
      auto* dialog = dock.findChild<ConfigureCustomTreeLevelsDialog*>();
      ASSERT_TRUE(dialog);
      act(*dialog);
      // A dialog that the function left open is closed here; otherwise its event loop would go on
      // and the test would hang.
      if (dialog->isVisible()) dialog->reject();
    });
    // Calling the signal runs the connected handler directly, without a mouse event and whatever
    // the button's enabled or visible state. When it returns, the dialog is finished and its
    // results can be checked.
    button("configureButton")->released();
  }
  static QListWidget* list(QDialog& dialog, const char* name) {
    return dialog.findChild<QListWidget*>(name);
  }

  CustomModelViewDock dock;
  // Counts the tree model's resets, one for each rebuild. Tests clear it between steps so that
  // each step is counted alone.
  std::optional<QSignalSpy> rebuilds;
  FakePrompter prompter;
  // Must be declared after the prompter it refers to: members are built in order and destroyed in
  // reverse, so the prompter outlives its use here.
  ui::dialog::ScopedPrompter scoped{prompter};
};

// Four functions are stored but two reach the table: "theirs" has another user and "workers"
// another kind. The two that stay keep the order of the store, zeta before alpha, after the
// built-in ones.
TEST_F(GuiListDockLevels, TableIsTheKindsColumnsThenTheLoginsOwnFunctions) {
  TreeModelStore::functionRows = {function("zeta"), function("alpha"),
                                  function("theirs", "job", "someoneelse"),
                                  function("workers", "worker")};
  TreeModelStore::everyUsersFunctions = true;
  load();
  const QStringList builtIn = namesOf(model::tool::buildJobLevelFunctions());
  EXPECT_EQ(dock.levelFunctionNames(), builtIn + QStringList({"zeta", "alpha"}));
  EXPECT_EQ(dock.getLevelFunction("zeta").key.python(), "level_name = 'zeta'");
  // A name the table lacks puts every row under one key.
  EXPECT_EQ(dock.getLevelFunction("gone").key.run(dock.items().first()), QVariant(0));
  EXPECT_TRUE(dock.getLevelFunction("gone").key.python().isEmpty());
}

// The worker kind has built-in functions with the stored ones after them, while the render kind
// has none, so its table is just "mine".
TEST_F(GuiListDockLevels, EachKindHasItsOwnTable) {
  TreeModelStore::functionRows = {function("mine", "render"), function("workers", "worker")};
  struct Case {
    QString kind;
    QStringList names;
  };
  for (const Case& test :
       {Case{"worker", namesOf(model::tool::buildWorkerLevelFunctions()) + QStringList{"workers"}},
        Case{"render", {"mine"}}}) {
    // A new dock for each kind, so that no table is carried over from the kind before. The loader
    // is empty because only the table is checked.
    CustomModelViewDock other;
    other.setCatchUpFarm(std::make_shared<QuietFarm>());
    other.init("Other", test.kind, ui::list::listDescription(test.kind, columns), {}, {});
    EXPECT_EQ(other.levelFunctionNames(), test.names) << test.kind.toStdString();
    // Building again gives the same table, never the functions twice.
    other.buildLevelFunctions();
    EXPECT_EQ(other.levelFunctionNames(), test.names) << test.kind.toStdString();
  }
}

// A rebuild regroups the whole list, so each user action may cost one reset, however many levels
// or combo boxes it touches.
TEST_F(GuiListDockLevels, EachLevelChangeRebuildsOnce) {
  load();
  // Two levels are set and two combo boxes made, but the tree is reset once, not once per level.
  dock.setLevelState({"Status", "User"});
  EXPECT_EQ(rebuilds->count(), 1);
  EXPECT_EQ(dock.treeModel()->rowCount(), 2);  // failed, running
  ASSERT_EQ(combos().size(), 2);

  rebuilds->clear();
  // The first level becomes User while the second already is. The same function may stand at two
  // levels, and neither is dropped.
  combos().at(0)->setCurrentText("User");
  EXPECT_EQ(rebuilds->count(), 1);
  EXPECT_EQ(dock.levelState(), QList<QString>({"User", "User"}));

  rebuilds->clear();
  // The new level goes in last, which makes three: User, User and the table's first entry.
  button("addLevelButton")->released();
  EXPECT_EQ(rebuilds->count(), 1);
  // A new level is the table's first entry.
  EXPECT_EQ(dock.levelState().last(), dock.levelFunctionNames().first());

  rebuilds->clear();
  // Takes out the middle one of the three levels, leaving two.
  combos().at(1)->removeButtonClicked();
  EXPECT_EQ(rebuilds->count(), 1);
  EXPECT_EQ(dock.levelState().size(), 2);

  rebuilds->clear();
  button("clearLevelsButton")->released();
  EXPECT_EQ(rebuilds->count(), 1);
  EXPECT_TRUE(dock.levelState().isEmpty());
  EXPECT_TRUE(combos().isEmpty());
}

// An unknown level is not dropped: the state still has two entries, and the second falls back to
// the first function of the table.
TEST_F(GuiListDockLevels, ALevelTheTableLacksShowsTheFirstFunction) {
  load();
  dock.setLevelState({"User", "Removed function"});
  EXPECT_EQ(dock.levelState(), QList<QString>({"User", dock.levelFunctionNames().first()}));
}

TEST_F(GuiListDockLevels, RemovingTheLastLevelHidesClearAndDisablesAddPreset) {
  load();
  dock.setLevelState({"User"});
  // Asks isHidden, not isVisible, because the dock is never shown here and isVisible would be
  // false for every child.
  EXPECT_FALSE(button("clearLevelsButton")->isHidden());
  EXPECT_TRUE(button("addPresetButton")->isEnabled());
  combos().first()->removeButton()->released();
  // A widget given to deleteLater stays a child until its deferred delete event is delivered, and
  // processEvents does not promise that outside an event loop. Sending the event here lets
  // findChildren see the final state.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dock.levelState().isEmpty());
  EXPECT_TRUE(button("clearLevelsButton")->isHidden());
  EXPECT_FALSE(button("addPresetButton")->isEnabled());
  EXPECT_TRUE(dock.findChildren<RemovableComboBox*>().isEmpty());
}

// Three presets are stored but two listed, since the one for workers is of another kind. Each item
// carries its levels as user data, and choosing the item applies them.
TEST_F(GuiListDockLevels, PresetsAreListedAndAppliedOnChoiceEvenWhenCurrent) {
  preset("by status", {"Status"});
  preset("by user", {"User", "Status"});
  preset("workers", {"State"}, "worker");
  load();
  ASSERT_EQ(presetCombo()->count(), 2);
  EXPECT_EQ(presetCombo()->itemText(1), "by user");
  EXPECT_EQ(presetCombo()->itemData(1, Qt::UserRole).toStringList(),
            QStringList({"User", "Status"}));
  // Listing applies nothing.
  EXPECT_TRUE(dock.levelState().isEmpty());

  // Moving the index from code applies the preset too, and its two levels cost one reset together.
  presetCombo()->setCurrentIndex(1);
  EXPECT_EQ(dock.levelState(), QList<QString>({"User", "Status"}));
  EXPECT_EQ(rebuilds->count(), 1);

  // Changed since, then the current preset chosen again.
  combos().at(0)->setCurrentText("Status");
  rebuilds->clear();
  // The index is already 1, so setting it again would signal nothing. The activated signal stands
  // for the user picking the same item, and must bring back User, Status after the edit.
  emit presetCombo()->activated(1);
  EXPECT_EQ(dock.levelState(), QList<QString>({"User", "Status"}));
  EXPECT_EQ(rebuilds->count(), 1);

  // No item, nothing applied: a cleared combo box reports -1.
  rebuilds->clear();
  // With two items, -1 lies before the first index and 2 is one past the last.
  for (const int index : {-1, 2}) dock.presetChanged(index);
  EXPECT_EQ(dock.levelState(), QList<QString>({"User", "Status"}));
  EXPECT_EQ(rebuilds->count(), 0);
}

// Each case starts with one stored preset, daily:Status, and a dock grouped by User. What gets
// saved is the dock's current level, as in "mine:User".
TEST_F(GuiListDockLevels, AddingAPreset) {
  struct Case {
    const char* name;
    // No value means that the name prompt was cancelled; a null string means that it was accepted
    // with nothing typed. Neither may store anything.
    std::optional<QString> typed;
    // NoButton marks the cases in which the update question is not expected at all.
    QMessageBox::StandardButton answer;
    QStringList asked;
    QStringList log;
    QStringList stored;
  };
  // The question quotes the name as typed, so a clash between DAILY and the stored daily shows
  // DAILY.
  const QString exists = QStringLiteral(
      "question|Preset already exists|Preset '%1' already exists, would you like to update it "
      "with the current structure?");
  const QList<Case> cases{
      {"new",
       QString("mine"),
       QMessageBox::NoButton,
       {"getText|Preset name|Name"},
       {"add job mine User"},
       {"daily:Status", "mine:User"}},
      {"cancelled",
       std::nullopt,
       QMessageBox::NoButton,
       {"getText|Preset name|Name"},
       {},
       {"daily:Status"}},
      {"empty",
       QString(),
       QMessageBox::NoButton,
       {"getText|Preset name|Name"},
       {},
       {"daily:Status"}},
      {"update, same case",
       QString("daily"),
       QMessageBox::Yes,
       {"getText|Preset name|Name", exists.arg("daily")},
       {"remove job daily", "add job daily User"},
       {"daily:User"}},
      // The preset found goes, not only one of exactly the typed name.
      {"update, other case",
       QString("DAILY"),
       QMessageBox::Yes,
       {"getText|Preset name|Name", exists.arg("DAILY")},
       {"remove job daily", "add job DAILY User"},
       {"DAILY:User"}},
      {"update cancelled",
       QString("Daily"),
       QMessageBox::Cancel,
       {"getText|Preset name|Name", exists.arg("Daily")},
       {},
       {"daily:Status"}},
  };
  for (const Case& test : cases) {
    TreeModelStore::clear();
    preset("daily", {"Status"});
    CustomModelViewDock fresh;
    fresh.setCatchUpFarm(std::make_shared<QuietFarm>());
    fresh.init("Jobs", constants::modelListJob,
               ui::list::listDescription(constants::modelListJob, columns), {}, {});
    fresh.setLevelState({"User"});
    // Set up after the levels, so it sees only resets caused by adding the preset.
    QSignalSpy rebuilt(fresh.treeModel().get(), &QAbstractItemModel::modelReset);
    prompter.asked.clear();
    prompter.texts = {test.typed};
    prompter.answers = {test.answer};
    fresh.findChild<QToolButton*>("addPresetButton")->released();
    EXPECT_EQ(prompter.asked, test.asked) << test.name;
    EXPECT_EQ(TreeModelStore::log, test.log) << test.name;
    EXPECT_EQ(storedPresets(), test.stored) << test.name;
    // Selected, not applied again.
    EXPECT_EQ(rebuilt.count(), 0) << test.name;
    // An empty log means that nothing was stored, so there is no new preset to be current. The
    // check also keeps the dereference of typed away from the cancelled case, where it has no
    // value.
    if (!test.log.isEmpty()) {
      EXPECT_EQ(fresh.findChild<QComboBox*>("presetCombo")->currentText(), *test.typed)
          << test.name;
    }
  }
}

// The dialog renames the function of the middle level: the level takes the function now at
// its place in the table, and every preset naming the old one is stored again.
TEST_F(GuiListDockLevels, RenamingTheMiddleLevelsFunctionRestoresThePresetsNamingIt) {
  // The three functions fill places 0, 1 and 2 after the built-in ones. With beta renamed to zeta
  // the order is alpha, gamma, zeta, so gamma stands at place 1 and replaces beta in the levels.
  TreeModelStore::functionRows = {function("alpha"), function("beta"), function("gamma")};
  preset("p", {"Status", "beta", "User"});
  preset("q", {"beta"});
  preset("r", {"User"});
  load();
  dock.setLevelState({"Status", "beta", "User"});
  configure([](ConfigureCustomTreeLevelsDialog& dialog) {
    QListWidget* functions = list(dialog, "levelFunctionList");
    QListWidgetItem* beta = functions->findItems("beta", Qt::MatchExactly).first();
    functions->setCurrentItem(beta);
    beta->setText("zeta");
    dialog.accept();
  });
  EXPECT_EQ(TreeModelStore::log.first(), "replace job alpha,gamma,zeta");
  // The login's functions come after the built-in ones, so the last three names are exactly these.
  EXPECT_EQ(dock.levelFunctionNames().mid(dock.levelFunctionNames().size() - 3),
            QList<QString>({"alpha", "gamma", "zeta"}));
  EXPECT_EQ(dock.levelState(), QList<QString>({"Status", "gamma", "User"}));
  EXPECT_EQ(TreeModelStore::log.mid(1), QStringList({"remove job p", "add job p Status,gamma,User",
                                                     "remove job q", "add job q gamma"}));
  // Preset r does not name beta and keeps its row. The others were removed and added again, which
  // is why they now follow it.
  EXPECT_EQ(storedPresets(), QStringList({"r:User", "p:Status,gamma,User", "q:gamma"}));
  EXPECT_EQ(presetCombo()->count(), 3);
  // Only the name has changed: zeta still has the python text made for beta.
  EXPECT_EQ(dock.getLevelFunction("zeta").key.python(), "level_name = 'beta'");
}

// The User level set beforehand still exists in the table, but it is replaced all the same: by
// Status when a preset is stored, by nothing when none is.
TEST_F(GuiListDockLevels, AnAddedFunctionAppliesTheFirstPresetOrClearsTheLevels) {
  for (const bool presets : {false, true}) {
    TreeModelStore::clear();
    if (presets) preset("first", {"Status"});
    CustomModelViewDock fresh;
    fresh.setCatchUpFarm(std::make_shared<QuietFarm>());
    fresh.init("Jobs", constants::modelListJob,
               ui::list::listDescription(constants::modelListJob, columns), {}, {});
    fresh.setLevelState({"User"});
    // The same steps as configure(), written out because that helper works on the fixture's dock
    // and this test needs a new one for each pass.
    QTimer::singleShot(0, &fresh, [&fresh] {
      auto* dialog = fresh.findChild<ConfigureCustomTreeLevelsDialog*>();
      ASSERT_TRUE(dialog);
      dialog->findChild<QToolButton*>("addLevelFunctionButton")->released();
      dialog->accept();
    });
    fresh.findChild<QToolButton*>("configureButton")->released();
    // Nothing was typed in the dialog, so the function is stored under its default name, with the
    // job example as its text.
    EXPECT_EQ(TreeModelStore::log.first(), "replace job New level function");
    EXPECT_EQ(TreeModelStore::functionRows.first().python,
              ConfigureCustomTreeLevelsDialog::jobExample());
    EXPECT_EQ(fresh.levelState(), presets ? QList<QString>{"Status"} : QList<QString>());
  }
}

// Removing presets reaches the store at the click, so rejecting the dialog afterwards does not
// bring them back. The dock has to take up the new list after a reject as well.
TEST_F(GuiListDockLevels, PresetsDeletedInARejectedDialogClearTheLevels) {
  preset("a", {"Status"});
  preset("b", {"User"});
  load();
  dock.setLevelState({"User"});
  prompter.answers = {QMessageBox::Yes};
  configure([](ConfigureCustomTreeLevelsDialog& dialog) {
    QListWidget* presets = list(dialog, "presetList");
    // Both presets are selected, so one click on the button removes the two.
    for (int row = 0; row < presets->count(); ++row) presets->item(row)->setSelected(true);
    dialog.findChild<QToolButton*>("removePresetButton")->released();
    dialog.reject();
  });
  // No replace entry appears, because a rejected dialog does not store the level functions.
  EXPECT_EQ(TreeModelStore::log, QStringList({"remove job a", "remove job b"}));
  EXPECT_EQ(presetCombo()->count(), 0);
  EXPECT_TRUE(dock.levelState().isEmpty());
}

// A kind without built-in columns whose every function goes: its own functions are cleared,
// the other kind's stay, and the levels naming them go with them.
TEST_F(GuiListDockLevels, EmptyingAKindWithoutColumnsClearsThatKindOnly) {
  TreeModelStore::functionRows = {function("mine", "render"), function("jobs")};
  load(QStringLiteral("render"));
  dock.setLevelState({"mine"});
  prompter.answers = {QMessageBox::Yes};
  configure([](ConfigureCustomTreeLevelsDialog& dialog) {
    QListWidget* functions = list(dialog, "levelFunctionList");
    functions->setCurrentRow(0);
    dialog.findChild<QToolButton*>("removeLevelFunctionButton")->released();
    dialog.accept();
  });
  // The blank at the end is followed by an empty list of names: the replacement is stored for
  // render with no functions in it.
  EXPECT_EQ(TreeModelStore::log, QStringList{"replace render "});
  ASSERT_EQ(TreeModelStore::functionRows.size(), 1);
  EXPECT_EQ(TreeModelStore::functionRows.first().name, "jobs");
  EXPECT_TRUE(dock.levelFunctionNames().isEmpty());
  EXPECT_TRUE(dock.levelState().isEmpty());
}

}  // namespace gui_list_dock_levels_test
