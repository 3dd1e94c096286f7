#include "ui/widget/TimeGraphWidget.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <QFontDatabase>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <functional>

#include "QtPrinters.h"
#include "ScopedTimeZone.h"
#include "model/JobHistory.h"
#include "type/KilnJob.h"
#include "ui/widget/TimeGraphItems.h"

// Defined by the address sanitizer's runtime when it is linked: the heap it serves, which the C
// library's figures then leave out.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace time_graph_test {

using ui::widget::TimeGraphWidget;

size_t heapInUse() {
  if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// 2024-01-05 09:03:07 UTC.
const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1704445387, Qt::UTC).toLocalTime();

struct Work {
  int start;  // seconds after kStart; -1: never started
  int end;    // seconds after kStart; -1: not set
  const char* status = "complete";
  int instance = 0;
};

std::shared_ptr<type::KilnJob> job(int id, const std::vector<Work>& works, int lastUpdate = 0,
                                   int completion = -1,
                                   const std::vector<int>& instances = {0, 1, 2, 3}) {
  auto made = std::make_shared<type::KilnJob>();
  made->id = id;
  for (int instance : instances) {
    type::KilnSubJob sub;
    sub.id = instance;
    made->subJobs.append(sub);
  }
  made->lastUpdate = kStart.addSecs(lastUpdate);
  made->timeStart = kStart;
  made->timeComplete =
      completion < 0 ? QVariant(QStringLiteral("--")) : QVariant(kStart.addSecs(completion));
  for (const Work& w : works) {
    type::KilnWork work;
    work.status = w.status;
    if (w.start >= 0) work.timeStart = kStart.addSecs(w.start);
    if (w.end >= 0) work.timeComplete = kStart.addSecs(w.end);
    work.subId = w.instance;
    made->agenda.append(work);
  }
  return made;
}

// History lines as the job history writes them, of instance records of job 7.
QList<QString> history(const std::vector<std::tuple<int, int, const char*>>& events) {
  ZxHistoryList list;
  for (const auto& [seconds, instance, comment] : events) {
    auto* record = new ZxHistory;
    record->jobid(7);
    record->subid(instance);
    record->comment(comment);
    record->stamp(ZxTime(kStart.addSecs(seconds).toSecsSinceEpoch(), 1));
    list.append(record);
  }
  return model::JobHistory(list).jobHistory();
}

QString title(const TimeGraphWidget& graph, const char* name) {
  return graph.findChild<QLabel*>(name)->text();
}

QSpinBox* spin(const TimeGraphWidget& graph, const char* name) {
  return graph.findChild<QSpinBox*>(name);
}

bool enabled(const TimeGraphWidget& graph, std::initializer_list<const char*> names) {
  bool all = true, any = false;
  for (const char* name : names) {
    all = all && spin(graph, name)->isEnabled();
    any = any || spin(graph, name)->isEnabled();
  }
  EXPECT_EQ(all, any) << "the three controls differ";
  return all;
}

bool frameControls(const TimeGraphWidget& graph) {
  return enabled(graph, {"barWidth", "barSpacing", "maxHeight"});
}

bool timelineControls(const TimeGraphWidget& graph) {
  return enabled(graph, {"instanceBarThickness", "instanceBarSpacing", "instanceMaxWidth"});
}

// Rectangles of the scene in scene coordinates, left to right then top to bottom: rectangle
// items and the bars the graphs draw many to an item.
std::vector<std::pair<QRectF, QColor>> bars(QGraphicsScene* scene) {
  std::vector<std::pair<QRectF, QColor>> found;
  for (QGraphicsItem* item : scene->items()) {
    if (auto* rect = qgraphicsitem_cast<QGraphicsRectItem*>(item))
      found.emplace_back(rect->rect().normalized(), rect->brush().color());
    if (auto* many = qgraphicsitem_cast<ui::widget::TimeGraphBars*>(item))
      for (const auto& bar : many->bars())
        found.emplace_back(item->mapRectToScene(bar.rect), QColor::fromRgba(bar.colour));
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return std::make_pair(a.first.x(), a.first.y()) < std::make_pair(b.first.x(), b.first.y());
  });
  return found;
}

// The scene's texts with their boxes in scene coordinates: text items and the frame numbers.
std::vector<std::pair<QString, QRectF>> textsAndBoxes(QGraphicsScene* scene) {
  std::vector<std::pair<QString, QRectF>> found;
  for (QGraphicsItem* item : scene->items()) {
    if (auto* text = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(item))
      found.emplace_back(text->text(), text->sceneBoundingRect());
    if (auto* numbers = qgraphicsitem_cast<ui::widget::TimeGraphNumbers*>(item))
      for (const auto& label : numbers->labels())
        found.emplace_back(label.text, item->mapRectToScene(label.box));
  }
  return found;
}

QStringList texts(QGraphicsScene* scene) {
  QStringList found;
  for (const auto& [text, box] : textsAndBoxes(scene)) found.append(text);
  found.sort();
  return found;
}

