// The list dock: its form, the model chain fed by the load, pushed rows and removals, the
// selection, the search and status filters, linking, and the catch-up task it runs.
#include "ui/list/ListRows.h"
#include "ui/widget/CustomModelViewDock.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "../../../L2/model/ListRows.h"
#include "FakeCatchUpFarm.h"
#include "ScopedConfigValue.h"
#include "config/Constants.h"
#include "farm/JobListCatchUp.h"
#include "farm/JobListRow.h"
#include "model/CustomTreeFieldFilterProxyModel.h"
#include "model/KilnItemCustomTreeProxyModel.h"
#include "model/KilnItemModel.h"
#include "ui/ScopedBusyCursor.h"
#include "ui/ThemeManager.h"
#include "ui/widget/LightToolButton.h"
#include "util/Username.h"

namespace gui_list_dock_test {

using ui::widget::CustomModelViewDock;
namespace constants = config::constants;

// The tests address columns by their place in this list: 0 is the id, 3 the status, 4 the name,
// and 8 and 11 are the cells ETA and Average. Moving an entry means changing those numbers.
const QList<QString> jobColumns{"ID",      "Pgrp",     "Progress", "Status", "Name",
                                "Cluster", "Priority", "User",     "ETA",    "Submitted",
                                "Started", "Average",  "Complete", "Slots"};

// Picked by id modulo 3: id 1 is running, 2 is failed, 3 is pending, and 4 is running again.
const QStringList statusCycle{"pending", "running", "failed"};

// Builds a job and turns it into a row through farm::jobListRow, so the cells and their order come
// from that function and not from the test.
type::KilnItemData jobRow(int id, const QString& user = "amy") {
  auto job = std::make_shared<type::KilnJob>();
  job->id = id;
  job->pgrp = id;
  job->status = statusCycle.at(id % 3);
  job->name = QStringLiteral("job %1").arg(id);
  job->user = user;
  return farm::jobListRow(job);
}

// The key is the id as text, so a test reaches the row of job 2 as rows["2"].
type::KilnItemModelData rowsOf(const QList<int>& ids) {
  type::KilnItemModelData rows;
  for (const int id : ids) rows.insert(QString::number(id), jobRow(id));
  return rows;
}

// Both ends are included: range(1, 6) gives six ids. When first is greater than last the list is
// empty.
QList<int> range(int first, int last) {
  QList<int> ids;
  for (int id = first; id <= last; ++id) ids.append(id);
  return ids;
}

// A farm the catch-up never reaches: its one clock reading is the load's stamp.
struct QuietFarm : farm::CatchUpFarm {
  int farmNow() override { return 7000; }
  bool changedJobs(int, int, QMap<QString, qint64>&) override { return false; }
  farm::KilnJobList readJobs(const QList<QVariant>&) override { return {}; }
};

// Most tests call load(), act on the dock and compare ids, which stand for whole rows. The order
// of the members matters: the loader reads rows through this object, and the model testers come
// after the dock so that they are destroyed before its models.
class GuiListDock : public testing::Test {
 protected:
  // Keeps the rows in the member and hands init a loader that reads it at each call. A test that
  // changes the member later gets the new rows at the next reload.
  void load(const QList<int>& ids, const QString& kind = constants::modelListJob) {
    rows = rowsOf(ids);
    dock.setCatchUpFarm(farm);
    dock.init("Jobs", kind, ui::list::listDescription(kind, jobColumns), [this] { return rows; },
              {});
    // Records the ids of every call as a list of its own, so a test can tell no call from a call
    // with no rows. Tests clear the record after their setup steps.
    dock.setSelectionCallback([this](const CustomModelViewDock::Items& items) {
      QList<int> ids;
      for (const auto& item : items) ids.append(item->data(0).toInt());
      callbacks.append(ids);
    });
    // The testers are attached before the event loop runs, so they also watch the tree being
    // filled and not only later changes. They warn instead of aborting, and TearDown collects the
    // warnings.
    treeTester.emplace(dock.treeModel().get(),
                       QAbstractItemModelTester::FailureReportingMode::Warning);
    filterTester.emplace(dock.filterModel(),
                         QAbstractItemModelTester::FailureReportingMode::Warning);
    QCoreApplication::processEvents();  // the queued load
  }
  // The model testers' findings; the offscreen platform's notes on showing do not count.
  void TearDown() override {
    EXPECT_EQ(watch.findings().filter(QStringLiteral("qt.modeltest")), QStringList());
  }

