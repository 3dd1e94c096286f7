#include "ui/widget/TimeGraphWidget.h"

#include <QDebug>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "config/InternalConfigManager.h"
#include "type/KilnJob.h"
#include "ui/widget/TimeGraphItems.h"

namespace ui::widget {

namespace {

// The least a graph's bars may rise and its time axis be long: room for the values at its ticks.
constexpr qreal kLeastBarsHeight = 30;
constexpr qreal kLeastAxisWidth = 100;
// Of the frame graph's height, what does not scale with its bars, text lines aside: the axis
// label's offset above the bars and the "Frame" label's below the axis.
constexpr qreal kFrameGraphFixed = 50 + 45;

QSpinBox* spinBox(QWidget* parent, const char* name, int minimum, int maximum, int value) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setRange(minimum, maximum);
  box->setValue(value);
  return box;
}

QLabel* controlLabel(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

void tighten(QLayout* layout) {
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
}

// A raised panel of three labelled spin boxes.
QFrame* controls(QWidget* parent, const char* name, const QList<QPair<QString, QSpinBox*>>& rows) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QLatin1String(name));
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  auto* layout = new QHBoxLayout(frame);
  tighten(layout);
  for (const auto& [text, box] : rows) {
    layout->addWidget(controlLabel(frame, text));
    box->setParent(frame);
    layout->addWidget(box);
  }
  return frame;
}