QRectF textBox(QGraphicsScene* scene, const QString& wanted) {
  for (const auto& [text, box] : textsAndBoxes(scene))
    if (text == wanted) return box;
  return {};
}

void show(TimeGraphWidget& graph, const std::shared_ptr<type::KilnJob>& shown,
          const QList<QString>& lines = {}) {
  graph.setHistory(lines);
  graph.setJob(shown);
  graph.initGraphs();
}

// How many "Error in regex" debug messages the step writes.
long regexErrors(const std::function<void()>& step) {
  static std::vector<QString>* sink;
  std::vector<QString> debug;
  sink = &debug;
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtDebugMsg) sink->push_back(message);
      });
  step();
  qInstallMessageHandler(previous);
  return std::count(debug.begin(), debug.end(), "Error in regex");
}

class GuiTimeGraph : public testing::Test {
 protected:
  kilntest::ScopedTimeZone _zone;
};

TEST_F(GuiTimeGraph, Form) {
  TimeGraphWidget graph;
  EXPECT_EQ(graph.objectName(), "TimeGraphWidget");
  EXPECT_EQ(graph.windowTitle(), "Form");
  EXPECT_EQ(graph.size(), QSize(708, 606));
  auto* tabs = graph.findChild<QTabWidget*>();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(tabs->tabText(0), "Frame Times");
  EXPECT_EQ(tabs->tabText(1), "Instance Timelines");
  EXPECT_EQ(tabs->widget(0)->objectName(), "frameTimes");
  EXPECT_EQ(tabs->widget(1)->objectName(), "instanceTimes");
  EXPECT_EQ(title(graph, "frameTitleText"), "Select A Job With Frames");
  EXPECT_EQ(title(graph, "instanceTitleText"), "Select A Job For Timeline");
  struct Spin {
    const char* name;
    int minimum, maximum, value;
  } spins[] = {{"barWidth", 5, 100, 30},         {"barSpacing", 0, 99, 5},
               {"maxHeight", 100, 1000, 400},    {"instanceBarThickness", 5, 100, 30},
               {"instanceBarSpacing", 0, 99, 5}, {"instanceMaxWidth", 100, 1000, 400}};
  for (const Spin& s : spins) {
    QSpinBox* box = spin(graph, s.name);
    ASSERT_TRUE(box) << s.name;
    EXPECT_EQ(box->minimum(), s.minimum) << s.name;
    EXPECT_EQ(box->maximum(), s.maximum) << s.name;
    EXPECT_EQ(box->value(), s.value) << s.name;
    EXPECT_FALSE(box->isEnabled()) << s.name;
  }
  EXPECT_EQ(spin(graph, "barWidth")->toolTip(), "Change Bar Width");
  auto* frameView = graph.findChild<QGraphicsView*>("frameChartView");
  EXPECT_EQ(frameView->scene(), graph.frameScene());
  EXPECT_FALSE(frameView->isInteractive());
  EXPECT_EQ(graph.findChild<QGraphicsView*>("instanceChartView")->scene(), graph.timelineScene());
  EXPECT_EQ(graph.frameScene()->backgroundBrush(), QBrush(Qt::lightGray));
}

TEST_F(GuiTimeGraph, FrameBarsRiseToTheirShareOfTheLongest) {
  TimeGraphWidget graph;
  show(graph, job(7, {{0, 10}, {0, 20, "failed"}, {5, 45, "killed"}}));
  EXPECT_EQ(title(graph, "frameTitleText"), "Frame Times for Job 7");
  EXPECT_TRUE(frameControls(graph));
  const auto drawn = bars(graph.frameScene());
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].first, QRectF(5, -100, 30, 100));
  EXPECT_EQ(drawn[1].first, QRectF(40, -200, 30, 200));
  EXPECT_EQ(drawn[2].first, QRectF(75, -400, 30, 400));
  EXPECT_EQ(drawn[0].second, QColor(Qt::blue));
  EXPECT_EQ(drawn[1].second, QColor(Qt::red));
  EXPECT_EQ(drawn[2].second, QColor(Qt::black));
  EXPECT_EQ(texts(graph.frameScene()),
            (QStringList{"0", "1", "2", "20.00", "3", "40.00", "Frame", "Time (Secs)"}));
  // Value labels end 10 left of the axis, centred on their ticks; frame numbers at y 15.
  const QRectF top = textBox(graph.frameScene(), "40.00");
  EXPECT_DOUBLE_EQ(top.right(), -10);
  EXPECT_DOUBLE_EQ(top.center().y(), -400);
  EXPECT_DOUBLE_EQ(textBox(graph.frameScene(), "2").center().x(), 55);
  EXPECT_DOUBLE_EQ(textBox(graph.frameScene(), "2").top(), 15);
  EXPECT_DOUBLE_EQ(textBox(graph.frameScene(), "Frame").center().x(), 110 / 2.0);
  EXPECT_DOUBLE_EQ(textBox(graph.frameScene(), "Time (Secs)").top(), -450);

  spin(graph, "maxHeight")->setValue(200);
  EXPECT_EQ(bars(graph.frameScene())[2].first, QRectF(75, -200, 30, 200));
  spin(graph, "barWidth")->setValue(10);
  EXPECT_EQ(bars(graph.frameScene())[1].first, QRectF(20, -100, 10, 100));
}

