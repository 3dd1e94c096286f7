// The banned-hosts and running-instances panels over the shared record models,
// against the simulated farm: the MAC addresses handed to the main window, the
// banned-host menu, and the worker filter.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "KilnFarmTest.h"
#include "ScopedAdministrator.h"
#include "model/DataModelManager.h"
#include "model/RunningInstanceFilterProxyModel.h"
#include "plugin/PluginManager.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/widget/BannedHostsWidget.h"
#include "ui/widget/RunningInstancesWidget.h"

namespace {

using ui::widget::BannedHostsWidget;
using ui::widget::RunningInstancesWidget;

// Takes the length from the string itself instead of searching for a terminator.
QString text(const ZxString& value) {
  return QString::fromUtf8(value.value(), value.length());
}

// Adds banning to the simulated farm. The tests ban first and then have the panel fetch the
// records, by its refresh button or by an update of the shared model.
class GuiFarmRecordPanels : public kilntest::FarmTest {
 protected:
  // Bans the workers of these indexes, as removing them from the farm does.
  void ban(const QList<int>& workers) {
    auto* names = new ZxStringList;
    for (int i : workers) names->append(new ZxString(farm->workerName(i)));
    std::unique_ptr<ZxMessage> reply = ask(1001, names);
    // ASSERT leaves ban() but not the calling test; a ban that failed shows up again there as a
    // wrong row count.
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->tag(), 1);
  }
  // Rows need not come in the order of banning, so both sides of a comparison are sorted first.
  static QStringList sorted(QStringList list) {
    list.sort();
    return list;
  }
  // A window installs its theme's style sheet and font; later tests expect the ones before.
  static std::shared_ptr<void> keepLookAndFeel() {
    // A shared_ptr made with a deleter runs it even for a null pointer, so the result restores the
    // look when its last copy goes. The style sheet and font are captured at the call, which
    // therefore has to come before the window is built.
    return std::shared_ptr<void>(nullptr,
                                 [sheet = qApp->styleSheet(), font = QApplication::font()](void*) {
                                   qApp->setStyleSheet(sheet);
                                   QApplication::setFont(font);
                                 });
  }
};

TEST_F(GuiFarmRecordPanels, SelectedBannedHostsHandTheMainWindowTheirMacAddresses) {
  kilntest::ScopedAdministrator admin(true);
  // Declared before the window, so the restoring happens after the window is destroyed.
  const auto restore = keepLookAndFeel();
  ui::KilnUIMainWindow window;
  ban({1, 2, 3});
  BannedHostsWidget panel;
  QTest::mouseClick(panel.refreshButton(), Qt::LeftButton);
  QTreeView* tree = panel.bannedHostsTree();
  ASSERT_EQ(tree->model()->rowCount(), 3);
  EXPECT_EQ(tree->model()->headerData(2, Qt::Horizontal).toString(), "MAC");

  tree->selectAll();
  EXPECT_EQ(sorted(window.getSelectedBannedHosts()),
            sorted({text(farm->workerMac(1).value()), text(farm->workerMac(2).value()),
                    text(farm->workerMac(3).value())}));
  // Replaces the selection of three rows by the first one. The window has to replace its list as
  // well: one address, not the earlier three.
  tree->selectionModel()->select(tree->model()->index(0, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_EQ(window.getSelectedBannedHosts().size(), 1);
  tree->clearSelection();
  EXPECT_TRUE(window.getSelectedBannedHosts().isEmpty());
}

// The same signal is sent twice, once for a point below the rows and once for a row, and the
// content of the menu tells the two apart.
TEST_F(GuiFarmRecordPanels, BannedHostMenuIsFilledAfreshOverARowOnly) {
  ban({0});
  BannedHostsWidget panel;
  model::DataModelManager::updateBannedHosts();  // what the menu's actions do
                                                 // after they ran
  QTreeView* tree = panel.bannedHostsTree();
  ASSERT_EQ(tree->model()->rowCount(), 1);
  // The view needs a real layout, as the points below come from its viewport and row rectangles. A
  // height of 300 leaves free space under the single row.
  panel.resize(600, 300);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  // The menu comes from the registry that the window's initialisation prepares.
  const auto restore = keepLookAndFeel();
  ui::KilnUIMainWindow window;
  plugin::PluginManager::me()->init();
  // A marker: if it is still there, the menu was not touched; if it is gone, the menu was cleared
  // before filling.
  panel.contextMenu()->addAction("left from before");
  emit tree->customContextMenuRequested(QPoint(5, tree->viewport()->height() - 3));
  EXPECT_EQ(panel.contextMenu()->actions().size(), 1) << "below the last row: no menu";
  EXPECT_FALSE(panel.contextMenu()->isVisible());
  emit tree->customContextMenuRequested(tree->visualRect(tree->model()->index(0, 0)).center());
  EXPECT_TRUE(panel.contextMenu()->actions().isEmpty()) << "cleared, then filled by the plug-ins";
  panel.contextMenu()->hide();
}

TEST_F(GuiFarmRecordPanels, WorkerFilterOfTheRunningInstances) {
  // Equal limits fix the running time at 100, far beyond the 5 that the test advances, so the
  // instances are still running when the panel refreshes. The restart makes the farm take up the
  // options.
  options.frameMinSec = options.frameMaxSec = 100;
  restart();
  ASSERT_EQ(submit({job("busy", 8, 4), job("busier", 8, 4)}).size(), 2u);  // an instance a slot
  advance(5);
  RunningInstancesWidget panel;
  QTest::mouseClick(panel.refreshButton(), Qt::LeftButton);
  QAbstractItemModel* shown = panel.runningInstancesList()->model();
  EXPECT_EQ(shown, panel.runningInstancesModel());
  const int all = shown->rowCount();
  ASSERT_GE(all, 2);
  // Counts the first worker's rows by hand from the unfiltered model. There must be some, but not
  // all: otherwise the table below could not tell a working filter from one that passes or drops
  // everything.
  int onFirst = 0;
  for (int row = 0; row < all; ++row)
    onFirst += shown->index(row, 2).data().toString() == text(farm->workerName(0));
  ASSERT_GT(onFirst, 0);
  ASSERT_LT(onFirst, all);

  struct Case {
    QString filter;
    int rows;
  };
  // The two ends differ: an expression that is not valid hides all rows, an empty one hides none.
  const Case cases[] = {
      {text(farm->workerName(0)), onFirst},
      {text(farm->workerName(0)).toUpper(), onFirst},  // any letter case
      {"sim-w0*", all},
      {"no-such-worker", 0},
      {"[", 0},  // no valid expression
      {"", all},
  };
  for (const Case& c : cases) {
    panel.setFilter(c.filter);
    // setFilter() goes through the visible field, so the text there and the filtered rows stay in
    // step.
    EXPECT_EQ(panel.workerFilter()->text(), c.filter);
    EXPECT_EQ(shown->rowCount(), c.rows) << c.filter.toStdString();
  }
  panel.setFilter("no-such-worker");
  ASSERT_EQ(shown->rowCount(), 0);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  // QLineEdit has no accessor for its clear button, so it is found as the tool button among its
  // children.
  auto* clear = panel.workerFilter()->findChild<QToolButton*>();
  ASSERT_NE(clear, nullptr);
  clear->click();
  // Waits instead of checking at once, so the test does not depend on the text being emptied
  // within click() itself.
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel.workerFilter()->text().isEmpty(); }));
  EXPECT_EQ(shown->rowCount(), all) << "the clear button shows every row again";

  // A selected row covers its columns, but the panel hands out one index a row, in column 0 and
  // belonging to the filter model. The size therefore equals the number of rows.
  panel.runningInstancesList()->selectAll();
  const QModelIndexList selected = panel.selectedIndexList();
  EXPECT_EQ(selected.size(), all);
  for (const QModelIndex& index : selected) {
    EXPECT_EQ(index.column(), 0);
    EXPECT_EQ(index.model(), panel.runningInstancesModel());
  }
}

