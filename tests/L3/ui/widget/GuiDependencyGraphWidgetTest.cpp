// The dependency graph against a fake main window and a job list holding the given jobs.

#include <gtest/gtest.h>

#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QLabel>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>
#include <functional>

#include "FakeMainWindow.h"
#include "GraphFixtures.h"
#include "config/Constants.h"
#include "type/KilnItem.h"
#include "type/KilnWorker.h"
#include "ui/list/ListRows.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/DependencyGraphWidget.h"
#include "ui/widget/GraphScene.h"

namespace dependency_graph_test {

using ui::widget::CustomModelViewDock;
using ui::widget::DependencyGraphWidget;
using Job = std::shared_ptr<type::KilnJob>;

// Triggers left out are a null string and give no callback, while an empty but non-null string
// would give one callback without triggers. Jobs share process group 1 unless told otherwise, so
// they land in one graph by default.
Job makeJob(int id, const QString& triggers = {}, int pgrp = 1) {
  auto job = std::make_shared<type::KilnJob>();
  job->id = id;
  job->pgrp = pgrp;
  job->name = QStringLiteral("job %1").arg(id);
  job->status = QStringLiteral("pending");
  if (!triggers.isNull()) {
    type::KilnCallback callback;
    callback.triggers = triggers;
    job->callbacks.append(callback);
  }
  return job;
}

// Ascending order runs from the bottom of the stack up, which for sibling items of equal z is the
// order they were added. Tests that index the result, such as lines[0] or texts[1], depend on
// this.
template <typename T>
QList<T*> itemsOf(const QGraphicsScene& scene) {
  QList<T*> found;
  for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
    if (auto* typed = qgraphicsitem_cast<T*>(item)) found.append(typed);
  }
  return found;
}

// The fixture joins a fake window, a job list and the graph. A test fills the list with hold(),
// calls setJob() directly or through show(), then reads nodes(), connections() and the scene's
// items. Mouse and menu events go straight to the scene, so no test has to show the widget. The
// fake window records refreshes, selections and menus for checking afterwards.
class GuiDependencyGraph : public testing::Test {
 protected:
  GuiDependencyGraph() {
    // The window comes before any setJob(), since refreshes are asked of it.
    graph.setMainWindow(&window);
    dock.init(QStringLiteral("Jobs"), config::constants::modelListWorker,
              ui::list::listDescription(config::constants::modelListWorker, {QStringLiteral("ID")}),
              {}, {});
    // Handles events posted during construction now, so they do not fall into the middle of a
    // test.
    QCoreApplication::processEvents();
  }

  // The job list holds these jobs (and a worker, which the graph must pass over).
  void hold(const QList<Job>& jobs) {
    QList<std::shared_ptr<type::KilnItem>> items;
    // The worker stands first in the list, so code that took every element for a job would meet it
    // at once.
    auto worker = std::make_shared<type::KilnItem>(QList<QVariant>{QStringLiteral("w1")}, nullptr);
    worker->setElement(std::make_shared<type::KilnWorker>());
    items.append(worker);
    for (const Job& job : jobs) {
      auto item = std::make_shared<type::KilnItem>(QList<QVariant>{job->id}, nullptr);
      item->setElement(job);
      items.append(item);
    }
    // Takes the place of the earlier list: tests call hold() again with the full set they want,
    // not with additions.
    dock.setItems(items);
  }
  // The second argument is an index into the jobs, not an id. The list is filled first because the
  // graph looks up the group there.
  void show(const QList<Job>& jobs, int shown = 0) {
    hold(jobs);
    graph.setJob(jobs.at(shown), &dock);
  }
  ui::widget::GraphScene& scene() { return *graph.scene(); }
  // Null when the id has no node. The box belongs to the current drawing, so look it up again
  // after a redraw.
  QGraphicsRectItem* boxOf(int id) {
    for (const auto& node : graph.nodes()) {
      if (node->id == id) return node->box;
    }
    return nullptr;
  }
  QPointF centreOf(int id) { return boxOf(id)->rect().center(); }

  // Only a press is sent, with no release, so what the tests see is the effect of the press alone.
  void sendPress(const QPointF& at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setScenePos(at);
    press.setButtonDownScenePos(button, at);
    press.setButton(button);
    press.setButtons(button);
    press.setModifiers(modifiers);
    QCoreApplication::sendEvent(&scene(), &press);
  }
  void sendContextMenu(const QPointF& at) {
    QGraphicsSceneContextMenuEvent menu(QEvent::GraphicsSceneContextMenu);
    menu.setScenePos(at);
    QCoreApplication::sendEvent(&scene(), &menu);
  }