TEST_F(GuiTimeGraph, AxisUnitFromTheLongestFrame) {
  struct Case {
    int longest;
    const char* label;
    const char* topValue;
  } cases[] = {{120, "Time (Secs)", "120.00"},
               {121, "Time (Mins)", "2.02"},
               {7200, "Time (Mins)", "120.00"},
               {7201, "Time (Hours)", "2.00"}};
  for (const Case& c : cases) {
    TimeGraphWidget graph;
    show(graph, job(7, {{0, c.longest}, {0, 1}}));
    const QStringList shown = texts(graph.frameScene());
    EXPECT_TRUE(shown.contains(c.label)) << c.longest;
    EXPECT_TRUE(shown.contains(c.topValue)) << c.longest << shown.join(',').toStdString();
    EXPECT_EQ(bars(graph.frameScene())[0].first.height(), 400) << c.longest;
  }
}

TEST_F(GuiTimeGraph, FramesWithoutTimes) {
  struct Case {
    std::vector<Work> works;
    const char* title;
  } cases[] = {
      {{}, "Select A Job With Frames"},
      {{{0, 0}, {-1, -1, "pending", -1}}, "No Valid Frame Times"},
  };
  for (const Case& c : cases) {
    TimeGraphWidget graph;
    show(graph, job(8, {{0, 10}}));
    ASSERT_FALSE(graph.frameScene()->items().isEmpty());
    show(graph, job(7, c.works));
    EXPECT_EQ(title(graph, "frameTitleText"), c.title);
    EXPECT_FALSE(frameControls(graph));
    EXPECT_TRUE(graph.frameScene()->items().isEmpty());
  }
}

TEST_F(GuiTimeGraph, FrameDurations) {
  TimeGraphWidget graph;
  // A running frame runs to the job's last update; an end before the start counts as none.
  graph.setJob(job(7, {{0, -1, "running"}, {20, 10, "complete"}, {0, 30}}, 40));
  ASSERT_EQ(graph.frameTimes().size(), 3);
  EXPECT_EQ(graph.frameTimes()[0].duration, 40);
  EXPECT_EQ(graph.frameTimes()[1].duration, 0);
  EXPECT_EQ(graph.frameTimes()[2].duration, 30);
  graph.initGraphs();
  EXPECT_EQ(bars(graph.frameScene())[0].first.height(), 400);
  EXPECT_TRUE(texts(graph.frameScene()).contains("40.00"));
}

// A re-read of the job shown brings its frames as they are now, not as first shown.
TEST_F(GuiTimeGraph, TheJobShownIsReadAgain) {
  TimeGraphWidget graph;
  graph.setJob(job(7, {{0, 10}}));
  graph.setJob(job(7, {{0, 10}, {0, 20}}));
  EXPECT_EQ(graph.frameTimes().size(), 2);
  graph.setJob(job(8, {}));
  EXPECT_TRUE(graph.frameTimes().isEmpty());
  graph.setJob(job(7, {{0, 10}, {0, 20}}));
  EXPECT_EQ(graph.frameTimes().size(), 2);
}

TEST_F(GuiTimeGraph, EventsReadFromHistoryLines) {
  TimeGraphWidget graph;
  QList<QString> lines = history({{0, 0, "subjob state: running"},
                                  {5, 12, "worker b: subjob submitted: pending"},
                                  {9, 0, "finished"},
                                  {50, 0, "subjob state: complete"}});
  lines.append("[Jan 5, 2024 9:03:07]  7 - subjob state: running");  // no instance
  lines.append("[Jan 5, 2024 9:03:07]  7.1 - subjob state: ");       // no word
  EXPECT_EQ(regexErrors([&] { graph.setHistory(lines); }), 2);

  const auto& events = graph.instanceEvents();
  ASSERT_EQ(events.size(), 3);
  EXPECT_EQ(events[0].instance, 0);
  EXPECT_EQ(events[0].time, kStart);
  EXPECT_EQ(events[0].state, "running");
  EXPECT_EQ(events[1].instance, 12);
  EXPECT_EQ(events[1].state, "pending");
  EXPECT_EQ(events[1].time, kStart.addSecs(5));
  EXPECT_EQ(events[2].state, "complete");
}