QLabel* title(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QFont textFont() {
  QFont font = config::InternalConfigManager::font();
  font.setPointSize(10);
  return font;
}

QGraphicsSimpleTextItem* addText(QGraphicsScene* scene, const QString& text, const QFont& font) {
  return scene->addSimpleText(text, font);
}

// Horizontally centred on x, top at y.
void centredText(QGraphicsScene* scene, const QFont& font, const QString& text, qreal x, qreal y) {
  QGraphicsSimpleTextItem* item = addText(scene, text, font);
  item->setPos(x - item->boundingRect().width() / 2, y);
}

// Ending at x, vertically centred on y.
void rightText(QGraphicsScene* scene, const QFont& font, const QString& text, qreal x, qreal y) {
  QGraphicsSimpleTextItem* item = addText(scene, text, font);
  item->setPos(x - item->boundingRect().width(), y - item->boundingRect().height() / 2);
}

QString twoDecimals(double value) {
  return QString::number(value, 'f', 2);
}

// A rectangle rising from y by height (heights grow upwards: y falls).
QRectF rising(qreal x, qreal y, qreal width, qreal height) {
  return QRectF(x, y - height, width, height).normalized();
}

// The bounding rectangle of the items; a top of exactly 0 moves to 1.
void fitSceneRect(QGraphicsScene* scene) {
  QRectF rect = scene->itemsBoundingRect();
  if (rect.top() == 0) rect.setTop(1);
  scene->setSceneRect(rect);
}

constexpr int kMinimumSpan = 1;
// The axis line in full at the bottom of a view's part: its pen reaches below the line.
constexpr qreal kAxisPen = 2;

// A time's seconds since the epoch, or none for an invalid time. Read once per time: each
// reading of a local time asks the C library for its zone's offset.
constexpr qint64 kNoTime = std::numeric_limits<qint64>::min();

qint64 secondsOf(const QDateTime& time) {
  return time.isValid() ? time.toSecsSinceEpoch() : kNoTime;
}

// QDateTime::secsTo: 0 when either time is invalid.
qint64 secondsBetween(qint64 from, qint64 to) {
  return from == kNoTime || to == kNoTime ? 0 : to - from;
}

const QString& historyTimeFormat() {
  static const QString format = QStringLiteral("MMM d, yyyy H:mm:ss");
  return format;
}

// QDateTime::fromString(text, "MMM d, yyyy H:mm:ss"), read here for the texts ZxTime::ascii
// writes (an English month, no leading zero in the day, year and hour) on days whose local times
// each name one moment; others go to Qt's parser, which settles a repeated or skipped hour its own
// way. One reader per history: it keeps the last day it judged.
class HistoryTimes {
 public:
  QDateTime read(QStringView text);

 private:
  bool steady(QDate day);

  QDate _day;
  bool _steady = false;
};

// The zone keeps one offset from the day before to the day after.
bool HistoryTimes::steady(QDate day) {
  if (day != _day) {
    _day = day;
    const QDateTime noon(day, QTime(12, 0));
    const qint64 at = noon.toSecsSinceEpoch();
    _steady = noon.isValid();
    for (const qint64 days : {-2, -1, 1, 2})
      _steady = _steady && QDateTime::fromSecsSinceEpoch(at + days * 86400).offsetFromUtc() ==
                               noon.offsetFromUtc();
  }
  return _steady;
}

QDateTime HistoryTimes::read(QStringView text) {
  static const QLatin1StringView months[12] = {
      QLatin1StringView("Jan "), QLatin1StringView("Feb "), QLatin1StringView("Mar "),
      QLatin1StringView("Apr "), QLatin1StringView("May "), QLatin1StringView("Jun "),
      QLatin1StringView("Jul "), QLatin1StringView("Aug "), QLatin1StringView("Sep "),
      QLatin1StringView("Oct "), QLatin1StringView("Nov "), QLatin1StringView("Dec ")};
  qsizetype at = 4;
  // A number of up to `most` digits with no leading zero (0 alone aside), then `after`.
  const auto number = [&text, &at](int most, QLatin1StringView after, int* value) {
    const qsizetype from = at;
    *value = 0;
    while (at < text.size() && at - from < most && text[at] >= u'0' && text[at] <= u'9')
      *value = *value * 10 + (text[at++].unicode() - u'0');
    const bool read =
        at > from && (text[from] != u'0' || at - from == 1) && text.sliced(at).startsWith(after);
    at += after.size();
    return read;
  };
  // Two digits, the first up to 5, then `after`.
  const auto sixty = [&text, &at](QLatin1StringView after, int* value) {
    const bool read = at + 2 <= text.size() && text[at] >= u'0' && text[at] <= u'5' &&
                      text[at + 1] >= u'0' && text[at + 1] <= u'9' &&
                      text.sliced(at + 2).startsWith(after);
    if (read) *value = (text[at].unicode() - u'0') * 10 + (text[at + 1].unicode() - u'0');
    at += 2 + after.size();
    return read;
  };
  int month = 0;
  while (month < 12 && !text.startsWith(months[month])) ++month;
  int day, year, hour, minute, second;
  if (month < 12 && number(2, QLatin1StringView(", "), &day) &&
      number(4, QLatin1StringView(" "), &year) && year >= 1000 &&
      number(2, QLatin1StringView(":"), &hour) && hour < 24 &&
      sixty(QLatin1StringView(":"), &minute) && sixty(QLatin1StringView(), &second) &&
      at == text.size()) {
    const QDate date(year, month + 1, day);
    if (date.isValid() && steady(date)) return QDateTime(date, QTime(hour, minute, second));
  }
  return QDateTime::fromString(text.toString(), historyTimeFormat());
}

bool isWordUnit(QChar unit) {
  const char16_t c = unit.unicode();
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'_';
}

qsizetype runOf(QStringView text, qsizetype from, bool (*in)(QChar)) {
  qsizetype at = from;
  while (at < text.size() && in(text[at])) ++at;
  return at - from;
}

bool isDigitUnit(QChar unit) {
  return unit >= u'0' && unit <= u'9';
}

bool isBlankUnit(QChar unit) {
  return unit == u' ';
}

struct EventCaptures {
  QStringView time, instance, state;
};

enum class EventReading { Matched, NotMatched, LeftToThePattern };

// The captures of "\[(.+)\]\s+\d+\.(\d+).+<phrase>\s+(\w+)" (the time may be empty when
// `timeMayBeEmpty`, as "(.*)" allows), found here, as that pattern would, for lines of printable
// ASCII with one "]" (where its classes mean what they do in ASCII and its first bracket is the
// line's first character); other lines are left to the pattern.
EventReading readEventLine(QStringView line, QLatin1StringView phrase, bool timeMayBeEmpty,
                           EventCaptures* out) {
  for (const QChar unit : line)
    if (unit.unicode() < 0x20 || unit.unicode() >= 0x7F) return EventReading::LeftToThePattern;
  if (line.isEmpty() || line.front() != u'[') return EventReading::LeftToThePattern;
  const qsizetype close = line.indexOf(u']');
  if (close < 0) return EventReading::NotMatched;
  if (line.indexOf(u']', close + 1) >= 0) return EventReading::LeftToThePattern;
  if (close == 1 && !timeMayBeEmpty) return EventReading::NotMatched;
  qsizetype at = close + 1;
  const qsizetype blanks = runOf(line, at, isBlankUnit);
  const qsizetype job = runOf(line, at + blanks, isDigitUnit);
  at += blanks + job;
  if (blanks == 0 || job == 0 || at >= line.size() || line[at] != u'.')
    return EventReading::NotMatched;
  const qsizetype instanceAt = at + 1;
  const qsizetype digits = runOf(line, instanceAt, isDigitUnit);
  if (digits == 0) return EventReading::NotMatched;
  // The phrase, then blanks and a word, at `where`: the word's length, or 0.
  const auto stateAt = [&line, &phrase](qsizetype where) -> qsizetype {
    if (!line.sliced(where).startsWith(phrase)) return 0;
    const qsizetype after = where + phrase.size();
    const qsizetype spaces = runOf(line, after, isBlankUnit);
    return spaces ? runOf(line, after + spaces, isWordUnit) : 0;
  };
  const auto capture = [&](qsizetype where, qsizetype instanceDigits) {
    const qsizetype wordAt =
        where + phrase.size() + runOf(line, where + phrase.size(), isBlankUnit);
    *out = {line.sliced(1, close - 1), line.sliced(instanceAt, instanceDigits),
            line.sliced(wordAt, stateAt(where))};
    return EventReading::Matched;
  };
  // ".+" is greedy: the last place of the phrase that a word follows, past one more character.
  const qsizetype earliest = instanceAt + digits + 1;
  for (qsizetype where = line.lastIndexOf(phrase); where >= earliest;
       where = where > 0 ? line.lastIndexOf(phrase, where - 1) : -1) {
    if (stateAt(where)) return capture(where, digits);
  }
  // Else the instance's last digit may give way to ".+", if the phrase follows the digits.
  if (digits > 1 && stateAt(earliest - 1)) return capture(earliest - 1, digits - 1);
  return EventReading::NotMatched;
}

// The scaled extent of a graph (its bars' height, its time axis's width) that lets the graph
// with what does not scale (`fixed`) fit its view: `most`, the control's value, where the view
// is not shown or has the room; never less than `least`.
qreal fitted(const QGraphicsView* view, Qt::Orientation along, qreal most, qreal fixed,
             qreal least) {
  if (!view->isVisible()) return most;
  const QSize room = view->viewport()->size();
  // A pixel either side: the view centres a scene that fits on whole pixels.
  const qreal free = (along == Qt::Vertical ? room.height() : room.width()) - fixed - 2;
  return qMax(qMin(most, std::floor(free)), qMin(most, least));
}

// Draws a graph at the control's value, learns from it what does not scale, and draws it again
// smaller where the view is too small for it.
void drawFitted(const QGraphicsView* view, Qt::Orientation along, qreal most, qreal least,
                qreal* fixed, const std::function<void(qreal)>& draw) {
  draw(most);
  QGraphicsScene* scene = view->scene();
  if (scene->items().isEmpty()) return;
  const QRectF drawn = scene->itemsBoundingRect();
  *fixed = (along == Qt::Vertical ? drawn.height() : drawn.width()) - most;
  const qreal extent = fitted(view, along, most, *fixed, least);
  if (extent != most) draw(extent);
}

// Centres the view on the part of the scene, or, where the part is larger than the view, on
// its corner: the rest is a scroll away.
void showPart(QGraphicsView* view, const QRectF& part, Qt::Corner corner) {
  const QSizeF seen = view->mapToScene(view->viewport()->rect()).boundingRect().size();
  const bool right = corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner;
  const bool bottom = corner == Qt::BottomLeftCorner || corner == Qt::BottomRightCorner;
  qreal x = part.center().x();
  qreal y = part.center().y();
  if (part.width() > seen.width())
    x = right ? part.right() - seen.width() / 2 : part.left() + seen.width() / 2;
  if (part.height() > seen.height())
    y = bottom ? part.bottom() - seen.height() / 2 : part.top() + seen.height() / 2;
  view->centerOn(x, y);
}

}  // namespace