  static QList<int> idsOf(const CustomModelViewDock::Items& items) {
    QList<int> ids;
    for (const auto& item : items) ids.append(item->data(0).toInt());
    return ids;
  }
  QList<int> selectedIds() const { return idsOf(dock.selectedItems()); }
  // Reads the top rows of the view's model, after filtering. It gives ids only while no levels are
  // set, since grouping puts group rows at the top.
  QList<int> shownIds() const {
    QList<int> ids;
    const QAbstractItemModel* model = dock.treeView()->model();
    for (int row = 0; row < model->rowCount(); ++row)
      ids.append(model->index(row, 0).data().toInt());
    // Sorted so that the checks depend on which rows are shown, not on how the view orders them.
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // Ids that the dock does not hold are passed over without a word, and the items are handed over
  // in the dock's order, not in the order of the argument.
  void select(const QList<int>& ids) {
    CustomModelViewDock::Items items;
    for (const auto& item : dock.items()) {
      if (ids.contains(item->data(0).toInt())) items.append(item);
    }
    dock.setSelection(items);
  }
  // Looks at top rows only, in the first column, and stops at the first hit. For an id not shown,
  // value(0) gives an invalid index instead of reading past the end.
  QModelIndex viewIndexOf(int id) const {
    const QAbstractItemModel* model = dock.treeView()->model();
    const QModelIndexList found =
        model->match(model->index(0, 0), Qt::DisplayRole, id, 1, Qt::MatchExactly);
    return found.value(0);
  }

  // Declared first, so it is already there when the models are made and is destroyed after them.
  listrows::TesterFindings watch;
  // Tests that need another farm replace this before load(), which is the moment it is given to
  // the dock.
  std::shared_ptr<farm::CatchUpFarm> farm = std::make_shared<QuietFarm>();
  type::KilnItemModelData rows;
  CustomModelViewDock dock;
  QList<QList<int>> callbacks;
  // Filled by load() only. Tests that call init themselves run without these two testers.
  std::optional<QAbstractItemModelTester> treeTester;
  std::optional<QAbstractItemModelTester> filterTester;
};

TEST_F(GuiListDock, FormBeforeAndAfterInit) {
  EXPECT_EQ(dock.objectName(), "CustomModelViewDock");
  EXPECT_EQ(dock.windowTitle(), "CustomView");
  EXPECT_EQ(dock.size(), QSize(678, 471));
  for (const char* name :
       {"dockWidgetContents", "onlyUsersJobsButton", "searchText", "advancedSearchButton",
        "resetButton", "removeDockButton", "addLevelButton", "clearLevelsButton", "presetCombo",
        "addPresetButton", "configureButton", "modelTreeView", "presetsLabel"}) {
    EXPECT_NE(dock.findChild<QWidget*>(name), nullptr) << name;
  }
  EXPECT_EQ(dock.findChild<QLineEdit*>("searchText")->placeholderText(), "Search...");
  for (const char* name :
       {"advancedSearchButton", "resetButton", "removeDockButton", "addLevelButton",
        "clearLevelsButton", "addPresetButton", "configureButton", "onlyUsersJobsButton"}) {
    EXPECT_FALSE(dock.findChild<QToolButton*>(name)->icon().pixmap(16).isNull()) << name;
  }
  EXPECT_EQ(dock.items(), CustomModelViewDock::Items());
  // The dock has no items yet, and a push or a removal that comes this early must simply return.
  dock.selectByColumn(0, 1, QItemSelectionModel::Select, false);  // nothing before init
  dock.updateData(rowsOf({1}));
  dock.removeItems({1});

  auto* remove = dock.findChild<QToolButton*>("removeDockButton");
  // Set before init on purpose: init hides the button again, so a removable dock has to be marked
  // after init.
  dock.setIsRemovable(true);
  load({1, 2});
  EXPECT_TRUE(remove->isHidden()) << "init hides it";
  dock.setIsRemovable(true);
  EXPECT_FALSE(remove->isHidden());
  EXPECT_EQ(dock.windowTitle(), "Jobs");
  EXPECT_EQ(dock.treeView()->horizontalScrollBar()->objectName(), "Jobs_hScroll");
  EXPECT_EQ(dock.treeView()->verticalScrollBar()->objectName(), "Jobs_vScroll");
  EXPECT_EQ(dock.treeView()->contextMenuPolicy(), Qt::CustomContextMenu);
  EXPECT_EQ(dock.type(), constants::modelListJob);

  QSignalSpy removal(&dock, &CustomModelViewDock::removeDockRequested);
  // Changes the name sent with the removal request but not the window title, which stays as init
  // set it.
  dock.setName("Renamed");
  QTest::mouseClick(remove, Qt::LeftButton);
  // Stops the test here when no signal came, because first() on an empty list is not allowed.
  ASSERT_EQ(removal.count(), 1);
  EXPECT_EQ(removal.first().first().toString(), "Renamed");
  EXPECT_EQ(dock.windowTitle(), "Jobs");
}

TEST_F(GuiListDock, TheLoadFillsTheChainAndStampsTheFarmTime) {
  // The busy cursor runs pending events when it ends, handing the rows over inside the load;
  // off, the hand-over waits for the event loop, as it is queued.
  const bool cursor = ui::ScopedBusyCursor::enabled_;
  // The flag is shared by the whole program. The guard on the next line puts the old value back
  // even when a failed assertion leaves the test early.
  ui::ScopedBusyCursor::enabled_ = false;
  const auto restore = qScopeGuard([cursor] { ui::ScopedBusyCursor::enabled_ = cursor; });
  rows = rowsOf({3, 1, 2});
  dock.setCatchUpFarm(farm);
  dock.init("Jobs", constants::modelListJob,
            ui::list::listDescription(constants::modelListJob, jobColumns), [this] { return rows; },
            {});
  auto* reset = dock.findChild<QToolButton*>("resetButton");
  EXPECT_FALSE(reset->isEnabled()) << "disabled until the rows are in";
  EXPECT_FALSE(dock.treeView()->isEnabled());
  // The stamp is the farm's clock as read for the load, and it is already set while the rows are
  // still waiting in the queue. Changes made during the load thus fall into the first catch-up
  // window.
  EXPECT_EQ(dock.lastCheckStamp(), 7000);
  QCoreApplication::processEvents();
  EXPECT_TRUE(reset->isEnabled());
  EXPECT_TRUE(dock.treeView()->isEnabled());
  EXPECT_EQ(idsOf(dock.items()), QList<int>({1, 2, 3}));
  EXPECT_EQ(dock.treeModel()->rowCount(), 3);
  // The view shows the filter model and not the tree model itself, so an index from the view must
  // not be used on the tree model directly.
  EXPECT_EQ(dock.treeView()->model(), dock.filterModel());
  EXPECT_EQ(shownIds(), QList<int>({1, 2, 3}));

  // The reset button loads again, merging into the rows held.
  rows = rowsOf({4});
  QTest::mouseClick(reset, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(shownIds(), QList<int>({1, 2, 3, 4}));
}

TEST_F(GuiListDock, LevelsSetRightAfterInitBuildTheTreeOnce) {
  // With the busy cursor on, the rows are handed over inside init; the window sets the user's
  // levels next, and the tree is built once, with them.
  const bool cursor = ui::ScopedBusyCursor::enabled_;
  ui::ScopedBusyCursor::enabled_ = true;
  const auto restore = qScopeGuard([cursor] { ui::ScopedBusyCursor::enabled_ = cursor; });
  rows = rowsOf(range(1, 6));
  dock.setCatchUpFarm(farm);
  dock.init("Jobs", constants::modelListJob,
            ui::list::listDescription(constants::modelListJob, jobColumns), [this] { return rows; },
            {});
  int builds = 0;
  QObject::connect(dock.treeModel().get(), &QAbstractItemModel::modelReset,
                   [&builds] { ++builds; });
  // All six rows are held before the event loop has run, though the tree has not been built from
  // them yet.
  EXPECT_EQ(dock.items().size(), 6);
  // Setting the levels builds the tree at once and takes the place of the build that was pending.
  // Ids 1 to 6 cover each status twice, which gives three top rows.
  dock.setLevelState({QStringLiteral("Status")});
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(dock.treeModel()->rowCount(), 3) << "pending, running, failed";
  QCoreApplication::processEvents();
  EXPECT_EQ(builds, 1) << "nothing left to build";

  // Without levels the tree is built on the next turn of the event loop, or when asked.
  CustomModelViewDock plain;
  plain.setCatchUpFarm(farm);
  plain.init("Jobs", constants::modelListJob,
             ui::list::listDescription(constants::modelListJob, jobColumns),
             [this] { return rows; }, {});
  // Builds the pending tree at once; no events are processed between init and the check.
  plain.applyPendingTreeLoad();
  EXPECT_EQ(plain.treeModel()->rowCount(), 6);
  CustomModelViewDock later;
  later.setCatchUpFarm(farm);
  later.init("Jobs", constants::modelListJob,
             ui::list::listDescription(constants::modelListJob, jobColumns),
             [this] { return rows; }, {});
  QCoreApplication::processEvents();
  EXPECT_EQ(later.treeModel()->rowCount(), 6);
}

TEST_F(GuiListDock, PushedRowsKeepTheSelectionWithoutACallback) {
  load(range(1, 6));
  select({2, 3});
  callbacks.clear();
  // Row 2 is already held and row 9 is new, so one push both updates and inserts: six rows become
  // seven. Ids missing from the push stay, as a push is not a full list.
  auto changed = rowsOf({2, 9});
  changed["2"].columns[4] = "renamed";
  dock.updateData(changed);
  EXPECT_EQ(selectedIds(), QList<int>({2, 3}));
  EXPECT_EQ(callbacks, QList<QList<int>>());
  EXPECT_EQ(shownIds(), QList<int>({1, 2, 3, 4, 5, 6, 9}));
  // The new name is read through the view's model, which shows that the change went all the way up
  // the chain and not only into the held rows.
  EXPECT_EQ(viewIndexOf(2).siblingAtColumn(4).data().toString(), "renamed");
  EXPECT_EQ(dock.items().size(), 7);
}

// The two cases lie on either side of the limit. Removing 300 of 400 rows gives rowsRemoved
// signals and no reset; removing 301 gives one reset and no rowsRemoved at all.
TEST_F(GuiListDock, RemovalsGoRowByRowUpToThreeHundredThenRebuildOnce) {
  struct Case {
    int removed;
    bool rebuilt;
  };
  for (const Case c : {Case{300, false}, Case{301, true}}) {
    // Each case has its own dock with all 400 rows, since the case before has removed most of its
    // own.
    CustomModelViewDock own;
    own.setCatchUpFarm(farm);
    const auto all = rowsOf(range(1, 400));
    own.init("Jobs", constants::modelListJob,
             ui::list::listDescription(constants::modelListJob, jobColumns), [&all] { return all; },
             {});
    QCoreApplication::processEvents();
    QAbstractItemModelTester tester(own.filterModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    // Both spies start after the load, whose own reset would otherwise be counted.
    QSignalSpy resets(own.treeModel().get(), &QAbstractItemModel::modelReset);
    QSignalSpy removals(own.treeModel().get(), &QAbstractItemModel::rowsRemoved);
    QList<QVariant> ids;
    for (int id = 1; id <= c.removed; ++id) ids.append(id);
    own.removeItems(ids);
    EXPECT_EQ(resets.count(), c.rebuilt ? 1 : 0) << c.removed;
    EXPECT_EQ(removals.isEmpty(), c.rebuilt) << c.removed;
    // Checked on the tree and on the held items: 100 rows are left in the first case and 99 in the
    // second.
    EXPECT_EQ(own.treeModel()->rowCount(), 400 - c.removed);
    EXPECT_EQ(own.items().size(), 400 - c.removed);
  }
}

TEST_F(GuiListDock, RemovalsKeepTheSurvivorsSelected) {
  load(range(1, 6));
  select({2, 4});
  callbacks.clear();
  // An empty list must leave the selection alone and make no call.
  dock.removeItems({});
  EXPECT_EQ(selectedIds(), QList<int>({2, 4}));
  EXPECT_EQ(callbacks, QList<QList<int>>());

  // The current row goes: the survivor becomes current and the callback hears of it.
  dock.removeItems({"2", 5});
  // An id may come as text or as a number: "2" and 5 both found their rows. Row 5 was not
  // selected, so 4 is what remains of the selection.
  EXPECT_EQ(selectedIds(), QList<int>({4}));
  EXPECT_EQ(shownIds(), QList<int>({1, 3, 4, 6}));
  ASSERT_FALSE(callbacks.isEmpty());
  EXPECT_EQ(callbacks.last(), QList<int>({4}));

  // The only selected row goes: no neighbour takes its place, and the callback hears nothing.
  select({3});
  // Cleared after the selection, which makes a call of its own, so that only the removal is judged
  // below.
  callbacks.clear();
  dock.removeItems({3});
  EXPECT_EQ(selectedIds(), QList<int>());
  EXPECT_EQ(shownIds(), QList<int>({1, 4, 6}));
  EXPECT_EQ(callbacks, QList<QList<int>>());
}

// A row made current without being selected, as the list makes its first row current when it
// takes the focus back, is no choice: the callback hears nothing, and the row's cells stay.
TEST_F(GuiListDock, ARowMadeCurrentUnselectedIsNoChoice) {
  load(range(1, 3));
  QList<int> derived;
  CustomModelViewDock::ColumnFunctions functions;
  // Notes the id of each row that the function for column 8 is run on, so an empty list means that
  // it never ran.
  functions.insert(8, [&derived](const auto&, const QModelIndex& index) {
    derived.append(index.siblingAtColumn(0).data().toInt());
  });
  dock.setColumnFunctions(functions);
  // NoUpdate moves the current row to 2 and leaves the selection empty, which an ordinary click
  // would not do.
  dock.treeView()->selectionModel()->setCurrentIndex(viewIndexOf(2), QItemSelectionModel::NoUpdate);
  EXPECT_EQ(callbacks, QList<QList<int>>());
  EXPECT_EQ(derived, QList<int>());
  select({3});
  ASSERT_FALSE(callbacks.isEmpty());
  EXPECT_EQ(callbacks.last(), QList<int>({3}));
  // value(0) gives 0 when the function never ran, so the check fails plainly instead of reading an
  // empty list.
  EXPECT_EQ(derived.value(0), 3);
}

TEST_F(GuiListDock, TheCallbackGetsTheCurrentRowOnly) {
  load(range(1, 6));
  select({1, 2, 3});
  callbacks.clear();
  // Adds row 5 to the three selected rows and makes it current. Four rows are then selected, but
  // the callback is given only the current one.
  dock.treeView()->selectionModel()->setCurrentIndex(
      viewIndexOf(5), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ASSERT_FALSE(callbacks.isEmpty());
  // How often the callback runs is left open; what matters is that no call carries the other
  // selected rows.
  for (const auto& call : callbacks) EXPECT_EQ(call, QList<int>({5}));
  EXPECT_EQ(selectedIds().size(), 4);
}

TEST_F(GuiListDock, ColumnFunctionsRunOnTheSelectedRow) {
  load(range(1, 3));
  select({2});
  QList<QPair<int, int>> calls;  // (column, id)
  CustomModelViewDock::ColumnFunctions functions;
  // Put in as 11 and then 8, yet run as 8 and then 11: the order follows the column number, not
  // the order of insertion.
  for (const int column : {11, 8}) {
    functions.insert(column, [&calls, column](const auto& tree, const QModelIndex& index) {
      // The view hands over an index of the filter model, while the function expects one of the
      // tree model it is given. The dock has to map it first and also move to the function's own
      // column.
      EXPECT_EQ(index.model(), tree.get());
      EXPECT_EQ(index.column(), column);
      calls.append({column, index.siblingAtColumn(0).data().toInt()});
    });
  }
  dock.setColumnFunctions(functions);
  // The slot is called by hand, after the functions are set, so each runs exactly once; the
  // selection made earlier does not count.
  dock.itemSelected(viewIndexOf(2), {});
  EXPECT_EQ(calls, (QList<QPair<int, int>>{{8, 2}, {11, 2}}));
}

TEST_F(GuiListDock, BlanksAroundTheTermSeparatorGo) {
  load({1});
  struct Case {
    QString separator;
    QString typed;
    QString searched;
  };
  // Blanks go at both ends and next to the separator; a blank inside a term stays. With "," the
  // text " a , b" is searched as "a,b", but with "|" the comma is plain text and " a , b " only
  // loses its outer blanks.
  const Case cases[] = {
      {",", " a , b", "a,b"},    {",", "a ,b ,  c", "a,b,c"}, {",", "a b", "a b"},
      {"|", "a | b", "a|b"},  // escaped: a metacharacter works as a separator
      {"|", " a , b ", "a , b"}, {".", "a . b", "a.b"},
  };
  for (const Case& c : cases) {
    // Holds for one pass of the loop; the old setting is back before the next case sets its own.
    kilntest::ScopedConfigValue separator(constants::configUIFilterTermSeparator, c.separator);
    dock.setFilter(c.typed);
    // The field keeps the text exactly as typed, and only the pattern given to the filter is
    // tidied.
    EXPECT_EQ(dock.findChild<QLineEdit*>("searchText")->text(), c.typed);
    EXPECT_EQ(dock.filterModel()->filterRegularExpression().pattern(), c.searched)
        << c.separator.toStdString() << " " << c.typed.toStdString();
    // Emptied while this case's separator still holds, so the next case starts with no filter set.
    dock.setFilter(QString());
  }
}

TEST_F(GuiListDock, StatusButtonsFilterByTheCheckedNames) {
  load(range(1, 6));
  // Column 3 holds the status. The empty name gets no button and no place in the layout.
  dock.setStatuses(3, {"running", "", "pending"});
  const auto buttons = dock.statusButtons();
  // The map sorts its keys, so pending comes first here, while the layout below keeps the order
  // given, running first.
  ASSERT_EQ(buttons.keys(), QList<QString>({"pending", "running"}));
  auto* layout = dock.findChild<QVBoxLayout*>("statusButtonLayout");
  ASSERT_EQ(layout->count(), 3) << "no gap for the empty name";
  EXPECT_EQ(layout->itemAt(0)->widget(), buttons["running"]);
  EXPECT_EQ(layout->itemAt(1)->widget(), buttons["pending"]);
  EXPECT_NE(layout->itemAt(2)->spacerItem(), nullptr);

  // Running are the ids with remainder 1 when divided by 3, here 1 and 4.
  buttons["running"]->setChecked(true);
  EXPECT_EQ(shownIds(), QList<int>({1, 4}));
  // Checked names are joined by "or": pending adds 3 and 6 to the running rows. With no name
  // checked the filter is off, not empty, and all six rows show again.
  buttons["pending"]->setChecked(true);
  EXPECT_EQ(shownIds(), QList<int>({1, 3, 4, 6}));
  buttons["running"]->setChecked(false);
  buttons["pending"]->setChecked(false);
  EXPECT_EQ(shownIds(), range(1, 6));
}

TEST_F(GuiListDock, TheUserButtonShowsOnlyTheUsersJobs) {
  rows = rowsOf({1, 2});
  // The job's user is the login in lower case, so a login with capitals must still match it. The
  // rows are set up here because load() would overwrite them with rows of amy.
  rows.insert("3", jobRow(3, util::username().toLower()));
  dock.setCatchUpFarm(farm);
  dock.init("Jobs", constants::modelListJob,
            ui::list::listDescription(constants::modelListJob, jobColumns), [this] { return rows; },
            {});
  QCoreApplication::processEvents();
  auto* mine = dock.findChild<QToolButton*>("onlyUsersJobsButton");
  mine->setChecked(true);
  EXPECT_EQ(shownIds(), QList<int>({3}));
  mine->setChecked(false);
  EXPECT_EQ(shownIds(), QList<int>({1, 2, 3}));
}

TEST_F(GuiListDock, AWorkerListNeverShowsTheUserButton) {
  // Turns on icons for the status buttons, so that the refreshes below run with that setting.
  kilntest::ScopedConfigValue icons(constants::configUIStatusButtonShowIcons, true);
  load({1}, constants::modelListWorker);
  // The check comes after showing the dock and after each refresh, because each of them could
  // bring the button back.
  dock.show();
  auto* mine = dock.findChild<QToolButton*>("onlyUsersJobsButton");
  EXPECT_TRUE(mine->isHidden());
  emit ui::ThemeManager::self()->themeChanged();
  EXPECT_TRUE(mine->isHidden());
  dock.updateIconColor();
  EXPECT_TRUE(mine->isHidden());
}

TEST_F(GuiListDock, ButtonsAreAsHighAsThePresetCombo) {
  load({1});
  dock.show();
  // The combo box sets the measure, and its height is read after the dock is shown, when the
  // layout has given it its real size.
  const int h = dock.findChild<QComboBox*>("presetCombo")->height();
  EXPECT_EQ(dock.standardButtonSize(), QSize(h, h));
  for (const char* name : {"addPresetButton", "configureButton", "addLevelButton"}) {
    auto* button = dock.findChild<QToolButton*>(name);
    EXPECT_EQ(button->size(), QSize(h, h)) << name;
    // Eight less than the button leaves four pixels on each side; the clear button below uses six,
    // so three on each side. With a height of 24 the icons are 16 and 18.
    EXPECT_EQ(button->iconSize(), QSize(h - 8, h - 8)) << name;
  }
  EXPECT_EQ(dock.findChild<QToolButton*>("clearLevelsButton")->iconSize(), QSize(h - 6, h - 6));
}

TEST_F(GuiListDock, ALinkedDockShowsTheSameListWithItsOwnCallback) {
  load(range(1, 4));
  dock.setStatuses(3, {"running", "failed"});
  dock.setLevelState({"User"});
  CustomModelViewDock linked;
  linked.setCatchUpFarm(farm);
  // The second dock never has init called; title, kind, rows, statuses and levels all come to it
  // through the link. It does need its own farm first.
  dock.link(&linked);
  QCoreApplication::processEvents();
  EXPECT_EQ(linked.windowTitle(), "Jobs");
  EXPECT_EQ(linked.type(), constants::modelListJob);
  EXPECT_EQ(idsOf(linked.items()), range(1, 4));
  EXPECT_EQ(linked.statuses(), QList<QString>({"running", "failed"}));
  EXPECT_EQ(linked.statusColumn(), 3);
  EXPECT_EQ(linked.levelState(), QList<QString>({"User"}));
  callbacks.clear();
  // Selecting in the linked dock must not reach the callback that was set on the first one.
  linked.itemSelected(linked.treeView()->model()->index(0, 0), {});
  EXPECT_EQ(callbacks, QList<QList<int>>());
}

TEST_F(GuiListDock, CatchUpRowsArriveLikeAPush) {
  auto fake = std::make_shared<kilntest::FakeCatchUpFarm>();
  const int start = kilntest::FakeCatchUpFarm::startTime;
  // Replaced before load(), because the dock is given its farm there.
  farm = fake;
  // Both changes lie after the load's stamp. Row 2 is already held and 9 is not, so the catch-up
  // has one row to update and one to add.
  fake->changed = {{"2", start + 20}, {"9", start + 10}};
  load({1, 2});
  EXPECT_EQ(dock.lastCheckStamp(), start);
  select({1});
  callbacks.clear();
  fake->advance(65000);
  // The catch-up works on its own, so the test keeps handling events until the third row is there,
  // for ten seconds at most.
  ASSERT_TRUE(QTest::qWaitFor([this] { return dock.items().size() == 3; }, 10000));
  EXPECT_EQ(shownIds(), QList<int>({1, 2, 9}));
  EXPECT_EQ(viewIndexOf(9).siblingAtColumn(4).data().toString(), "re-read 9");
  EXPECT_EQ(fake->windowsSeen().first().from, start) << "the first window starts at the load";
  // Both ids are fetched in a single read, in the order of their keys, although 9 changed before
  // 2.
  EXPECT_EQ(fake->readsSeen(), (QList<QList<QVariant>>{{"2", "9"}}));
}

// Uses no fixture, because the dock must go at a chosen moment and a farm kept in a member would
// never be released during the test.
TEST(GuiListDockEnd, DestroyingTheDockEndsItsCatchUpAtOnce) {
  // The seed gives the catch-up task a long first wait, so the task is still in it when the dock
  // is destroyed.
  struct WaitingFarm : QuietFarm {
    std::uint32_t seed() override { return kilntest::seedWithStagger(50, 59); }
  };
  auto farm = std::make_shared<WaitingFarm>();
  // Watches the farm without owning it, so it expires as soon as the last owner lets go.
  const std::weak_ptr<WaitingFarm> watch = farm;
  {
    CustomModelViewDock dock;
    dock.setCatchUpFarm(farm);
    // Gives up the test's own share. From here only the dock and its task keep the farm alive.
    farm.reset();
    dock.init("Jobs", constants::modelListJob,
              ui::list::listDescription(constants::modelListJob, jobColumns),
              [] { return rowsOf({1}); }, {});
    QCoreApplication::processEvents();
  }
  // The farm can only be gone once the task has ended and dropped its share. The wait allows for
  // the task letting go a little after the dock's destructor.
  EXPECT_TRUE(QTest::qWaitFor([&watch] { return watch.expired(); }, 10000))
      << "the task still waits out its stagger";
}

}  // namespace gui_list_dock_test