TEST_F(GuiTimeGraph, TimelineRowsFramesAndEvents) {
  TimeGraphWidget graph;
  const QList<QString> lines = history({{0, 0, "subjob state: running"},
                                        {10, 1, "subjob state: running"},
                                        {50, 0, "subjob state: complete"},
                                        {-20, 2, "subjob state: pending"},
                                        {-10, 2, "subjob state: running"},
                                        {-30, 3, "subjob state: failed"}});
  show(graph, job(7, {{0, 50, "complete", 0}, {-1, -1, "pending", -1}}, 100, 60), lines);
  EXPECT_EQ(title(graph, "instanceTitleText"), "Instance Timeline for Job 7");
  EXPECT_TRUE(timelineControls(graph));
  const auto& events = graph.instanceEvents();
  // The next event of the same instance, else the last update when still going, else 1 s.
  EXPECT_EQ(events[0].duration, 50);
  EXPECT_EQ(events[1].duration, 90);
  EXPECT_EQ(events[2].duration, 1);
  EXPECT_EQ(events[3].duration, 10);
  EXPECT_EQ(events[4].duration, 110);
  EXPECT_EQ(events[5].duration, 1);

  // Span 100 s over 400: 4 per second; row r from -(35r + 5) up by 30.
  const auto drawn = bars(graph.timelineScene());
  // Instance 2's pending event ends before the job's start and instance 3's one second too:
  // neither is drawn.
  const std::vector<std::pair<QRectF, QColor>> expected{
      {QRectF(0, -97.5, 400, 15), Qt::green},   // instance 2 running, cut at the start
      {QRectF(0, -35, 200, 30), Qt::blue},      // the frame on instance 0
      {QRectF(0, -27.5, 200, 15), Qt::green},   // instance 0 running
      {QRectF(40, -62.5, 360, 15), Qt::green},  // instance 1 running to the update
      {QRectF(200, -27.5, 6, 15), Qt::blue},    // instance 0 complete: a mark
  };
  ASSERT_EQ(drawn.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(drawn[i].first, expected[i].first) << i;
    EXPECT_EQ(drawn[i].second, expected[i].second) << i;
  }
  const QStringList shown = texts(graph.timelineScene());
  for (const char* text : {"0", "1", "2", "3", "50.00", "100.00", "Start", "Time (Secs)", "End",
                           "Jan 5, 2024", "9:03:07", "9:04:47"})
    EXPECT_TRUE(shown.contains(text)) << text;
  EXPECT_DOUBLE_EQ(textBox(graph.timelineScene(), "3").center().y(), -(3 * 35 + 5 + 15));
  EXPECT_DOUBLE_EQ(textBox(graph.timelineScene(), "End").center().x(), 400);
}

// The row labels of the timeline, row 0 first: the texts that end left of its axis.
QStringList rowLabels(QGraphicsScene* scene) {
  std::vector<std::pair<qreal, QString>> rows;
  for (QGraphicsItem* item : scene->items())
    if (auto* text = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(item))
      if (qFuzzyCompare(text->sceneBoundingRect().right(), -10.0))
        rows.emplace_back(-text->sceneBoundingRect().center().y(), text->text());
  std::sort(rows.begin(), rows.end());
  QStringList labels;
  for (const auto& row : rows) labels.append(row.second);
  return labels;
}

// History lines come from the farm: one may name any instance number. The timeline has a row
// for each of the job's instances only, and an event of another is left out, costing nothing.
TEST_F(GuiTimeGraph, TheTimelineHasRowsForTheJobsInstancesOnly) {
  const QList<QString> lines = history({{0, 3, "subjob state: running"},
                                        {5, INT_MAX, "subjob state: running"},
                                        {20, 7, "subjob submitted: pending"},
                                        {50, 3, "subjob state: complete"}});
  const auto fourInstances =
      job(7, {{0, 50, "complete", 3}, {0, 50, "complete", INT_MAX}}, 100, 60, {0, 1, 2, 3});
  TimeGraphWidget graph;
  const size_t before = heapInUse();
  show(graph, fourInstances, lines);
  const size_t grown = heapInUse() > before ? heapInUse() - before : 0;
  EXPECT_LT(grown, size_t(16) << 20) << "bytes taken by drawing four rows";

  EXPECT_EQ(title(graph, "instanceTitleText"), "Instance Timeline for Job 7");
  const auto& events = graph.instanceEvents();
  ASSERT_EQ(events.size(), 2);
  EXPECT_EQ(events[0].instance, 3);
  EXPECT_EQ(events[0].duration, 50) << "measured to the instance's own next event";
  EXPECT_EQ(events[1].instance, 3);
  EXPECT_EQ(rowLabels(graph.timelineScene()), (QStringList{"0", "1", "2", "3"}));
  EXPECT_LT(graph.timelineScene()->sceneRect().height(), 4 * 35 + 5 + 100);
  // Row 3 from -(3 * 35 + 5) up by 30; the frame of the other instance is not drawn.
  const std::vector<std::pair<QRectF, QColor>> expected{
      {QRectF(0, -140, 200, 30), Qt::blue},
      {QRectF(0, -132.5, 200, 15), Qt::green},
      {QRectF(200, -132.5, 6, 15), Qt::blue},
  };
  const auto drawn = bars(graph.timelineScene());
  ASSERT_EQ(drawn.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(drawn[i].first, expected[i].first) << i;
    EXPECT_EQ(drawn[i].second, expected[i].second) << i;
  }
}