TimeGraphWidget::TimeGraphWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TimeGraphWidget"));
  resize(708, 606);
  setWindowTitle(QStringLiteral("Form"));
  // Tight margins: a docked panel is short, and its height is the graphs' room.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _tabs = new QTabWidget(this);
  layout->addWidget(_tabs);

  auto* frameTab = new QWidget(_tabs);
  frameTab->setObjectName(QStringLiteral("frameTimes"));
  auto* frameLayout = new QVBoxLayout(frameTab);
  tighten(frameLayout);
  _frameTitle = title(frameTab, "frameTitleText");
  _frameTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  frameLayout->addWidget(_frameTitle);
  _barWidth = spinBox(frameTab, "barWidth", 5, 100, 30);
  _barWidth->setToolTip(tr("Change Bar Width"));
  _barSpacing = spinBox(frameTab, "barSpacing", 0, 99, 5);
  _maxHeight = spinBox(frameTab, "maxHeight", 100, 1000, 400);
  frameLayout->addWidget(controls(frameTab, "frame",
                                  {{tr("Bar Width"), _barWidth},
                                   {tr("Bar Spacing"), _barSpacing},
                                   {tr("Max Height"), _maxHeight}}));
  _frameView = new QGraphicsView(frameTab);
  _frameView->setObjectName(QStringLiteral("frameChartView"));
  _frameView->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  _frameView->setInteractive(false);
  _frameView->setCacheMode(QGraphicsView::CacheBackground);
  _frameView->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
  _frameView->setOptimizationFlags(QGraphicsView::DontSavePainterState |
                                   QGraphicsView::IndirectPainting);
  // Room for the frame graph at its least height, axis label, values and numbers with it.
  _frameView->setMinimumHeight(
      qCeil(kFrameGraphFixed + QFontMetricsF(textFont()).height() + kLeastBarsHeight + 2) +
      2 * _frameView->frameWidth());
  frameLayout->addWidget(_frameView);
  _tabs->addTab(frameTab, tr("Frame Times"));

  auto* instanceTab = new QWidget(_tabs);
  instanceTab->setObjectName(QStringLiteral("instanceTimes"));
  auto* instanceLayout = new QVBoxLayout(instanceTab);
  tighten(instanceLayout);
  _instanceTitle = title(instanceTab, "instanceTitleText");
  instanceLayout->addWidget(_instanceTitle);
  _instanceBarThickness = spinBox(instanceTab, "instanceBarThickness", 5, 100, 30);
  _instanceBarSpacing = spinBox(instanceTab, "instanceBarSpacing", 0, 99, 5);
  _instanceMaxWidth = spinBox(instanceTab, "instanceMaxWidth", 100, 1000, 400);
  instanceLayout->addWidget(controls(instanceTab, "frame_2",
                                     {{tr("Bar Thickness"), _instanceBarThickness},
                                      {tr("Bar Spacing"), _instanceBarSpacing},
                                      {tr("Max Width"), _instanceMaxWidth}}));
  _instanceView = new QGraphicsView(instanceTab);
  _instanceView->setObjectName(QStringLiteral("instanceChartView"));
  instanceLayout->addWidget(_instanceView);
  _tabs->addTab(instanceTab, tr("Instance Timelines"));
  _tabs->setCurrentIndex(0);

  _frameScene = new QGraphicsScene(this);
  _timelineScene = new QGraphicsScene(this);
  for (QGraphicsScene* scene : {_frameScene, _timelineScene}) {
    scene->setBackgroundBrush(QBrush(Qt::lightGray, Qt::SolidPattern));
    connect(scene, &QGraphicsScene::changed, this, [scene] { fitSceneRect(scene); });
  }
  _frameView->setScene(_frameScene);
  _instanceView->setScene(_timelineScene);
  followOpening(_frameView, &_frameScrolled);
  followOpening(_instanceView, &_timelineScrolled);
  _frameView->viewport()->installEventFilter(this);
  _instanceView->viewport()->installEventFilter(this);

  _frameTitle->setText(tr("Select A Job With Frames"));
  _instanceTitle->setText(tr("Select A Job For Timeline"));
  enableFrameControls(false);
  enableTimelineControls(false);
  for (QSpinBox* box : {_barWidth, _barSpacing, _maxHeight})
    connect(box, &QSpinBox::valueChanged, this, &TimeGraphWidget::rebuildFrameGraph);
  for (QSpinBox* box : {_instanceBarThickness, _instanceBarSpacing, _instanceMaxWidth})
    connect(box, &QSpinBox::valueChanged, this, &TimeGraphWidget::rebuildInstanceGraph);
}