TEST_F(GuiFarmRecordPanels, FormsOfTheTwoPanels) {
  BannedHostsWidget banned;
  RunningInstancesWidget running;
  struct Panel {
    QWidget* panel;
    const char* name;
    const char* tree;
  };
  // The panels share their form apart from the names in this list, so one loop checks both.
  for (const Panel& p : {Panel{&banned, "BannedHostsWidget", "bannedHostsTree"},
                         Panel{&running, "RunningInstancesWidget", "runningInstancesTree"}}) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(p.panel->objectName(), p.name);
    EXPECT_EQ(p.panel->size(), QSize(920, 324));
    auto* layout = p.panel->findChild<QVBoxLayout*>("verticalLayout");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->spacing(), 2);
    EXPECT_EQ(layout->contentsMargins(), QMargins());
    EXPECT_NE(p.panel->findChild<QHBoxLayout*>("horizontalLayout"), nullptr);
    auto* refresh = p.panel->findChild<QToolButton*>("refreshButton");
    ASSERT_NE(refresh, nullptr);
    EXPECT_TRUE(refresh->text().isEmpty());
    EXPECT_FALSE(refresh->icon().isNull());
    auto* tree = p.panel->findChild<QTreeView*>(p.tree);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(tree->showDropIndicator());
    EXPECT_EQ(tree->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(tree->verticalScrollMode(), QAbstractItemView::ScrollPerItem);
    EXPECT_TRUE(tree->uniformRowHeights());
    // Together with the double-click setting below, this makes the tree behave as a flat table.
    EXPECT_FALSE(tree->itemsExpandable());
    EXPECT_TRUE(tree->isSortingEnabled());
    EXPECT_TRUE(tree->allColumnsShowFocus());
    EXPECT_FALSE(tree->expandsOnDoubleClick());
    EXPECT_FALSE(tree->isHeaderHidden());
    EXPECT_EQ(tree->header()->sortIndicatorSection(), 0);
    EXPECT_EQ(tree->header()->sortIndicatorOrder(), Qt::AscendingOrder);
  }
  // QWidget emits customContextMenuRequested for a right click under this policy alone; the
  // banned-host menu hangs on that signal.
  EXPECT_EQ(banned.bannedHostsTree()->contextMenuPolicy(), Qt::CustomContextMenu);
  EXPECT_EQ(running.workerFilter()->placeholderText(), "Filter worker...");
  // The filter test clicks this button to show the rows again.
  EXPECT_TRUE(running.workerFilter()->isClearButtonEnabled());
}

}  // namespace