// Instance numbers with gaps take a row each, in their order, labelled with their numbers; a job
// without instances has no timeline.
TEST_F(GuiTimeGraph, InstancesWithGapsTakeARowEach) {
  const QList<QString> lines = history({{0, 9, "subjob state: running"},
                                        {0, 0, "subjob state: running"},
                                        {0, 5, "subjob state: running"}});
  TimeGraphWidget graph;
  show(graph, job(7, {}, 100, 60, {9, 0, 5, 5}), lines);
  EXPECT_EQ(rowLabels(graph.timelineScene()), (QStringList{"0", "5", "9"}));
  // Each running to the last update, in its row: 0, then 1 and 2 for instances 5 and 9.
  const auto drawn = bars(graph.timelineScene());
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].first, QRectF(0, -97.5, 400, 15));
  EXPECT_EQ(drawn[1].first, QRectF(0, -62.5, 400, 15));
  EXPECT_EQ(drawn[2].first, QRectF(0, -27.5, 400, 15));

  show(graph, job(8, {}, 100, 60, {}), lines);
  EXPECT_EQ(title(graph, "instanceTitleText"), "Unable to graph data");
  EXPECT_TRUE(graph.instanceEvents().isEmpty());
  EXPECT_TRUE(graph.timelineScene()->items().isEmpty());
}

TEST_F(GuiTimeGraph, TimelineNeedsEventsAndTimes) {
  const QList<QString> events = history({{0, 0, "subjob state: running"}});
  struct Case {
    const char* name;
    QList<QString> lines;
    int completion;
  } cases[] = {{"no completion", events, -1}, {"no events", history({{0, 0, "other"}}), 60}};
  for (const Case& c : cases) {
    TimeGraphWidget graph;
    show(graph, job(8, {{0, 10}}), events);
    show(graph, job(7, {{0, 10}}, 0, c.completion), c.lines);
    EXPECT_EQ(title(graph, "instanceTitleText"), "Unable to graph data") << c.name;
    EXPECT_FALSE(timelineControls(graph)) << c.name;
    EXPECT_TRUE(graph.timelineScene()->items().isEmpty()) << c.name;
  }
}

TEST_F(GuiTimeGraph, ZeroSpanTimelineStillHasAScale) {
  TimeGraphWidget graph;
  show(graph, job(7, {{0, 0}}, 0, 0), history({{0, 0, "subjob state: complete"}}));
  EXPECT_EQ(title(graph, "instanceTitleText"), "Instance Timeline for Job 7");
  for (const auto& [rect, colour] : bars(graph.timelineScene())) {
    EXPECT_TRUE(qIsFinite(rect.x()) && qIsFinite(rect.width()));
    EXPECT_LE(rect.right(), 400);
  }
  EXPECT_TRUE(texts(graph.timelineScene()).contains("1.00"));
}