  kilntest::FakeMainWindow window;
  CustomModelViewDock dock;
  // Last of the three members and so the first destroyed, before the dock and window it refers to.
  DependencyGraphWidget graph;
};

TEST_F(GuiDependencyGraph, FormBeforeAnyJob) {
  EXPECT_EQ(graph.objectName(), QStringLiteral("DependencyGraphWidget"));
  EXPECT_EQ(graph.windowTitle(), QStringLiteral("Form"));
  EXPECT_EQ(graph.size(), QSize(400, 300));
  auto* layout = graph.findChild<QVBoxLayout*>(QStringLiteral("verticalLayout"));
  ASSERT_NE(layout, nullptr);
  auto* title = graph.findChild<QLabel*>(QStringLiteral("titleText"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QStringLiteral("Select A Job"));
  EXPECT_EQ(title->alignment(), Qt::AlignCenter);
  auto* view = graph.findChild<QGraphicsView*>(QStringLiteral("graphicsView"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->scene(), graph.scene());
  EXPECT_EQ(graph.scene()->backgroundBrush(), QBrush(Qt::lightGray, Qt::SolidPattern));
  EXPECT_TRUE(graph.scene()->items().isEmpty());
  // -1 stands for no job shown.
  EXPECT_EQ(graph.shownJobId(), -1);

  // A parent's name is not taken over by the graph inside it, while a name set on the graph itself
  // after construction stays.
  QWidget named;
  named.setObjectName(QStringLiteral("dependencyGraph"));
  DependencyGraphWidget inside(&named);
  EXPECT_EQ(inside.objectName(), QStringLiteral("DependencyGraphWidget"));
  DependencyGraphWidget preset;
  preset.setObjectName(QStringLiteral("dependencyGraph"));
  EXPECT_EQ(preset.objectName(), QStringLiteral("dependencyGraph"));
}

// ---- triggers -----------------------------------------------------------------------------

struct Expected {
  QString status, scope, reference;
  // A number that fits an int is kept even when no such job is in the group, so 99 gives 99. 0
  // means the reference resolved to nothing: an unknown label, or 2147483648, one more than an int
  // holds.
  int target;
};

struct TriggerCase {
  // Also used as the test's name suffix, so it must be unique and made of letters and digits.
  const char* name;
  QString triggers;  // of job 1; the group also holds job 2 ("render") and job 3 ("comp")
  QList<Expected> connections;
};

class GuiDependencyGraphTriggers : public GuiDependencyGraph,
                                   public testing::WithParamInterface<TriggerCase> {};

// Only job 1 has triggers; jobs 2 and 3 are there to be found by id or label. For "done-job-2
// done-job-render" both tokens resolve to job 2 with equal status and scope, so one connection is
// expected, and it keeps the first token's reference, "2". Connections are compared in the order
// of the tokens.
TEST_P(GuiDependencyGraphTriggers, GiveTheseConnections) {
  auto first = makeJob(1, GetParam().triggers);
  auto render = makeJob(2);
  render->label = QStringLiteral("render");
  auto comp = makeJob(3);
  comp->label = QStringLiteral("comp");
  show({first, render, comp});
  QList<Expected> got;
  for (const auto& c : graph.connections()) {
    EXPECT_EQ(c->source, 1);
    // A repeated token is expected to be absent from the list, not present with this flag set.
    EXPECT_FALSE(c->duplicate);
    got.append({c->status, c->scope, c->reference, c->target});
  }
  // Must stop the test on a mismatch, as the loop below indexes both lists by one counter.
  ASSERT_EQ(got.size(), GetParam().connections.size());
  for (qsizetype i = 0; i < got.size(); ++i) {
    const Expected& want = GetParam().connections[i];
    EXPECT_EQ(got[i].status, want.status) << i;
    EXPECT_EQ(got[i].scope, want.scope) << i;
    EXPECT_EQ(got[i].reference, want.reference) << i;
    EXPECT_EQ(got[i].target, want.target) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GuiDependencyGraphTriggers,
    testing::Values(
        TriggerCase{"byId", QStringLiteral("complete-job-2"), {{"complete", "job", "2", 2}}},
        TriggerCase{"doneAndCompleteToOneJob",
                    QStringLiteral("done-job-2 complete-job-2"),
                    {{"done", "job", "2", 2}, {"complete", "job", "2", 2}}},
        TriggerCase{
            "repeatedToken", QStringLiteral("done-job-2 done-job-2"), {{"done", "job", "2", 2}}},
        // The reference is not compared: a label and an id of one job are one line.
        TriggerCase{"idAndLabelOfOneJob",
                    QStringLiteral("done-job-2 done-job-render"),
                    {{"done", "job", "2", 2}}},
        TriggerCase{"whiteSpaceRuns",
                    QStringLiteral("  done-job-2\t\n failed-work-3  "),
                    {{"done", "job", "2", 2}, {"failed", "work", "3", 3}}},
        TriggerCase{"selfAndTwoParts", QStringLiteral("done-job-self done-job complete"), {}},
        TriggerCase{
            "selfIsCaseSensitive", QStringLiteral("done-job-Self"), {{"done", "job", "Self", 0}}},
        TriggerCase{"partsAfterTheThirdIgnored",
                    QStringLiteral("killed-subjob-3-7-x"),
                    {{"killed", "subjob", "3", 3}}},
        TriggerCase{"emptyPartsKept",
                    QStringLiteral("done--2 --3"),
                    {{"done", "", "2", 2}, {"", "", "3", 3}}},
        TriggerCase{"labels",
                    QStringLiteral("done-job-comp complete-job-render"),
                    {{"done", "job", "comp", 3}, {"complete", "job", "render", 2}}},
        TriggerCase{"labelsAreCaseSensitive",
                    QStringLiteral("done-job-Comp"),
                    {{"done", "job", "Comp", 0}}},
        TriggerCase{
            "digitsAndLettersAreALabel", QStringLiteral("done-job-2b"), {{"done", "job", "2b", 0}}},
        TriggerCase{"idBeyond32Bits",
                    QStringLiteral("done-job-2147483648 done-job-2147483647"),
                    {{"done", "job", "2147483648", 0}, {"done", "job", "2147483647", 2147483647}}},
        TriggerCase{"outsideTheGroup", QStringLiteral("done-job-99"), {{"done", "job", "99", 99}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuiDependencyGraph, LaterJobWithALabelWinsIt) {
  auto a = makeJob(1, QStringLiteral("done-job-shared"));
  auto b = makeJob(2);
  auto c = makeJob(3);
  // Both jobs get the same label; job 3 stands later in the list, so the trigger resolves to 3 and
  // not to 2.
  b->label = c->label = QStringLiteral("shared");
  show({a, b, c});
  ASSERT_EQ(graph.connections().size(), 1u);
  EXPECT_EQ(graph.connections()[0]->target, 3);
}

// Repeats are dropped per source job. These two triggers agree in status, scope and target, yet
// each job keeps its own line.
TEST_F(GuiDependencyGraph, SameTriggerOfTwoJobsIsTwoLines) {
  show({makeJob(1, QStringLiteral("done-job-3")), makeJob(2, QStringLiteral("done-job-3")),
        makeJob(3)});
  ASSERT_EQ(graph.connections().size(), 2u);
  EXPECT_EQ(graph.connections()[0]->source, 1);
  EXPECT_EQ(graph.connections()[1]->source, 2);
  EXPECT_EQ(itemsOf<QGraphicsLineItem>(scene()).size(), 2);
}

// ---- group and refresh --------------------------------------------------------------------

TEST_F(GuiDependencyGraph, GroupIsTheListsJobsOfTheProcessGroupRefreshedInOneRequest) {
  auto a = makeJob(10, {}, 5);
  auto other = makeJob(11, {}, 6);
  // Two jobs of group 5 with one of group 6 between them in the list, so the graph has to filter
  // and not take a run of neighbours.
  auto b = makeJob(12, {}, 5);
  // The list holds job 12 before job 10: its order is kept.
  bool busyWhileRefreshing = false;
  // Plays the farm's answer: job 10 has no callbacks until the refresh gives it one. A line in the
  // scene therefore shows that callbacks were read after the refresh.
  window.refresh = [&](type::KilnJob& job) {
    // Sampled from inside the refresh, because the graph is no longer busy by the time setJob()
    // returns.
    busyWhileRefreshing = graph.isBusy();
    if (job.id != 10) return;
    type::KilnCallback callback;
    callback.triggers = QStringLiteral("done-job-12");
    job.callbacks = {callback};
  };
  hold({b, other, a});
  graph.setJob(a, &dock);
  // One request holding both ids in list order; job 11 is left out.
  EXPECT_EQ(window.groupRefreshes, (QList<QList<int>>{{12, 10}}));
  EXPECT_EQ(window.singleRefreshes, 0);
  EXPECT_TRUE(busyWhileRefreshing);
  EXPECT_FALSE(graph.isBusy());
  ASSERT_EQ(graph.nodes().size(), 2u);
  EXPECT_EQ(graph.nodes()[0]->id, 12);
  EXPECT_EQ(graph.nodes()[1]->id, 10);
  // The refreshed callbacks are the ones drawn.
  EXPECT_EQ(itemsOf<QGraphicsLineItem>(scene()).size(), 1);
  EXPECT_EQ(graph.titleText()->text(), QStringLiteral("Dependency Graph For Job 10"));
}

// The job shown is drawn again only when the list holds its group otherwise than drawn: a
// box whose job was killed or whose figures moved takes the new state.
TEST_F(GuiDependencyGraph, TheShownGroupIsDrawnAgainOnlyWhenItChanged) {
  auto a = makeJob(1, QStringLiteral("done-job-2"));
  auto b = makeJob(2);
  show({a, b});
  // Pointers of the drawn items. If the next setJob() rebuilt the scene, they would differ.
  const QList<QGraphicsItem*> first = scene().items();
  graph.setJob(a, &dock);
  EXPECT_EQ(scene().items(), first);
  // Still the single request made by show(): an unchanged group costs no refresh.
  EXPECT_EQ(window.groupRefreshes.size(), 1);

  // The changes pile up on one job, so by the "figures" step it is already killed and renamed. The
  // progress stays empty until the tally has a total.
  struct Change {
    const char* what;
    std::function<void(type::KilnJob&)> apply;
    QString progress;  // of the job shown, afterwards
  };
  const Change changes[] = {
      {"status of the job shown", [](type::KilnJob& job) { job.status = "killed"; }, ""},
      {"name", [](type::KilnJob& job) { job.name = "renamed"; }, ""},
      {"figures",
       [](type::KilnJob& job) {
         job.todoTally.total = 4;
         job.todoTally.done = 1;
       },
       "25% 1/4"},
  };
  // Starts at 1 for the drawing made by show(); each change must add exactly one request.
  int refreshes = 1;
  for (const Change& change : changes) {
    // Alters the object the list holds, so the list now differs from what was drawn although the
    // job shown is the same.
    change.apply(*a);
    graph.setJob(a, &dock);
    EXPECT_EQ(window.groupRefreshes.size(), ++refreshes) << change.what;
    ASSERT_EQ(graph.nodes().size(), 2u) << change.what;
    EXPECT_EQ(graph.nodes()[0]->status, a->status) << change.what;
    EXPECT_EQ(graph.nodes()[0]->name, a->name) << change.what;
    EXPECT_EQ(graph.nodes()[0]->progress, change.progress) << change.what;
  }
  // Another job of the group changed too: drawn with the rest.
  b->status = QStringLiteral("complete");
  graph.setJob(a, &dock);
  EXPECT_EQ(window.groupRefreshes.size(), ++refreshes);
  EXPECT_EQ(graph.nodes()[1]->status, QStringLiteral("complete"));

  // A job of another group forces a redraw, and so does the return to job 1, though its group has
  // not changed since it was last drawn. Those are the two extra requests counted below.
  auto lone = makeJob(3, {}, 9);
  hold({a, b, lone});
  graph.setJob(lone, &dock);
  EXPECT_EQ(itemsOf<QGraphicsRectItem>(scene()).size(), 1);
  graph.setJob(a, &dock);
  EXPECT_EQ(window.groupRefreshes.size(), refreshes + 2);
  EXPECT_EQ(itemsOf<QGraphicsRectItem>(scene()).size(), 2);
}

TEST_F(GuiDependencyGraph, JobNotInTheListIsNotDrawn) {
  auto a = makeJob(1, QStringLiteral("done-job-2"));
  // Same process group as job 1, but missing from the list. Being passed to setJob() does not earn
  // it a box.
  auto notListed = makeJob(2);
  hold({a});
  // Shown from elsewhere (the job of another list): its group is what the list holds of it.
  graph.setJob(notListed, &dock);
  ASSERT_EQ(graph.nodes().size(), 1u);
  EXPECT_EQ(graph.nodes()[0]->id, 1);
  // The refresh covers what the list holds, so job 2 is not asked for either.
  EXPECT_EQ(window.groupRefreshes, (QList<QList<int>>{{1}}));
  // The trigger naming it gives a connection but no line.
  EXPECT_EQ(graph.connections().size(), 1u);
  EXPECT_TRUE(itemsOf<QGraphicsLineItem>(scene()).isEmpty());
  EXPECT_EQ(itemsOf<QGraphicsRectItem>(scene()).size(), 1);
}

// ---- drawing ------------------------------------------------------------------------------

TEST_F(GuiDependencyGraph, ItemsPerBoxTextAndLine) {
  // Four tokens, one repeated: done on 2, complete on 2 and done on 3 remain, which makes three
  // lines.
  auto a = makeJob(1, QStringLiteral("done-job-2 complete-job-2 done-job-2 done-job-3"));
  a->todoTally.total = 3;
  a->todoTally.done = 1;
  auto b = makeJob(2);
  auto c = makeJob(3);
  // Job 3 has neither name nor progress, and still counts for two texts: 3 + 2 + 2 = 7.
  c->name.clear();
  auto outside = makeJob(4, {}, 2);
  // In the list but in process group 2, so it adds no box or text.
  hold({a, b, c, outside});
  graph.setJob(b, &dock);
  EXPECT_EQ(itemsOf<QGraphicsRectItem>(scene()).size(), 3);
  // Three lines of text for job 1 (id, name, progress), two for each of the others.
  EXPECT_EQ(itemsOf<QGraphicsSimpleTextItem>(scene()).size(), 7);
  EXPECT_EQ(itemsOf<QGraphicsLineItem>(scene()).size(), 3);
  // Lines come after every box and text.
  const QList<QGraphicsItem*> order = scene().items(Qt::AscendingOrder);
  for (qsizetype i = 0; i < order.size(); ++i) {
    // With 3 boxes, 7 texts and 3 lines there are 13 items, so exactly indexes 10 to 12 must be
    // lines.
    EXPECT_EQ(qgraphicsitem_cast<QGraphicsLineItem*>(order[i]) != nullptr, i >= order.size() - 3)
        << i;
  }
  for (QGraphicsRectItem* box : itemsOf<QGraphicsRectItem>(scene())) {
    EXPECT_TRUE(box->flags() & QGraphicsItem::ItemIsSelectable);
    EXPECT_EQ(box->rect().size(), QSizeF(125, 75));
    EXPECT_EQ(box->pen(), QPen(Qt::black));
    // The scene keeps its own register of boxes, and each box drawn has to be in it once.
    EXPECT_EQ(scene().boxes().count(box), 1u);
  }
}

TEST_F(GuiDependencyGraph, LayoutPositionIsTheBoxCorner) {
  // Job 2 waits on job 1: graphviz puts the tail (2) two ranks above, larger y.
  show({makeJob(1), makeJob(2, QStringLiteral("done-job-1"))});
  // Boxes are 75 high, so job 1 covers y from 36 to 111 and job 2 starts at 181, leaving a gap of
  // 70 for the line.
  EXPECT_EQ(boxOf(1)->rect().topLeft(), QPointF(72, 36));
  EXPECT_EQ(boxOf(2)->rect().topLeft(), QPointF(72, 181));
  EXPECT_EQ(graph.nodes()[0]->x, 72.0f);
  EXPECT_EQ(graph.nodes()[0]->y, 36.0f);
}

TEST_F(GuiDependencyGraph, LineEndsAtTheBoxSidesOrAtTheCentreOfItsOwnBox) {
  auto a = makeJob(1);
  auto b = makeJob(2, QStringLiteral("done-job-1"));
  // A trigger naming the job by its own id does give a line; only the word "self" is passed over.
  auto self = makeJob(3, QStringLiteral("done-job-3"), 1);
  show({a, b, self});
  const QList<QGraphicsLineItem*> lines = itemsOf<QGraphicsLineItem>(scene());
  ASSERT_EQ(lines.size(), 2);
  const QLineF between = lines[0]->line();
  // Job 1's box is above job 2's: the line leaves 1 by its bottom and enters 2 by its top.
  const QRectF target = boxOf(1)->boundingRect();
  // boundingRect() is half a pen width larger than rect() on each side, so line ends meet the
  // outer edge of the border. It is in item coordinates, which match the scene's as long as the
  // boxes stay at position (0, 0).
  const QRectF source = boxOf(2)->boundingRect();
  EXPECT_DOUBLE_EQ(between.p1().y(), target.bottom());
  EXPECT_DOUBLE_EQ(between.p2().y(), source.top());
  EXPECT_DOUBLE_EQ(between.p1().x(), target.center().x());
  // A box joined to itself crosses none of its sides.
  EXPECT_EQ(lines[1]->line().p1(), boxOf(3)->boundingRect().center());
  EXPECT_EQ(lines[1]->line().p2(), boxOf(3)->boundingRect().center());
}

TEST_F(GuiDependencyGraph, TextLinesAreCentredOnTheBox) {
  // Three shapes of text block: id, name and progress; id and name; id and progress.
  auto three = makeJob(1);
  three->todoTally.total = 3;
  three->todoTally.done = 1;
  three->todoTally.complete = 1;
  auto two = makeJob(2);
  auto noName = makeJob(3);
  // With no name but some progress, the second line is the progress, so no empty line is left
  // between.
  noName->name.clear();
  noName->todo = 4;
  noName->todoTally.total = 4;
  noName->todoTally.done = 3;
  noName->todoTally.complete = 3;
  show({three, two, noName});
  QMap<int, QList<QGraphicsSimpleTextItem*>> texts;
  // Texts are matched to jobs by place: a text belongs to the box that contains its centre. This
  // also checks that the texts lie inside their boxes.
  for (auto* text : itemsOf<QGraphicsSimpleTextItem>(scene())) {
    for (const auto& node : graph.nodes()) {
      if (node->box->rect().contains(text->sceneBoundingRect().center())) {
        texts[node->id].append(text);
      }
    }
  }
  auto textsOf = [&](int id) {
    QStringList lines;
    for (auto* text : texts[id]) lines.append(text->text());
    return lines;
  };
  EXPECT_EQ(textsOf(1), (QStringList{"1", "job 1", "33% 1/3"}));
  EXPECT_EQ(textsOf(2), (QStringList{"2", "job 2"}));
  EXPECT_EQ(textsOf(3), (QStringList{"3", "75% 3/4"}));
  for (int id : {1, 2, 3}) {
    const QList<QGraphicsSimpleTextItem*>& lines = texts[id];
    qreal height = 0;
    for (auto* line : lines) height += line->boundingRect().height();
    const QList<qreal> offsets = lines.size() == 3
                                     ? QList<qreal>{-height / 2, -height / 6, height / 6}
                                     : QList<qreal>{-height / 2, 0};
    const QPointF centre = centreOf(id);
    for (qsizetype i = 0; i < lines.size(); ++i) {
      EXPECT_DOUBLE_EQ(lines[i]->pos().x(), centre.x() - lines[i]->boundingRect().width() / 2);
      EXPECT_DOUBLE_EQ(lines[i]->pos().y(), centre.y() + offsets[i]) << id << " line " << i;
      EXPECT_EQ(lines[i]->font().pointSize(), 10);
    }
  }
}

// The done items out of the tally's total: a failed or killed item is done, and the job's own
// item count is not what the tally counts.
TEST_F(GuiDependencyGraph, ProgressIsTheDoneCountOfTheTallyTotal) {
  struct Case {
    const char* what;
    type::KilnStatusTally tally;
    int todo;
    QString progress;
  };
  // Done is given by itself and not summed from the other counts, so a case can tell it apart from
  // complete.
  const auto tally = [](int total, int done, int complete, int failed, int killed) {
    type::KilnStatusTally made;
    made.total = total;
    made.done = done;
    made.complete = complete;
    made.failed = failed;
    made.killed = killed;
    return made;
  };
  // The percentage is an integer division: 2 of 3 gives 200 / 3 = 66, not 67. A tally total of 0
  // gives an empty text, even when the job has 3 items of its own.
  const Case cases[] = {
      {"one done of three", tally(3, 1, 0, 1, 0), 0, "33% 1/3"},
      {"truncated, not rounded", tally(3, 2, 2, 0, 0), 3, "66% 2/3"},
      {"failed and killed items are done", tally(4, 4, 2, 1, 1), 4, "100% 4/4"},
      {"out of the tally, not the job's count", tally(5, 1, 1, 0, 0), 10, "20% 1/5"},
      {"no items", tally(0, 0, 0, 0, 0), 3, ""},
  };
  for (const Case& c : cases) {
    auto job = makeJob(1);
    job->todo = c.todo;
    job->todoTally = c.tally;
    graph.setJob(makeJob(99, {}, 99), &dock);  // another job first, so the next one is drawn
    show({job});
    ASSERT_EQ(graph.nodes().size(), 1u) << c.what;
    EXPECT_EQ(graph.nodes()[0]->progress, c.progress) << c.what;
    QStringList texts;
    for (auto* text : itemsOf<QGraphicsSimpleTextItem>(scene())) texts.append(text->text());
    // Without progress the box has two texts and no empty third one.
    const QStringList expected =
        c.progress.isEmpty() ? QStringList{"1", "job 1"} : QStringList{"1", "job 1", c.progress};
    EXPECT_EQ(texts, expected) << c.what;
  }
}

// The name must show its tags as plain characters; QGraphicsSimpleTextItem does not interpret rich
// text.
TEST_F(GuiDependencyGraph, JobTextIsNeverMarkup) {
  auto job = makeJob(1);
  job->name = QStringLiteral("<b>bold</b>");
  show({job});
  const auto texts = itemsOf<QGraphicsSimpleTextItem>(scene());
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[1]->text(), QStringLiteral("<b>bold</b>"));
}

TEST_F(GuiDependencyGraph, BrushesForStatus) {
  // Columns are the status, the box fill and the text colour. The last two rows pin the fallback:
  // a status in another case or an empty one gets magenta with black text.
  const QList<std::tuple<QString, Qt::GlobalColor, Qt::GlobalColor>> table{
      {"complete", Qt::blue, Qt::black},
      {"failed", Qt::red, Qt::black},
      {"killed", Qt::black, Qt::white},
      {"dying", Qt::gray, Qt::white},
      {"registering", Qt::darkGray, Qt::white},
      {"badlogin", Qt::black, Qt::white},
      {"running", Qt::green, Qt::black},
      {"pending", Qt::darkGray, Qt::white},
      {"blocked", Qt::yellow, Qt::black},
      {"suspended", Qt::yellow, Qt::black},
      {"failing", Qt::darkRed, Qt::black},
      {"Running", Qt::magenta, Qt::black},
      {"", Qt::magenta, Qt::black}};
  for (const auto& [status, fill, text] : table) {
    EXPECT_EQ(graph.brushForStatus(status), QBrush(fill, Qt::SolidPattern)) << status.toStdString();
    EXPECT_EQ(graph.brushForStatusText(status), QBrush(text, Qt::SolidPattern))
        << status.toStdString();
  }
  // The table calls the brush functions directly; this part checks that drawing uses them for both
  // box and text.
  auto failed = makeJob(1);
  failed->status = QStringLiteral("failed");
  show({failed});
  EXPECT_EQ(boxOf(1)->brush(), QBrush(Qt::red));
  for (auto* text : itemsOf<QGraphicsSimpleTextItem>(scene()))
    EXPECT_EQ(text->brush(), QBrush(Qt::black));
}

TEST_F(GuiDependencyGraph, PensForConnections) {
  // Status picks the colour and scope picks the dashes. Qt measures dash lengths in pen widths, so
  // {4, 4} at width 2 is 8 units drawn and 8 left out. An unknown status falls back to magenta, an
  // empty scope to a solid line.
  const QList<std::tuple<QString, QString, Qt::GlobalColor, QList<qreal>>> table{
      {"complete", "job", Qt::blue, {}},
      {"failed", "work", Qt::red, {4, 4}},
      {"done", "subjob", Qt::black, {4, 2, 2, 2}},
      {"killed", "Job", Qt::darkRed, {}},
      {"Done", "", Qt::magenta, {}}};
  for (const auto& [status, scope, colour, dashes] : table) {
    // The pen needs only status and scope, so a bare connection without source or target will do.
    DependencyGraphWidget::Connection connection;
    connection.status = status;
    connection.scope = scope;
    const QPen pen = graph.penForConnection(&connection);
    EXPECT_EQ(pen.color(), QColor(colour)) << status.toStdString();
    EXPECT_EQ(pen.width(), 2);
    EXPECT_EQ(pen.style(), dashes.isEmpty() ? Qt::SolidLine : Qt::CustomDashLine);
    if (!dashes.isEmpty()) {
      EXPECT_EQ(pen.dashPattern(), dashes) << scope.toStdString();
    }
  }
}

TEST_F(GuiDependencyGraph, SceneRectStartsBelowZero) {
  show({makeJob(1)});
  // Reaches left of and above everything else. Having no pen, its bounds are exactly -5 and 0,
  // with no half pen width added.
  scene().addRect(QRectF(-5, 0, 10, 10), QPen(Qt::NoPen));
  // The scene reports its changes through the event loop, so the rectangle is read only after a
  // pass.
  QCoreApplication::processEvents();
  // The top stays at 1 although an item begins at 0, while the left and bottom edges follow the
  // items.
  EXPECT_EQ(scene().sceneRect().top(), 1);
  EXPECT_EQ(scene().sceneRect().bottom(), scene().itemsBoundingRect().bottom());
  EXPECT_EQ(scene().sceneRect().left(), -5);
}

// ---- clicks -------------------------------------------------------------------------------

TEST_F(GuiDependencyGraph, ClickSelectsTheJobAndHoldsTheGraph) {
  auto a = makeJob(1, QStringLiteral("done-job-2"));
  auto b = makeJob(2);
  // Job 1 is the one shown; the press on job 2 selects it without making it the shown job.
  show({a, b});
  sendPress(centreOf(2), Qt::LeftButton, Qt::NoModifier);
  EXPECT_TRUE(boxOf(2)->isSelected());
  EXPECT_EQ(window.selected, QList<int>{2});
  EXPECT_TRUE(graph.isBusy());
  EXPECT_TRUE(graph.clickHoldTimer()->isActive());
  EXPECT_EQ(graph.clickHoldTimer()->interval(), 500);
  // The selection's own refresh of the panels does not redraw the graph.
  graph.setJob(b, &dock);
  // A job of another group would normally force a redraw, so the shown id staying at 1 proves that
  // the hold turns the call away.
  auto lone = makeJob(3, {}, 8);
  hold({a, b, lone});
  graph.setJob(lone, &dock);
  EXPECT_EQ(graph.shownJobId(), 1);
  // Once the hold ends, selections redraw again.
  graph.clickHoldTimer()->start(0);
  QTRY_VERIFY(!graph.isBusy());
  graph.setJob(lone, &dock);
  EXPECT_EQ(graph.shownJobId(), 3);
}

TEST_F(GuiDependencyGraph, ModifierOrRightPressSelectsNothing) {
  show({makeJob(1)});
  // Each modifier is tried with the left button and the right button without any, so every row has
  // just one reason to be ignored.
  for (auto [button, modifiers] :
       {std::pair{Qt::LeftButton, Qt::KeyboardModifiers(Qt::ControlModifier)},
        std::pair{Qt::LeftButton, Qt::KeyboardModifiers(Qt::ShiftModifier)},
        std::pair{Qt::LeftButton, Qt::KeyboardModifiers(Qt::AltModifier)},
        std::pair{Qt::RightButton, Qt::KeyboardModifiers(Qt::NoModifier)}}) {
    sendPress(centreOf(1), button, modifiers);
    EXPECT_TRUE(scene().selectedItems().isEmpty());
  }
  // Checked once after the loop, since the window gathers selections from all the presses.
  EXPECT_TRUE(window.selected.isEmpty());
}

TEST_F(GuiDependencyGraph, ContextMenuOnABoxSelectsItFirst) {
  show({makeJob(1), makeJob(2)});
  // Job 1 is shown and nothing is selected, so the selection of job 2 can come only from the menu
  // event.
  sendContextMenu(centreOf(2));
  EXPECT_TRUE(boxOf(2)->isSelected());
  EXPECT_EQ(window.selected, QList<int>{2});
  EXPECT_EQ(window.menus, 1);
}

TEST_F(GuiDependencyGraph, ContextMenuOnEmptySpaceClearsTheSelectionAndShowsNoMenu) {
  show({makeJob(1)});
  // There has to be a selection for the click on empty space to clear.
  boxOf(1)->setSelected(true);
  window.selected.clear();
  // Well beyond the corner of the only box, so no item lies under the point.
  sendContextMenu(boxOf(1)->rect().bottomRight() + QPointF(200, 200));
  EXPECT_TRUE(scene().selectedItems().isEmpty());
  EXPECT_EQ(window.menus, 0);
}

// ---- large groups -------------------------------------------------------------------------

QList<Job> chainOfJobs(int count, int pgrp, int firstId) {
  QList<Job> jobs;
  // Each job waits on the one before it. From id 1 with a count of 3, job 1 has no trigger, job 2
  // has "done-job-1" and job 3 "done-job-2", so a chain always has one line fewer than boxes. The
  // null string gives the first job no callback at all.
  for (int i = 0; i < count; ++i) {
    jobs.append(makeJob(firstId + i,
                        i ? QStringLiteral("done-job-%1").arg(firstId + i - 1) : QString(), pgrp));
  }
  return jobs;
}

TEST_F(GuiDependencyGraph, LargeGroupIsLaidOutWhileTheWindowGoesOn) {
  const QList<Job> jobs = chainOfJobs(2000, 1, 1);
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  // A zero timer fires on each pass of the event loop, so the ticks show that the loop kept
  // turning while the layout was being worked out.
  timer.start(0);
  show(jobs);
  // No events have run since show() returned, so an empty scene means that the call did not wait
  // for the layout.
  EXPECT_TRUE(scene().items().isEmpty()) << "laid out on the GUI thread";
  // Runs the event loop until the items appear, for at most a minute.
  QTRY_VERIFY_WITH_TIMEOUT(!scene().items().isEmpty(), 60000);
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(itemsOf<QGraphicsRectItem>(scene()).size(), 2000);
  EXPECT_EQ(itemsOf<QGraphicsLineItem>(scene()).size(), 1999);
}

TEST_F(GuiDependencyGraph, LargeGroupLaidOutAfterAnotherJobWasShownIsDropped) {
  // One job over the limit, the smallest chain that counts as large.
  QList<Job> jobs = chainOfJobs(DependencyGraphWidget::backgroundLayoutNodes + 1, 1, 1);
  auto lone = makeJob(5000, {}, 2);
  jobs.append(lone);
  show(jobs);
  // The lone job's group of one is drawn while the chain's layout may still be under way.
  graph.setJob(lone, &dock);
  // Lets the pool finish and then delivers what it posted, so that a late layout would reach the
  // scene before the checks. The second pass handles events posted during the first.
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  // A single box means that the chain's result was thrown away, neither replacing the lone job nor
  // being added to it.
  EXPECT_EQ(itemsOf<QGraphicsRectItem>(scene()).size(), 1);
  EXPECT_EQ(graph.shownJobId(), 5000);
}

}  // namespace dependency_graph_test
