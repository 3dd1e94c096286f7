// The dependency graph of a process group kept by the simulated farm: the group's records
// refreshed from the farm, drawn, and clicked.

#include <gtest/gtest.h>

#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QScreen>
#include <QTest>

#include "FarmSeed.h"
#include "FarmsimMainWindow.h"
#include "KilnFarmTest.h"
#include "config/Constants.h"
#include "type/KilnItem.h"
#include "ui/list/ListRows.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/DependencyGraphWidget.h"
#include "ui/widget/GraphScene.h"

namespace dependency_graph_farm_test {

using ui::widget::DependencyGraphWidget;
using Job = std::shared_ptr<type::KilnJob>;

// The fixture submits jobs to the farm, then builds the job list the graph reads from, with jobs
// that carry no more than an id and a process group. Names, labels and callbacks seen by the tests
// therefore have to come from the refresh that setJob() triggers through the window.
class GuiDependencyGraphFarm : public kilntest::FarmTest {
 protected:
  void SetUp() override {
    FarmTest::SetUp();
    // Two jobs of groups of their own first, so the group's ids are not 1 .. 12.
    ASSERT_EQ(submit({job("lone one", 2), job("lone two", 2)}).size(), 2u);
    ZxJobList group;
    farmsim::dependencyGroup(3, group);
    // submit() takes a vector, so the list is emptied into one; shift() takes a job out each time,
    // which is what ends the loop.
    std::vector<ZxJob*> jobs;
    while (group.length() > 0) jobs.push_back(group.shift());
    // The tests name these jobs by literal id, so setup stops here if the numbering moves. The
    // group's own id is 3, that of its first job.
    ASSERT_EQ(submit(jobs), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    advance(5);

    // The job list as pulled at start: ids and process groups, no callbacks yet.
    ZxJobList all;
    // The range takes in jobs 1 and 2 as well, so the graph has to pick its group out of a longer
    // list.
    ASSERT_TRUE(kilntest::queryJobs("1-14", all));
    QList<std::shared_ptr<type::KilnItem>> items;
    for (int i = 0; i < all.length(); ++i) {
      auto listed = std::make_shared<type::KilnJob>();
      listed->id = all.get(i)->id();
      listed->pgrp = all.get(i)->pgrp();
      jobs_.append(listed);
      auto item = std::make_shared<type::KilnItem>(QList<QVariant>{listed->id}, nullptr);
      // The same shared pointer goes to jobs_ and to the list item, so listed() hands out the
      // object the dock holds.
      item->setElement(listed);
      items.append(item);
    }
    dock.init(QStringLiteral("Jobs"), config::constants::modelListWorker,
              ui::list::listDescription(config::constants::modelListWorker, {QStringLiteral("ID")}),
              {}, {});
    dock.setItems(items);
    graph.setMainWindow(&window);
  }

  Job listed(int id) {
    for (const Job& job : jobs_) {
      if (job->id == id) return job;
    }
    return nullptr;
  }
  // Gives null for an id without a node. Callers dereference the result directly, so ask only for
  // jobs of the group drawn.
  QGraphicsRectItem* boxOf(int id) {
    for (const auto& node : graph.nodes()) {
      if (node->id == id) return node->box;
    }
    return nullptr;
  }
  template <typename T>
  int count() {
    int n = 0;
    // qgraphicsitem_cast goes by the item's type() and gives null for another kind; each match
    // adds one.
    for (QGraphicsItem* item : graph.scene()->items()) n += qgraphicsitem_cast<T*>(item) != nullptr;
    return n;
  }

  QList<Job> jobs_;
  ui::widget::CustomModelViewDock dock;
  kilntest::FarmsimMainWindow window;
  // Declared last, so it is destroyed first, while the dock and window it was given still exist.
  DependencyGraphWidget graph;
};

TEST_F(GuiDependencyGraphFarm, GroupRefreshedInOneRequestEqualsOneRequestPerJob) {
  QList<Job> single, grouped;
  for (int id = 3; id <= 14; ++id) {
    auto a = std::make_shared<type::KilnJob>();
    a->id = id;
    auto b = std::make_shared<type::KilnJob>();
    b->id = id;
    single.append(a);
    grouped.append(b);
  }
  // Twelve jobs cost twelve requests here; the group call below adds one, hence 13.
  for (const Job& job : single) window.refreshJob(job, true);
  EXPECT_EQ(window.requests, 12);
  window.refreshJobs(grouped);
  EXPECT_EQ(window.requests, 13);
  for (qsizetype i = 0; i < single.size(); ++i) {
    // Separate objects were filled by the two routes, so equality shows that the group request
    // drops no compared field.
    EXPECT_EQ(*single[i], *grouped[i]) << single[i]->id;
    EXPECT_EQ(grouped[i]->pgrp, 3);
  }
  // Index 11 is job 14, as the ids start at 3.
  EXPECT_EQ(grouped[11]->label, QStringLiteral("deliver"));
  EXPECT_EQ(grouped[11]->callbacks.size(), 1);
}

TEST_F(GuiDependencyGraphFarm, SelectingAJobDrawsItsGroup) {
  graph.setJob(listed(9), &dock);
  EXPECT_EQ(window.requests, 1);
  ASSERT_EQ(graph.nodes().size(), 12u);
  // Jobs 1 and 2 come earlier in the list but belong to other process groups, so the first node is
  // job 3.
  EXPECT_EQ(graph.nodes().front()->id, 3);
  EXPECT_EQ(graph.nodes().front()->name, QStringLiteral("orchard sh40 plate"));
  EXPECT_EQ(count<QGraphicsRectItem>(), 12);
  // Every trigger but "self", by id or by label, within the group; one line each.
  EXPECT_EQ(count<QGraphicsLineItem>(), 18);
  EXPECT_EQ(graph.scene()->boxes().size(), 12u);
  // "render" (11) waits on "light" (9) by label: the awaited job lies above.
  EXPECT_LT(boxOf(9)->rect().top(), boxOf(11)->rect().top());

  // Saving a picture is optional: without the variable the string is empty and nothing is shown on
  // screen.
  const QString screenshot = qEnvironmentVariable("KILN_GRAPH_SCREENSHOT");
  if (!screenshot.isEmpty()) {
    graph.resize(1000, 760);
    graph.show();
    // The grab below reads screen pixels, so the window must really be exposed first. Window id 0
    // means the whole screen, which is why the area is in global coordinates.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    graph.graphicsView()->fitInView(graph.scene()->sceneRect(), Qt::KeepAspectRatio);
    QTest::qWait(300);
    const QRect area(graph.mapToGlobal(QPoint(0, 0)), graph.size());
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .save(screenshot));
  }
}

TEST_F(GuiDependencyGraphFarm, ClickingABoxSelectsItsJobWithoutRedrawing) {
  graph.setJob(listed(5), &dock);
  // These are item pointers: an equal list later means the very same items, not merely a similar
  // drawing.
  const QList<QGraphicsItem*> drawn = graph.scene()->items();
  QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
  press.setScenePos(boxOf(12)->rect().center());
  press.setButton(Qt::LeftButton);
  press.setButtons(Qt::LeftButton);
  QCoreApplication::sendEvent(graph.scene(), &press);
  EXPECT_EQ(window.selected, QList<int>{12});
  // The selection refreshes the detail panels, which show the clicked job: not redrawn.
  graph.setJob(listed(12), &dock);
  EXPECT_EQ(graph.scene()->items(), drawn);
  // The graph still counts as job 5's, although job 12 was clicked and then passed to setJob().
  EXPECT_EQ(graph.shownJobId(), 5);
  EXPECT_EQ(graph.clickHoldTimer()->interval(), 500);
  EXPECT_TRUE(graph.clickHoldTimer()->isActive());
}

}  // namespace dependency_graph_farm_test