// Lines of every kind read as the two patterns and Qt's time parser read them, each line on its
// own: the events, their durations on the timeline, and one debug message per line refused.
TEST_F(GuiTimeGraph, EventLinesReadAsThePatternsRead) {
  const kilntest::ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const QString time = QStringLiteral("[Jan 5, 2024 9:03:07]  ");
  QList<QString> lines = history({{0, 0, "subjob state: running"},
                                  {5, 12, "worker b: subjob submitted: pending"},
                                  {7, 3, "subjob state: pending"},
                                  {50, 0, "subjob state: complete"}});
  lines += QList<QString>{
      time + "7.12 subjob state: running",  // the instance's last digit goes to ".+"
      time + "7.1 - a subjob state: x - b subjob state: y",
      time + "7.1 - subjob state: x subjob state: !",
      "[Jan 5, 2024 9:03:07] x [y]  7.2 - subjob state: running",
      "[]  7.1 - subjob submitted: pending",
      "[]  7.1 - subjob state: running",
      time + "7.1 - subjob state: \trunning",
      time + QStringLiteral("7.1 - subjob state: l\u00e4uft"),
      time + "7.99999999999 - subjob state: running",
      "x" + time + "7.4 - subjob state: running",
      time + "7 - subjob state: running",
      time + "7.5 - subjob state:",
      "[Jan 05, 2024 9:03:07]  7.1 - subjob state: running",
      "[Feb 30, 2024 9:03:07]  7.1 - subjob state: running",
      "[Mar 31, 2024 2:30:00]  7.1 - subjob state: running",  // in the hour the clocks skip
      "[Oct 27, 2024 2:30:00]  7.1 - subjob state: running",  // in the hour they repeat
      "[Jun 30, 2024 23:59:59]  7.1 - subjob state: running",
      "[Jun 30, 2024 24:00:00]  7.1 - subjob state: running",
      "[Dec 1, 999 1:00:00]  7.1 - subjob state: running",
      "[None]  7.1 - subjob state: running",
  };
  const QRegularExpression statePattern(
      QStringLiteral("\\[(.+)\\]\\s+\\d+\\.(\\d+).+ subjob state:\\s+(\\w+)"));
  const QRegularExpression submittedPattern(
      QStringLiteral("\\[(.*)\\]\\s+\\d+\\.(\\d+).+ subjob submitted:\\s+(\\w+)"));
  QList<TimeGraphWidget::InstanceEvent> expected;
  int refused = 0;
  for (const QString& line : lines) {
    const QRegularExpression* pattern =
        line.contains(QLatin1String("subjob state: "))     ? &statePattern
        : line.contains(QLatin1String("subjob submitted")) ? &submittedPattern
                                                           : nullptr;
    if (!pattern) continue;
    const QRegularExpressionMatch match = pattern->match(line);
    if (!match.hasMatch() || match.captured(1).isEmpty() || match.captured(2).isEmpty() ||
        match.captured(3).isEmpty()) {
      ++refused;
      continue;
    }
    bool fits = false;
    TimeGraphWidget::InstanceEvent event;
    event.instance = match.captured(2).toInt(&fits);
    if (!fits) event.instance = 0;
    event.time = QDateTime::fromString(match.captured(1), QStringLiteral("MMM d, yyyy H:mm:ss"));
    event.state = match.captured(3);
    expected.append(event);
  }
  ASSERT_EQ(refused, 3);

  TimeGraphWidget graph;
  EXPECT_EQ(regexErrors([&] {
              show(graph, job(7, {{0, 10}}, 100, 60, {0, 1, 2, 3, 4, 12}), lines);
            }),
            refused);

  const auto& events = graph.instanceEvents();
  ASSERT_EQ(events.size(), expected.size());
  const QDateTime lastUpdate = kStart.addSecs(100);
  for (qsizetype i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].instance, expected[i].instance) << i;
    EXPECT_EQ(events[i].time.isValid(), expected[i].time.isValid()) << i;
    EXPECT_EQ(events[i].time, expected[i].time) << i;
    EXPECT_EQ(events[i].state, expected[i].state) << i;
    // The next event of the instance, else the last update while still going, else 1 s.
    qint64 seconds = 1;
    const auto later = std::find_if(expected.begin() + i + 1, expected.end(), [&](const auto& e) {
      return e.instance == expected[i].instance;
    });
    if (later != expected.end())
      seconds = expected[i].time.secsTo(later->time);
    else if (QStringList{"pending", "running", "blocked"}.contains(expected[i].state))
      seconds = expected[i].time.secsTo(lastUpdate);
    EXPECT_EQ(events[i].duration, qBound(qint64(0), seconds, qint64(INT_MAX))) << i;
  }
}

// The frame numbers, drawn many to an item, stand where text items of their own would.
TEST_F(GuiTimeGraph, FrameNumbersStandAsTextItemsWould) {
  QFont font = QGuiApplication::font();
  font.setPointSize(10);
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSize(13);
  for (const QFont& shown : {font, fixed}) {
    for (const qsizetype count : {1, 9, 12, 1005}) {
      for (const qreal step : {35.0, 5.0}) {
        const ui::widget::TimeGraphNumbers numbers(shown, count, 20, step, 15);
        const auto labels = numbers.labels();
        ASSERT_EQ(labels.size(), count);
        QRectF all;
        for (qsizetype i = 0; i < count; ++i) {
          QGraphicsSimpleTextItem item(QString::number(i + 1));
          item.setFont(shown);
          const qreal centre = 20 + qreal(i) * step;
          item.setPos(centre - item.boundingRect().width() / 2, 15);
          ASSERT_EQ(labels[i].text, item.text());
          ASSERT_EQ(labels[i].box, item.sceneBoundingRect()) << count << " " << i;
          all |= item.sceneBoundingRect();
        }
        EXPECT_EQ(numbers.boundingRect(), all) << count << " " << step;
      }
    }
  }
}

TEST(GuiTimeGraphBrush, StatusColours) {
  const std::pair<const char*, Qt::GlobalColor> table[] = {
      {"complete", Qt::blue},    {"failed", Qt::red},           {"killed", Qt::black},
      {"dying", Qt::gray},       {"registering", Qt::darkGray}, {"badlogin", Qt::black},
      {"running", Qt::green},    {"pending", Qt::darkGray},     {"blocked", Qt::yellow},
      {"suspended", Qt::yellow}, {"failing", Qt::darkRed},      {"Complete", Qt::magenta},
      {"", Qt::magenta}};
  for (const auto& [status, colour] : table) {
    const QBrush brush = TimeGraphWidget::brushForStatus(status);
    EXPECT_EQ(brush.color(), QColor(colour)) << status;
    EXPECT_EQ(brush.style(), Qt::SolidPattern) << status;
  }
}

