#pragma once

#include <QBrush>
#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QSpinBox;
class QTabWidget;

namespace type {
class KilnJob;
}

namespace ui::widget {

// The time graphs of the current job: a bar per frame of its run time, and a row per instance
// along the job's run with the frames it ran and its state changes read from the job's history.
// The owner calls setHistory, setJob and initGraphs, in this order, on the GUI thread.
class TimeGraphWidget : public QWidget {
  Q_OBJECT

 public:
  struct FrameTime {
    QDateTime start;
    int duration = 0;  // seconds, never negative
    QString status;
    int instance = -1;
  };
  struct InstanceEvent {
    int instance = 0;
    QDateTime time;
    QString state;
    int duration = 0;  // seconds, set by calculateInstanceAdjustValues
  };

  explicit TimeGraphWidget(QWidget* parent = nullptr);
  ~TimeGraphWidget() override;

  void setHistory(const QList<QString>& lines);
  // Reads the job's frames, times and instances, also when it is the job already shown; no job
  // leaves the graphs as at start.
  void setJob(const std::shared_ptr<type::KilnJob>& job);
  // Events of an instance the job does not have are left out, as unreadable lines are.
  void initGraphs();
  void rebuildFrameGraph();
  void rebuildInstanceGraph();
  // False when the job's start or completion time is not valid.
  bool calculateInstanceAdjustValues();
  static QBrush brushForStatus(const QString& status);

  QGraphicsScene* frameScene() const { return _frameScene; }
  QGraphicsScene* timelineScene() const { return _timelineScene; }
  const QList<FrameTime>& frameTimes() const { return _frameTimes; }
  const QList<InstanceEvent>& instanceEvents() const { return _events; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The scale from seconds to the axis unit and the axis label, for a largest value in seconds.
  static void chooseUnit(quint32 largest, float* scale, QString* label);
  // The timeline row of one of the job's instances, -1 for an instance it does not have.
  int rowOf(int instance) const;
  // Draw one graph with the bars' greatest height, the time axis's width.
  void drawFrameGraph(qreal height);
  void drawInstanceGraph(qreal width);
  // Redraws a graph whose view now has another room for it.
  void refit();
  void enableFrameControls(bool enable);
  void enableTimelineControls(bool enable);
  // Until the user scrolls a view, it shows its graph's part: the newest bars, the first
  // instance. Placed once the view's scroll ranges settle, which may come after drawing.
  void followOpening(QGraphicsView* view, bool* scrolled);
  void queueOpening();
  void openViews();

  QTabWidget* _tabs = nullptr;
  QLabel* _frameTitle = nullptr;
  QLabel* _instanceTitle = nullptr;
  QSpinBox* _barWidth = nullptr;
  QSpinBox* _barSpacing = nullptr;
  QSpinBox* _maxHeight = nullptr;
  QSpinBox* _instanceBarThickness = nullptr;
  QSpinBox* _instanceBarSpacing = nullptr;
  QSpinBox* _instanceMaxWidth = nullptr;
  QGraphicsView* _frameView = nullptr;
  QGraphicsView* _instanceView = nullptr;
  QGraphicsScene* _frameScene = nullptr;
  QGraphicsScene* _timelineScene = nullptr;
  int _jobId = -1;
  // The job's instance numbers, ascending: a timeline row each. The history's lines come from
  // the farm and may name any number; only these are drawn.
  std::vector<int> _instances;
  quint32 _longestFrame = 0;
  quint32 _timelineSpan = 0;
  float _frameScale = 1.0f;
  float _timelineScale = 1.0f;
  QList<FrameTime> _frameTimes;
  QString _frameAxisLabel;
  QString _timelineAxisLabel;
  QList<InstanceEvent> _events;
  // The frames' starts and the events' times in seconds since the epoch, read once.
  std::vector<qint64> _frameStarts;
  std::vector<qint64> _eventSeconds;
  qint64 _timelineStartSeconds = 0;
  QDateTime _jobLastUpdate;
  QDateTime _jobStart;
  QDateTime _jobComplete;
  QDateTime _timelineStart;
  QDateTime _timelineEnd;
  bool _timelineReady = false;
  // Scene rectangles the views open on, and whether the user has scrolled each since.
  QRectF _framePart;
  QRectF _timelinePart;
  bool _frameScrolled = false;
  bool _timelineScrolled = false;
  bool _openingQueued = false;
  // What each graph was last drawn with: the scaled extent (bar height, time axis width) and
  // the extent along it that does not scale (axis labels, values, pens).
  qreal _frameHeight = 0;
  qreal _frameFixed = 0;
  qreal _timelineWidth = 0;
  qreal _timelineFixed = 0;
  bool _refitQueued = false;
};

}  // namespace ui::widget