TimeGraphWidget::~TimeGraphWidget() = default;

bool TimeGraphWidget::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
      !std::exchange(_refitQueued, true))
    QMetaObject::invokeMethod(this, &TimeGraphWidget::refit, Qt::QueuedConnection);
  return QWidget::eventFilter(watched, event);
}

// A view out of sight keeps its graph as last seen.
void TimeGraphWidget::refit() {
  _refitQueued = false;
  if (_frameView->isVisible() && !_frameScene->items().isEmpty() &&
      fitted(_frameView, Qt::Vertical, _maxHeight->value(), _frameFixed, kLeastBarsHeight) !=
          _frameHeight)
    rebuildFrameGraph();
  if (_instanceView->isVisible() && !_timelineScene->items().isEmpty() &&
      fitted(_instanceView, Qt::Horizontal, _instanceMaxWidth->value(), _timelineFixed,
             kLeastAxisWidth) != _timelineWidth)
    rebuildInstanceGraph();
}

void TimeGraphWidget::followOpening(QGraphicsView* view, bool* scrolled) {
  for (QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()}) {
    connect(bar, &QAbstractSlider::actionTriggered, this, [scrolled] { *scrolled = true; });
    connect(bar, &QAbstractSlider::rangeChanged, this, &TimeGraphWidget::queueOpening);
  }
}