TEST_F(GuiTimeGraph, SceneRectFollowsTheItems) {
  TimeGraphWidget graph;
  show(graph, job(7, {{0, 10}, {0, 20}}));
  QTest::qWait(25);
  EXPECT_EQ(graph.frameScene()->sceneRect(), graph.frameScene()->itemsBoundingRect());
  graph.frameScene()->clear();
  graph.frameScene()->addRect(0, 0, 10, 10, Qt::NoPen);
  QTest::qWait(25);
  EXPECT_EQ(graph.frameScene()->sceneRect(), QRectF(0, 1, 10, 9));
}

// The bars as the view paints them carry their status colours; KILN_TIMEGRAPH_SCREENSHOT names
// a file for the whole panel (taken on a real display, such as Xvfb).
TEST_F(GuiTimeGraph, PaintedBarsShowTheStatusColours) {
  TimeGraphWidget graph;
  show(graph, job(7, {{0, 10}, {0, 20, "failed"}, {0, 40, "running"}}, 40));
  graph.show();
  QTest::qWait(50);
  auto* view = graph.findChild<QGraphicsView*>("frameChartView");
  const QImage shown = view->viewport()->grab().toImage();
  for (const auto& [rect, colour] : bars(graph.frameScene())) {
    const QPoint inside = view->mapFromScene(rect.center());
    EXPECT_EQ(shown.pixelColor(inside), colour) << rect.x();
  }
  const QString screenshot = qEnvironmentVariable("KILN_TIMEGRAPH_SCREENSHOT");
  if (!screenshot.isEmpty()) {
    const QRect area(graph.mapToGlobal(QPoint(0, 0)), graph.size());
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .save(screenshot));
  }
}

}  // namespace time_graph_test

namespace time_graph_test {

// What the view shows of its scene.
QRectF seen(const QGraphicsView* view) {
  return view->mapToScene(view->viewport()->rect()).boundingRect();
}

// Forty frames, the last the longest, and instances 0 to 5 running from the start: more of both
// than a short panel shows at once.
std::shared_ptr<type::KilnJob> crowdedJob(int id) {
  std::vector<Work> works;
  for (int i = 0; i < 40; ++i) works.push_back({0, 10 + i, "complete", i % 6});
  return job(id, works, 60, 60, {0, 1, 2, 3, 4, 5});
}

QList<QString> crowdedHistory() {
  std::vector<std::tuple<int, int, const char*>> events;
  for (int instance = 0; instance < 6; ++instance)
    events.emplace_back(0, instance, "subjob state: running");
  return history(events);
}

// Each view opens on its graph: the bars with the newest of them, the first instance at the
// timeline's start; until the user scrolls it, which a refresh of the job then keeps.
TEST_F(GuiTimeGraph, ViewsOpenShowingTheNewestBarsAndTheFirstInstance) {
  TimeGraphWidget graph;
  graph.resize(420, 210);
  graph.show();
  show(graph, crowdedJob(7), crowdedHistory());
  auto* frames = graph.findChild<QGraphicsView*>("frameChartView");
  auto* timeline = graph.findChild<QGraphicsView*>("instanceChartView");
  // Once the scene's rectangle is set, the view scrolls.
  ASSERT_TRUE(QTest::qWaitFor([frames] {
    return frames->verticalScrollBar()->maximum() > frames->verticalScrollBar()->minimum();
  }));
  QTest::qWait(25);
  const auto drawn = bars(graph.frameScene());
  ASSERT_EQ(drawn.size(), 40u);
  ASSERT_LT(seen(frames).height(), 400) << "the panel shows all bars at once";
  const auto anyBarSeen = [frames, &graph] {
    for (const auto& [rect, colour] : bars(graph.frameScene()))
      if (seen(frames).intersects(rect)) return true;
    return false;
  };
  EXPECT_TRUE(anyBarSeen()) << "no bar in sight";
  EXPECT_TRUE(seen(frames).intersects(drawn.back().first)) << "the newest bar is out of sight";
  EXPECT_FALSE(seen(frames).intersects(drawn.front().first)) << "the view is wide enough for all";
  EXPECT_GE(seen(frames).bottom(), 0) << "the baseline is out of sight";

  graph.findChild<QTabWidget*>()->setCurrentIndex(1);
  ASSERT_TRUE(QTest::qWaitFor([timeline] { return timeline->isVisible(); }));
  QTest::qWait(25);
  // Instance 0's row, at the timeline's start.
  const QRectF firstRow(0, -35, 30, 30);
  ASSERT_LT(seen(timeline).height(), 6 * 35 + 5) << "the panel shows all instances at once";
  EXPECT_TRUE(seen(timeline).contains(firstRow));

  // Scrolled up by the user: a refresh of the same job leaves the view where the user put it.
  graph.findChild<QTabWidget*>()->setCurrentIndex(0);
  frames->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
  const int scrolled = frames->verticalScrollBar()->value();
  show(graph, crowdedJob(7), crowdedHistory());
  QTest::qWait(25);
  EXPECT_EQ(frames->verticalScrollBar()->value(), scrolled);
  // Another job opens on its bars again.
  show(graph, crowdedJob(8), crowdedHistory());
  QTest::qWait(25);
  EXPECT_GE(seen(frames).bottom(), 0);
  EXPECT_TRUE(seen(frames).intersects(bars(graph.frameScene()).back().first));
}

}  // namespace time_graph_test

