#pragma once

#include <QBrush>
#include <QList>
#include <QMap>
#include <QPen>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <tuple>
#include <vector>

class QGraphicsRectItem;
class QGraphicsView;
class QLabel;
class QVBoxLayout;

namespace type {
class KilnJob;
}

namespace ui {
class IMainWindow;
}

namespace ui::widget {

class CustomModelViewDock;
class GraphScene;

// How the jobs of the selected job's process group wait on each other: a box per job of the
// main job list in that group, a line per callback trigger naming another job of the group,
// placed by graphviz's dot layout. A click on a box selects its job in the main job list.
class DependencyGraphWidget : public QWidget {
  Q_OBJECT

 public:
  using JobList = QList<std::shared_ptr<type::KilnJob>>;

  struct Node {
    int id = 0;
    QString name;
    QString status;
    QString progress;
    QGraphicsRectItem* box = nullptr;  // owned by the scene
    float x = 0;
    float y = 0;
  };

  struct Connection {
    int source = 0;  // the job whose callback holds the trigger
    QString status;
    QString scope;
    QString reference;  // a job id or a job label
    int target = 0;     // 0 until resolved
    bool duplicate = false;
  };

  // Groups larger than this are laid out on a pool thread and drawn when done.
  static constexpr int backgroundLayoutNodes = 200;
  static constexpr int clickHoldMilliseconds = 500;
  static constexpr double boxWidth = 125;
  static constexpr double boxHeight = 75;

  explicit DependencyGraphWidget(QWidget* parent = nullptr);
  ~DependencyGraphWidget() override;

  void setJob(const std::shared_ptr<type::KilnJob>& job, CustomModelViewDock* dock);
  // setJob while the graph is on screen; else the job is kept, the newest one only, for
  // drawPendingJob. No job empties the graph at once, as at start.
  void showJob(const std::shared_ptr<type::KilnJob>& job, CustomModelViewDock* dock);
  // The graph came on screen: draws the job kept while it was not.
  void drawPendingJob();

  QMap<QString, int> buildMapForLabels(const QList<QString>& labels, const JobList& jobs) const;
  void setupNodes(const JobList& jobs);
  void removeDuplicateConnections();
  void buildGraphLayout(const JobList& jobs);
  QBrush brushForStatus(const QString& status) const;
  QBrush brushForStatusText(const QString& status) const;
  QPen penForConnection(const Connection* connection) const;
  void clearConnections();
  void clearNodeList();

  // The main window set here, else the one registered with the plug-in manager.
  IMainWindow* mainWindow() const;
  void setMainWindow(IMainWindow* window) { _mainWindow = window; }

  GraphScene* scene() const { return _scene; }
  QLabel* titleText() const { return _titleText; }
  QGraphicsView* graphicsView() const { return _graphicsView; }
  const std::vector<std::unique_ptr<Node>>& nodes() const { return _nodes; }
  const std::vector<std::unique_ptr<Connection>>& connections() const { return _connections; }
  int shownJobId() const { return _shownJobId; }
  bool isBusy() const { return _busy; }
  // Ends the busy time after a click on a box.
  QTimer* clickHoldTimer() { return &_clickHold; }

 private:
  void setupUi();
  void retranslateUi();
  // The dock's jobs of the group, in its order, as the list holds them.
  JobList groupJobs(int pgrp, CustomModelViewDock* dock) const;
  // What each box of the group says and how it is coloured, as the list holds the jobs.
  static QStringList boxTexts(const JobList& jobs);
  void refreshGroup(const JobList& jobs);
  void buildConnections(const JobList& jobs);
  void resolveReferences(const JobList& jobs);
  // Layout edges (target number, source number) of the connections between group jobs.
  std::vector<std::tuple<int, int>> layoutEdges(const JobList& jobs) const;
  void drawGraph();
  void clearGraph();
  void drawNode(Node& node);
  void drawConnection(const Connection& connection);
  Node* findNode(int id) const;
  void fitSceneRect();
  void selectionChanged();

  QVBoxLayout* _verticalLayout = nullptr;
  QLabel* _titleText = nullptr;
  QGraphicsView* _graphicsView = nullptr;
  GraphScene* _scene = nullptr;
  std::vector<std::unique_ptr<Node>> _nodes;
  std::vector<std::unique_ptr<Connection>> _connections;
  QPen _boxPen;
  QTimer _clickHold;
  IMainWindow* _mainWindow = nullptr;
  int _shownJobId = -1;
  QStringList _shownBoxes;
  std::shared_ptr<type::KilnJob> _pendingJob;
  QPointer<CustomModelViewDock> _pendingDock;
  // Tells a background layout whether its graph is still the one shown.
  quint64 _generation = 0;
  bool _busy = false;
};

}  // namespace ui::widget