void TimeGraphWidget::queueOpening() {
  if (std::exchange(_openingQueued, true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        _openingQueued = false;
        openViews();
      },
      Qt::QueuedConnection);
}

void TimeGraphWidget::openViews() {
  if (!_frameScrolled && !_framePart.isEmpty())
    showPart(_frameView, _framePart, Qt::BottomRightCorner);
  if (!_timelineScrolled && !_timelinePart.isEmpty())
    showPart(_instanceView, _timelinePart, Qt::BottomLeftCorner);
}

void TimeGraphWidget::enableFrameControls(bool enable) {
  for (QSpinBox* box : {_barWidth, _barSpacing, _maxHeight}) box->setEnabled(enable);
}

void TimeGraphWidget::enableTimelineControls(bool enable) {
  for (QSpinBox* box : {_instanceBarThickness, _instanceBarSpacing, _instanceMaxWidth})
    box->setEnabled(enable);
}

void TimeGraphWidget::chooseUnit(quint32 largest, float* scale, QString* label) {
  if (largest <= 120) {
    *scale = 1.0f;
    *label = QStringLiteral("Time (Secs)");
  } else if (largest <= 7200) {
    *scale = 1.0f / 60;
    *label = QStringLiteral("Time (Mins)");
  } else {
    *scale = 1.0f / 3600;
    *label = QStringLiteral("Time (Hours)");
  }
}

QBrush TimeGraphWidget::brushForStatus(const QString& status) {
  static const QHash<QString, Qt::GlobalColor> colours{
      {QStringLiteral("complete"), Qt::blue},        {QStringLiteral("failed"), Qt::red},
      {QStringLiteral("killed"), Qt::black},         {QStringLiteral("dying"), Qt::gray},
      {QStringLiteral("registering"), Qt::darkGray}, {QStringLiteral("badlogin"), Qt::black},
      {QStringLiteral("running"), Qt::green},        {QStringLiteral("pending"), Qt::darkGray},
      {QStringLiteral("blocked"), Qt::yellow},       {QStringLiteral("suspended"), Qt::yellow},
      {QStringLiteral("failing"), Qt::darkRed},
  };
  return QBrush(colours.value(status, Qt::magenta), Qt::SolidPattern);
}

void TimeGraphWidget::setHistory(const QList<QString>& lines) {
  static const QRegularExpression state(
      QStringLiteral("\\[(.+)\\]\\s+\\d+\\.(\\d+).+ subjob state:\\s+(\\w+)"));
  static const QRegularExpression submitted(
      QStringLiteral("\\[(.*)\\]\\s+\\d+\\.(\\d+).+ subjob submitted:\\s+(\\w+)"));
  _events.clear();
  _eventSeconds.clear();
  _timelineScene->clear();
  _timelineReady = false;
  HistoryTimes times;
  for (const QString& line : lines) {
    const QRegularExpression* pattern = nullptr;
    QLatin1StringView phrase;
    if (line.contains(QLatin1String("subjob state: "))) {
      pattern = &state;
      phrase = QLatin1StringView(" subjob state:");
    } else if (line.contains(QLatin1String("subjob submitted"))) {
      pattern = &submitted;
      phrase = QLatin1StringView(" subjob submitted:");
    } else {
      continue;
    }
    EventCaptures captures;
    EventReading reading = readEventLine(line, phrase, pattern == &submitted, &captures);
    QRegularExpressionMatch match;
    if (reading == EventReading::LeftToThePattern) {
      match = pattern->match(line);
      reading = match.hasMatch() ? EventReading::Matched : EventReading::NotMatched;
      if (match.hasMatch())
        captures = {match.capturedView(1), match.capturedView(2), match.capturedView(3)};
    }
    if (reading == EventReading::NotMatched || captures.time.isEmpty() ||
        captures.instance.isEmpty() || captures.state.isEmpty()) {
      qDebug() << "Error in regex";
      continue;
    }
    InstanceEvent event;
    bool fits = false;
    event.instance = captures.instance.toInt(&fits);
    if (!fits) event.instance = 0;
    event.time = times.read(captures.time);
    event.state = captures.state.toString();
    _events.append(event);
    _eventSeconds.push_back(secondsOf(event.time));
  }
}