namespace time_graph_test {

std::string text(const QRectF& rect) {
  return testing::PrintToString(rect.toAlignedRect());
}

// The longest bar's height and the time axis's length as drawn: the frame scene's vertical
// axis, the timeline's horizontal one.
qreal longestBar(QGraphicsScene* scene) {
  qreal most = 0;
  for (const auto& [rect, colour] : bars(scene)) most = qMax(most, rect.height());
  return most;
}

qreal timeAxis(QGraphicsScene* scene) {
  return textBox(scene, "End").center().x();
}

// "Max Height" and "Max Width" are the most the bars rise and the time axis runs: a view too
// small for the graph with its axis labels and values gets the graph scaled to fit it, the
// bars keeping their shares; a view with the room gets the graph as the controls give it.
TEST_F(GuiTimeGraph, TheControlsCapTheGraphsToWhatTheirViewsShow) {
  TimeGraphWidget graph;
  auto* tabs = graph.findChild<QTabWidget*>();
  auto* frames = graph.findChild<QGraphicsView*>("frameChartView");
  auto* timeline = graph.findChild<QGraphicsView*>("instanceChartView");
  graph.show();
  show(graph, job(7, {{0, 10}, {0, 20}, {5, 45}}, 100, 100),
       history({{0, 0, "subjob state: running"}}));
  struct Case {
    QSize size;
    int maxHeight, maxWidth;
    bool heightCut, widthCut;
  } cases[] = {
      {{708, 400}, 400, 400, true, false},    // short: the bars lower
      {{708, 400}, 100, 400, false, false},   // the control's own value fits
      {{708, 1000}, 400, 400, false, false},  // tall: as the controls say
      {{300, 1000}, 400, 400, false, true},   // narrow: the time axis shorter
      {{300, 1000}, 100, 100, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " "
                                    << c.maxHeight << " " << c.maxWidth);
    graph.resize(c.size);
    spin(graph, "maxHeight")->setValue(c.maxHeight);
    spin(graph, "instanceMaxWidth")->setValue(c.maxWidth);
    tabs->setCurrentIndex(0);
    QTest::qWait(50);
    EXPECT_TRUE(seen(frames).contains(graph.frameScene()->itemsBoundingRect()))
        << "the frame graph is cut by its view: " << text(seen(frames)) << " of "
        << text(graph.frameScene()->itemsBoundingRect());
    const qreal height = longestBar(graph.frameScene());
    if (c.heightCut)
      EXPECT_LT(height, c.maxHeight);
    else
      EXPECT_EQ(height, c.maxHeight);
    // The shares stay: 10, 20 and 40 seconds.
    const auto drawn = bars(graph.frameScene());
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_DOUBLE_EQ(drawn[0].first.height() * 4, height);
    EXPECT_DOUBLE_EQ(drawn[1].first.height() * 2, height);
    EXPECT_DOUBLE_EQ(textBox(graph.frameScene(), "40.00").center().y(), -height);

    tabs->setCurrentIndex(1);
    QTest::qWait(50);
    EXPECT_TRUE(seen(timeline).contains(graph.timelineScene()->itemsBoundingRect()))
        << "the timeline is cut by its view: " << text(seen(timeline)) << " of "
        << text(graph.timelineScene()->itemsBoundingRect());
    if (c.widthCut)
      EXPECT_LT(timeAxis(graph.timelineScene()), c.maxWidth);
    else
      EXPECT_EQ(timeAxis(graph.timelineScene()), c.maxWidth);
  }
}

// The panel at its smallest still shows the whole frame graph, with bars that tell their
// heights apart.
TEST_F(GuiTimeGraph, TheSmallestPanelShowsTheWholeFrameGraph) {
  TimeGraphWidget graph;
  graph.resize(420, 1);
  graph.show();
  show(graph, job(7, {{0, 10}, {0, 40}}));
  auto* frames = graph.findChild<QGraphicsView*>("frameChartView");
  QTest::qWait(50);
  EXPECT_GE(longestBar(graph.frameScene()), 30);
  EXPECT_TRUE(seen(frames).contains(graph.frameScene()->itemsBoundingRect()))
      << text(seen(frames)) << " of " << text(graph.frameScene()->itemsBoundingRect());
}

}  // namespace time_graph_test