void TimeGraphWidget::setJob(const std::shared_ptr<type::KilnJob>& job) {
  // Read again also for the job already shown: a re-read that found it changed (a frame done,
  // the job killed) must show, not the moment the job was first selected.
  if (!job || job->id != _jobId) {
    // Another job: its graphs open where they show it.
    _frameScrolled = false;
    _timelineScrolled = false;
  }
  _frameTimes.clear();
  _frameStarts.clear();
  if (!job) {
    _jobId = -1;
    _instances.clear();
    _jobLastUpdate = _jobStart = _jobComplete = QDateTime();
    _framePart = _timelinePart = QRectF();
    return;
  }
  _jobId = job->id;
  _frameTimes.reserve(job->agenda.size());
  _frameStarts.reserve(static_cast<size_t>(job->agenda.size()));
  const qint64 lastUpdate = secondsOf(job->lastUpdate);
  for (const type::KilnWork& work : job->agenda) {
    const qint64 start = secondsOf(work.timeStart);
    const qint64 end =
        work.status == QLatin1String("running") ? lastUpdate : secondsOf(work.timeComplete);
    // An end before the start (clocks of two hosts) counts as no time, not as the longest.
    const qint64 seconds = qMax<qint64>(0, secondsBetween(start, end));
    _frameTimes.append({work.timeStart, static_cast<int>(qMin<qint64>(seconds, INT_MAX)),
                        work.status, work.subId});
    _frameStarts.push_back(start);
  }
  _instances.clear();
  _instances.reserve(static_cast<size_t>(job->subJobs.size()));
  for (const type::KilnSubJob& instance : job->subJobs)
    if (instance.id >= 0) _instances.push_back(instance.id);
  std::sort(_instances.begin(), _instances.end());
  _instances.erase(std::unique(_instances.begin(), _instances.end()), _instances.end());
  _jobLastUpdate = job->lastUpdate;
  _jobStart = job->timeStart.toDateTime();
  _jobComplete = job->timeComplete.toDateTime();
}

int TimeGraphWidget::rowOf(int instance) const {
  const auto found = std::lower_bound(_instances.begin(), _instances.end(), instance);
  return found != _instances.end() && *found == instance
             ? static_cast<int>(found - _instances.begin())
             : -1;
}

void TimeGraphWidget::initGraphs() {
  if (!_frameTimes.isEmpty()) {
    _longestFrame = 0;
    for (const FrameTime& frame : std::as_const(_frameTimes))
      _longestFrame = qMax(_longestFrame, static_cast<quint32>(frame.duration));
    chooseUnit(_longestFrame, &_frameScale, &_frameAxisLabel);
    if (_longestFrame != 0) {
      _frameTitle->setText(tr("Frame Times for Job %1").arg(_jobId));
      enableFrameControls(true);
      rebuildFrameGraph();
    } else {
      _frameTitle->setText(tr("No Valid Frame Times"));
      enableFrameControls(false);
      _frameScene->clear();
    }
  } else {
    _longestFrame = 0;
    _frameTitle->setText(tr("Select A Job With Frames"));
    enableFrameControls(false);
    _frameScene->clear();
  }

  qsizetype kept = 0;
  for (qsizetype i = 0; i < _events.size(); ++i) {
    if (rowOf(_events[i].instance) < 0) continue;
    _eventSeconds[static_cast<size_t>(kept)] = _eventSeconds[static_cast<size_t>(i)];
    _events[kept++] = std::move(_events[i]);
  }
  if (kept < _events.size())
    qDebug() << "Left out" << _events.size() - kept << "events of instances job" << _jobId
             << "does not have";
  _events.resize(kept);
  _eventSeconds.resize(static_cast<size_t>(kept));

  _timelineReady = !_events.isEmpty() && calculateInstanceAdjustValues();
  if (_timelineReady) {
    _instanceTitle->setText(tr("Instance Timeline for Job %1").arg(_jobId));
    enableTimelineControls(true);
    rebuildInstanceGraph();
  } else {
    _instanceTitle->setText(_jobId < 0 ? tr("Select A Job For Timeline")
                                       : tr("Unable to graph data"));
    enableTimelineControls(false);
    _timelineScene->clear();
  }
}

// "Max Height" is the most the bars rise: less where the view would otherwise hide the axis
// label above them or the numbers below.
void TimeGraphWidget::rebuildFrameGraph() {
  drawFitted(_frameView, Qt::Vertical, _maxHeight->value(), kLeastBarsHeight, &_frameFixed,
             [this](qreal height) { drawFrameGraph(height); });
}

void TimeGraphWidget::drawFrameGraph(qreal H) {
  _frameScene->clear();
  _framePart = QRectF();
  _frameHeight = H;
  if (_frameTimes.isEmpty() || _longestFrame == 0) return;
  const qreal w = _barWidth->value(), s = _barSpacing->value();
  const float f = _frameScale;
  const float U = static_cast<float>(_longestFrame) * f;
  const QPen pen(Qt::black, 2);
  const QFont font = textFont();
  auto* bars = new TimeGraphBars(pen);
  bars->reserve(_frameTimes.size());
  for (qsizetype i = 0; i < _frameTimes.size(); ++i) {
    const FrameTime& frame = _frameTimes[i];
    const qreal x = qreal(i) * (w + s) + s;
    const qreal height = H * (f * static_cast<float>(frame.duration)) / U;
    bars->add(rising(x, 0, w, height), brushForStatus(frame.status).color());
  }
  _frameScene->addItem(bars);
  _frameScene->addItem(new TimeGraphNumbers(font, _frameTimes.size(), s + w / 2, w + s, 15));
  const qreal X = qreal(_frameTimes.size()) * (w + s) + s;
  _frameScene->addLine(0, 0, X, 0, pen);
  _frameScene->addLine(0, 0, 0, -H, pen);
  for (qreal y : {0.0, -H / 2, -H}) _frameScene->addLine(-5, y, 0, y, pen);
  rightText(_frameScene, font, twoDecimals(U), -10, -H);
  rightText(_frameScene, font, twoDecimals(U / 2), -10, -H / 2);
  rightText(_frameScene, font, QStringLiteral("0"), -10, 0);
  centredText(_frameScene, font, tr("Frame"), X / 2, 45);
  centredText(_frameScene, font, _frameAxisLabel, 0, -50 - H);
  // The bars down to the axis; their numbers below show where the view has room.
  _framePart = QRectF(0, -H, X, H + kAxisPen);
  queueOpening();
}

bool TimeGraphWidget::calculateInstanceAdjustValues() {
  _timelineStart = _jobStart;
  _timelineEnd = _jobComplete;
  if (!_timelineStart.isValid() || !_timelineEnd.isValid()) return false;
  if (_timelineEnd < _jobLastUpdate) _timelineEnd = _jobLastUpdate;

  // Walking backwards, the next event of each instance is the one last seen for it.
  std::vector<qsizetype> next(_instances.size(), -1);
  const qint64 lastUpdate = secondsOf(_jobLastUpdate);
  for (qsizetype i = _events.size() - 1; i >= 0; --i) {
    InstanceEvent& event = _events[i];
    const int row = rowOf(event.instance);
    if (row < 0) continue;  // not drawn
    const qint64 time = _eventSeconds[static_cast<size_t>(i)];
    qsizetype& later = next[static_cast<size_t>(row)];
    qint64 seconds;
    if (later >= 0)
      seconds = secondsBetween(time, _eventSeconds[static_cast<size_t>(later)]);
    else if (event.state == QLatin1String("pending") || event.state == QLatin1String("running") ||
             event.state == QLatin1String("blocked"))
      seconds = secondsBetween(time, lastUpdate);
    else
      seconds = 1;
    event.duration = static_cast<int>(qBound(qint64(0), seconds, qint64(INT_MAX)));
    later = i;
  }

  // A job that started and ended within one second still gets a usable scale.
  _timelineStartSeconds = secondsOf(_timelineStart);
  const qint64 span = _timelineStart.secsTo(_timelineEnd);
  _timelineSpan = static_cast<quint32>(qBound(qint64(kMinimumSpan), span, qint64(UINT32_MAX)));
  chooseUnit(_timelineSpan, &_timelineScale, &_timelineAxisLabel);
  return true;
}

// "Max Width" likewise is the most the time axis is long.
void TimeGraphWidget::rebuildInstanceGraph() {
  drawFitted(_instanceView, Qt::Horizontal, _instanceMaxWidth->value(), kLeastAxisWidth,
             &_timelineFixed, [this](qreal width) { drawInstanceGraph(width); });
}

void TimeGraphWidget::drawInstanceGraph(qreal W) {
  _timelineScene->clear();
  _timelinePart = QRectF();
  _timelineWidth = W;
  if (!_timelineReady) return;
  const qreal T = _instanceBarThickness->value(), S = _instanceBarSpacing->value();
  const qreal g = _timelineScale;
  const qreal U = qreal(_timelineSpan) * g;
  const qreal kg = W / U * g;  // scene units per second
  const auto top = [T, S](int row) { return row * (T + S) + S; };
  const QPen pen(Qt::black, 2);
  const QFont font = textFont();

  // Frames that never ran have no start and no instance: they have no place on the timeline.
  auto* frames = new TimeGraphBars(pen);
  frames->reserve(_frameTimes.size());
  for (qsizetype i = 0; i < _frameTimes.size(); ++i) {
    const FrameTime& frame = _frameTimes[i];
    const int row = rowOf(frame.instance);
    if (!frame.start.isValid() || row < 0) continue;
    const qreal x =
        qreal(secondsBetween(_timelineStartSeconds, _frameStarts[static_cast<size_t>(i)])) * kg;
    frames->add(rising(x, -top(row), frame.duration * kg, T), brushForStatus(frame.status).color());
  }
  _timelineScene->addItem(frames);
  auto* events = new TimeGraphBars(pen);
  events->reserve(_events.size());
  for (qsizetype i = 0; i < _events.size(); ++i) {
    const InstanceEvent& event = _events[i];
    const int row = rowOf(event.instance);
    if (row < 0) continue;
    const bool ended = event.state == QLatin1String("complete") ||
                       event.state == QLatin1String("failed") ||
                       event.state == QLatin1String("killed");
    qreal width = ended && event.duration == 1 ? 6 : event.duration * kg;
    const qint64 fromStart =
        secondsBetween(_timelineStartSeconds, _eventSeconds[static_cast<size_t>(i)]);
    qreal x;
    if (fromStart >= 0) {
      x = qMax<qreal>(0, fromStart * kg);
    } else {
      if (fromStart + event.duration < 0) continue;
      x = 0;
      width -= -fromStart * kg;
    }
    events->add(rising(x, -top(row) - T / 4, width, T / 2), brushForStatus(event.state).color());
  }
  _timelineScene->addItem(events);

  _timelineScene->addLine(0, 0, W, 0, pen);
  const int rowCount = static_cast<int>(_instances.size());
  _timelineScene->addLine(0, 0, 0, -(rowCount * (T + S) + S), pen);
  for (int row = 0; row < rowCount; ++row) {
    const qreal centre = -(top(row) + T / 2);
    _timelineScene->addLine(-5, centre, 0, centre, pen);
    rightText(_timelineScene, font, QString::number(_instances[static_cast<size_t>(row)]), -10,
              centre);
  }
  const qreal ticks[] = {0, W / 2, W};
  for (qreal x : ticks) _timelineScene->addLine(x, 0, x, 5, pen);
  centredText(_timelineScene, font, QStringLiteral("0"), 0, 15);
  centredText(_timelineScene, font, twoDecimals(U / 2), W / 2, 15);
  centredText(_timelineScene, font, twoDecimals(U), W, 15);
  centredText(_timelineScene, font, tr("Start"), 0, 40);
  centredText(_timelineScene, font, _timelineAxisLabel, W / 2, 40);
  centredText(_timelineScene, font, tr("End"), W, 40);
  const QString day = QStringLiteral("MMM d, yyyy"), time = QStringLiteral("H:mm:ss");
  centredText(_timelineScene, font, _timelineStart.toString(day), 0, 60);
  centredText(_timelineScene, font, _timelineEnd.toString(day), W, 60);
  centredText(_timelineScene, font, _timelineStart.toString(time), 0, 75);
  centredText(_timelineScene, font, _timelineEnd.toString(time), W, 75);
  // The rows from the first instance up, down to the axis.
  const qreal rows = rowCount * (T + S) + S;
  _timelinePart = QRectF(0, -rows, W, rows + kAxisPen);
  queueOpening();
}

}  // namespace ui::widget
