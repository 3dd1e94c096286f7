/*
 * Draws the jobs of one process group as coloured boxes joined by lines for their callback
 * triggers. showJob draws at once when the widget is visible and otherwise keeps the job until
 * drawPendingJob; both end in setJob, which clears the scene, refreshes the group, parses triggers
 * into connections, resolves them to job ids, drops repeats and starts the layout. Boxes and lines
 * are added once positions are known, for a large group some time after setJob has returned. _busy
 * makes setJob ignore calls during a refresh and after a click, and _generation tells outdated
 * layouts apart.
 */
#include "ui/widget/DependencyGraphWidget.h"

#include <QFutureWatcher>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <map>
#include <utility>

#include "config/InternalConfigManager.h"
#include "plugin/PluginManager.h"
#include "type/KilnJob.h"
#include "ui/IMainWindow.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/GraphScene.h"
#include "ui/widget/util/graphLayout/LayoutCalculator.h"

namespace ui::widget {

namespace {

using graphLayout = LayoutCalculator;

// Only ASCII digits count, so "12a" and "+12" are treated as labels, although toInt would accept
// the latter. Empty text is not a number either.
bool isDecimalDigits(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The done items of the agenda tally's total, failed and killed ones among them: not the job
// list's progress, which counts complete items only.
QString progressText(const type::KilnJob& job) {
  const type::KilnStatusTally& tally = job.todoTally;
  if (tally.total == 0) return {};
  // Cut, not rounded: 199 of 200 is 99.5 and reads "99% 199/200", so 100% does not appear before
  // done reaches the total. The early return above keeps the division off zero.
  const int percent = static_cast<int>(static_cast<double>(tally.done) * 100.0 / tally.total);
  return QStringLiteral("%1% %2/%3").arg(percent).arg(tally.done).arg(tally.total);
}

// Where the line from a box's centre towards `line.p2()` leaves the box: the first side (top,
// right, bottom, left) it crosses within both segments. Overlapping boxes cross no side: the
// line then ends at the centre.
QPointF boxExit(const QRectF& box, const QLineF& line) {
  // A polygon made from a rectangle is closed, its fifth point repeating the first, so the loop
  // meets four sides. For a box from (0, 0) to (125, 75) and a line from its centre (62.5, 37.5)
  // down to (62.5, 200), the top and right sides miss and the bottom one gives (62.5, 75).
  const QPolygonF sides(box);
  for (qsizetype i = 0; i + 1 < sides.size(); ++i) {
    QPointF crossing;
    if (QLineF(sides[i], sides[i + 1]).intersects(line, &crossing) == QLineF::BoundedIntersection) {
      return crossing;
    }
  }
  return line.p1();
}

}  // namespace

// The form comes first because the scene is attached to its view, and the title set here replaces
// the placeholder that retranslateUi put in.
DependencyGraphWidget::DependencyGraphWidget(QWidget* parent) : QWidget(parent) {
  setupUi();
  _scene = new GraphScene(this);
  _scene->setBackgroundBrush(QBrush(Qt::lightGray, Qt::SolidPattern));
  _graphicsView->setScene(_scene);
  _titleText->setText(tr("Select A Job"));
  _clickHold.setSingleShot(true);
  _clickHold.setInterval(clickHoldMilliseconds);
  connect(&_clickHold, &QTimer::timeout, this, [this] { _busy = false; });
  // QGraphicsScene sends changed from the event loop, so many items added in one go lead to one
  // refit rather than one per item.
  connect(_scene, &QGraphicsScene::changed, this, [this] { fitSceneRect(); });
  connect(_scene, &QGraphicsScene::selectionChanged, this, [this] { selectionChanged(); });
}

DependencyGraphWidget::~DependencyGraphWidget() {
  clearConnections();
  clearNodeList();
  // The scene's items go before the form that shows them.
  delete _scene;
  _scene = nullptr;
}

void DependencyGraphWidget::setupUi() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("DependencyGraphWidget"));
  resize(400, 300);
  _verticalLayout = new QVBoxLayout(this);
  _verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  _titleText = new QLabel(this);
  _titleText->setObjectName(QStringLiteral("titleText"));
  _titleText->setAlignment(Qt::AlignCenter);
  _verticalLayout->addWidget(_titleText);
  _graphicsView = new QGraphicsView(this);
  _graphicsView->setObjectName(QStringLiteral("graphicsView"));
  _verticalLayout->addWidget(_graphicsView);
  retranslateUi();
}

void DependencyGraphWidget::retranslateUi() {
  setWindowTitle(tr("Form"));
  _titleText->setText(tr("Dependency Graph For Job XXXXX"));
}

IMainWindow* DependencyGraphWidget::mainWindow() const {
  if (_mainWindow) return _mainWindow;
  return plugin::PluginManager::me()->mainWindowInterface();
}

// A call that arrives while _busy is set is dropped, not queued. The steps depend on their order:
// clearGraph resets _shownJobId, so the new id is stored after it; targets must be resolved before
// duplicates can be compared by target; and the layout needs the nodes that resolveReferences
// creates.
void DependencyGraphWidget::setJob(const std::shared_ptr<type::KilnJob>& job,
                                   CustomModelViewDock* dock) {
  if (!job || _busy) return;
  const JobList group = groupJobs(job->pgrp, dock);
  // The group shown is drawn again only when a box would read otherwise: a job killed or done
  // since must not keep its old colour and figures.
  if (job->id == _shownJobId && boxTexts(group) == _shownBoxes) return;
  clearGraph();
  _titleText->setText(tr("Dependency Graph For Job %1").arg(job->id));
  _boxPen = QPen(Qt::black);
  _shownJobId = job->id;

  refreshGroup(group);
  // Read again after the refresh, which may have changed the jobs: the nodes are about to be made
  // from this state, so the next setJob compares with what is on screen.
  _shownBoxes = boxTexts(group);
  buildConnections(group);
  resolveReferences(group);
  removeDuplicateConnections();
  buildGraphLayout(group);
}

void DependencyGraphWidget::showJob(const std::shared_ptr<type::KilnJob>& job,
                                    CustomModelViewDock* dock) {
  if (!job) {
    _pendingJob.reset();
    // With no pending job drawPendingJob does nothing, so a hidden graph has to be cleared here or
    // it would reappear with the old job.
    clearGraph();
    return;
  }
  // A closed dock, or a tab behind another, shows nothing of the graph.
  if (!visibleRegion().isEmpty()) {
    _pendingJob.reset();
    setJob(job, dock);
    return;
  }
  _pendingJob = job;
  _pendingDock = dock;
}

void DependencyGraphWidget::clearGraph() {
  _titleText->setText(tr("Select A Job"));
  // The map is keyed by the box items, so it is emptied before the scene deletes them. Node::box
  // points at the same items, which is why the nodes are dropped in this method too.
  _scene->boxes().clear();
  _scene->clear();
  clearConnections();
  clearNodeList();
  _shownJobId = -1;
  _shownBoxes.clear();
  // A background layout of the group shown before draws nothing.
  ++_generation;
}

void DependencyGraphWidget::drawPendingJob() {
  if (!_pendingJob) return;
  // The kept job is taken out before drawing, so a second call finds nothing to do. _pendingDock
  // is a QPointer and reads null if the dock has been deleted meanwhile, which gives an empty
  // group.
  const std::shared_ptr<type::KilnJob> job = std::exchange(_pendingJob, nullptr);
  setJob(job, _pendingDock);
}

DependencyGraphWidget::JobList DependencyGraphWidget::groupJobs(int pgrp,
                                                                CustomModelViewDock* dock) const {
  JobList jobs;
  if (!dock) return jobs;
  for (const auto& item : dock->items()) {
    const std::shared_ptr<type::KilnElement> element = item ? item->element() : nullptr;
    if (!element || !element->asJob() || element->asJob()->pgrp != pgrp) continue;
    // Aliasing constructor: the pointer leads to the job but shares ownership with its element, so
    // the element stays alive as long as the list holds it.
    jobs.append(std::shared_ptr<type::KilnJob>(element, element->asJob()));
  }
  return jobs;
}

QStringList DependencyGraphWidget::boxTexts(const JobList& jobs) {
  QStringList texts;
  texts.reserve(jobs.size());
  for (const auto& job : jobs) {
    // The status is not written in a box but sets its colours, so it belongs in the comparison.
    // The id is filled in first; the three texts go in together, so a "%3" inside a job name is
    // not taken for a placeholder.
    texts.append(QStringLiteral("%1\n%2\n%3\n%4")
                     .arg(job->id)
                     .arg(job->name, job->status, progressText(*job)));
  }
  return texts;
}

// Without a main window, or for an empty group, nothing is requested and the jobs are drawn as the
// list holds them.
void DependencyGraphWidget::refreshGroup(const JobList& jobs) {
  // One farm request for the whole group; the flag keeps the selection this may cause from
  // starting another rebuild meanwhile.
  if (IMainWindow* window = mainWindow(); window && !jobs.isEmpty()) {
    _busy = true;
    window->refreshJobs(jobs);
    _busy = false;
  }
}

// Triggers are split at white space and then at "-": "complete-job-123" held by job 456 becomes
// source 456, status "complete", scope "job" and reference "123". A token with fewer than three
// parts has no reference and is skipped, as is one that refers to "self".
void DependencyGraphWidget::buildConnections(const JobList& jobs) {
  static const QRegularExpression space(QStringLiteral("\\s+"));
  for (const auto& job : jobs) {
    for (const type::KilnCallback& callback : job->callbacks) {
      for (const QString& token : callback.triggers.split(space, Qt::SkipEmptyParts)) {
        const QStringList parts = token.split(QLatin1Char('-'), Qt::KeepEmptyParts);
        if (parts.size() < 3 || parts[2] == QLatin1String("self")) continue;
        auto connection = std::make_unique<Connection>();
        connection->source = job->id;
        connection->status = parts[0];
        connection->scope = parts[1];
        connection->reference = parts[2];
        _connections.push_back(std::move(connection));
      }
    }
  }
}

// Digit references become ids directly; the others are collected once and looked up among the
// group's labels. Since digits never enter the label list, a job labelled "123" cannot capture a
// reference to job 123. A label unknown in the group leaves the target at 0.
void DependencyGraphWidget::resolveReferences(const JobList& jobs) {
  QList<QString> labels;
  for (const auto& connection : _connections) {
    if (isDecimalDigits(connection->reference)) {
      // Digits too large for an int, such as "99999999999", give target 0, the unresolved value.
      bool fits = false;
      const int id = connection->reference.toInt(&fits);
      connection->target = fits ? id : 0;
    } else if (!labels.contains(connection->reference)) {
      labels.append(connection->reference);
    }
  }
  const QMap<QString, int> labelIds = buildMapForLabels(labels, jobs);
  setupNodes(jobs);
  for (const auto& connection : _connections) {
    const auto found = labelIds.constFind(connection->reference);
    if (found != labelIds.constEnd()) connection->target = *found;
  }
}

// Jobs are walked in list order and a later one overwrites an earlier one with the same label, so
// the last job wins.
QMap<QString, int> DependencyGraphWidget::buildMapForLabels(const QList<QString>& labels,
                                                            const JobList& jobs) const {
  QMap<QString, int> ids;
  for (const auto& job : jobs) {
    if (labels.contains(job->label)) ids[job->label] = job->id;
  }
  return ids;
}

void DependencyGraphWidget::setupNodes(const JobList& jobs) {
  for (const auto& job : jobs) {
    auto node = std::make_unique<Node>();
    node->id = job->id;
    node->name = job->name;
    node->status = job->status;
    node->progress = progressText(*job);
    _nodes.push_back(std::move(node));
  }
}

// Has to run after the targets are set: "complete-job-123" and "complete-job-render" from one job
// are the same line when job 123 has the label "render". Unresolved references share target 0 and
// so collapse too when status, scope and source agree.
void DependencyGraphWidget::removeDuplicateConnections() {
  // Keyed on what a line shows (the reference text is not compared): the first one stays.
  std::map<std::tuple<QString, QString, int, int>, bool> seen;
  for (const auto& connection : _connections) {
    const auto key = std::make_tuple(connection->status, connection->scope, connection->target,
                                     connection->source);
    connection->duplicate = !seen.emplace(key, true).second;
  }
  std::erase_if(_connections, [](const auto& connection) { return connection->duplicate; });
}

// The layout numbers jobs by their index in the list, not by id. With jobs 123 and 456 at indexes
// 0 and 1, a trigger of 456 on 123 gives the edge (0, 1), from the awaited job to the waiting one.
// Connections that leave the group add no edge.
std::vector<std::tuple<int, int>> DependencyGraphWidget::layoutEdges(const JobList& jobs) const {
  QMap<int, int> numberOfId;
  for (int i = 0; i < jobs.size(); ++i) numberOfId.insert(jobs[i]->id, i);
  std::vector<std::tuple<int, int>> edges;
  for (const auto& connection : _connections) {
    const auto target = numberOfId.constFind(connection->target);
    const auto source = numberOfId.constFind(connection->source);
    if (target != numberOfId.constEnd() && source != numberOfId.constEnd()) {
      edges.emplace_back(*target, *source);
    }
  }
  return edges;
}

void DependencyGraphWidget::buildGraphLayout(const JobList& jobs) {
  const int count = static_cast<int>(jobs.size());
  QList<int> idOfNumber;
  for (const auto& job : jobs) idOfNumber.append(job->id);
  // idOfNumber is copied into the lambda because it may run after this method has returned.
  // drawGraph only adds items, so place must run just once for a cleared scene.
  auto place = [this, idOfNumber](const graphLayout& layout) {
    for (const auto& [number, position] : layout.positions()) {
      if (Node* node = findNode(idOfNumber.value(number, -1))) {
        node->x = position.first;
        node->y = position.second;
      }
    }
    drawGraph();
  };
  std::vector<std::tuple<int, int>> edges = layoutEdges(jobs);
  // A group of 200 is still laid out here, one of 201 goes to the pool.
  if (count <= backgroundLayoutNodes) {
    place(graphLayout(edges, count));
    return;
  }
  // Seconds for a large group: the window stays live, and the result is dropped when another
  // job has been shown meanwhile.
  auto* watcher = new QFutureWatcher<graphLayout>(this);
  connect(watcher, &QFutureWatcher<graphLayout>::finished, this,
          [this, watcher, place, generation = _generation] {
            watcher->deleteLater();
            if (generation == _generation) place(watcher->result());
          });
  watcher->setFuture(
      QtConcurrent::run([edges = std::move(edges), count] { return graphLayout(edges, count); }));
}

// The node stays owned by _nodes, and the pointer is valid until clearNodeList. Null is a normal
// result for a target that is unresolved or outside the group.
DependencyGraphWidget::Node* DependencyGraphWidget::findNode(int id) const {
  for (const auto& node : _nodes) {
    if (node->id == id) return node.get();
  }
  return nullptr;
}

// Boxes come first: drawConnection reads the box items that drawNode stores in the nodes.
void DependencyGraphWidget::drawGraph() {
  for (const auto& node : _nodes) drawNode(*node);
  for (const auto& connection : _connections) drawConnection(*connection);
}

void DependencyGraphWidget::drawNode(Node& node) {
  // The position is part of the rectangle and the item itself stays at (0, 0), so its boundingRect
  // is in scene coordinates. drawConnection relies on that; moving boxes with setPos would pull
  // the lines off them.
  node.box = _scene->addRect(QRectF(node.x, node.y, boxWidth, boxHeight), _boxPen,
                             brushForStatus(node.status));
  // A click on a selectable item raises selectionChanged, which finds the job id through the map
  // filled below.
  node.box->setFlag(QGraphicsItem::ItemIsSelectable);
  _scene->boxes()[node.box] = node.id;

  const QString id = QString::number(node.id);
  QStringList lines;
  if (node.name.isEmpty()) {
    lines = {id, node.progress};
  } else if (node.progress.isEmpty()) {
    lines = {id, node.name};
  } else {
    lines = {id, node.name, node.progress};
  }
  QFont font = config::InternalConfigManager::font();
  font.setPointSize(10);
  const QBrush textBrush = brushForStatusText(node.status);
  QList<QGraphicsSimpleTextItem*> items;
  qreal height = 0;
  for (const QString& line : lines) {
    // Plain text items: a job name is never read as markup.
    auto* item = _scene->addSimpleText(QStringLiteral("%1").arg(line), font);
    item->setBrush(textBrush);
    height += item->boundingRect().height();
    items.append(item);
  }
  const QPointF centre(node.x + boxWidth / 2, node.y + boxHeight / 2);
  // The offsets stack lines of equal height around the centre. Three lines of 16 make 48 and start
  // at -24, -8 and 8; two make 32 and start at -16 and 0.
  const QList<qreal> offsets = items.size() == 3
                                   ? QList<qreal>{-height / 2, -height / 6, height / 6}
                                   : QList<qreal>{-height / 2, 0};
  for (qsizetype i = 0; i < items.size() && i < offsets.size(); ++i) {
    items[i]->setPos(centre.x() - items[i]->boundingRect().width() / 2, centre.y() + offsets[i]);
  }
}

void DependencyGraphWidget::drawConnection(const Connection& connection) {
  const Node* target = findNode(connection.target);
  const Node* source = findNode(connection.source);
  if (!target || !source || !target->box || !source->box) return;
  // boundingRect includes half the pen's width on each side, so the lines stop at the outer edge
  // of the outline.
  const QRectF targetBox = target->box->boundingRect();
  const QRectF sourceBox = source->box->boundingRect();
  const QPointF from = boxExit(targetBox, QLineF(targetBox.center(), sourceBox.center()));
  const QPointF to = boxExit(sourceBox, QLineF(sourceBox.center(), targetBox.center()));
  _scene->addLine(QLineF(from, to), penForConnection(&connection));
}

QBrush DependencyGraphWidget::brushForStatus(const QString& status) const {
  static const QMap<QString, Qt::GlobalColor> fills{
      {QStringLiteral("complete"), Qt::blue},        {QStringLiteral("failed"), Qt::red},
      {QStringLiteral("killed"), Qt::black},         {QStringLiteral("dying"), Qt::gray},
      {QStringLiteral("registering"), Qt::darkGray}, {QStringLiteral("badlogin"), Qt::black},
      {QStringLiteral("running"), Qt::green},        {QStringLiteral("pending"), Qt::darkGray},
      {QStringLiteral("blocked"), Qt::yellow},       {QStringLiteral("suspended"), Qt::yellow},
      {QStringLiteral("failing"), Qt::darkRed}};
  // A status missing from the table shows as magenta.
  return QBrush(fills.value(status, Qt::magenta), Qt::SolidPattern);
}

// Goes with the fills of brushForStatus: "killed" and "badlogin" boxes are black, where black text
// would vanish. A new dark fill needs an entry here as well.
QBrush DependencyGraphWidget::brushForStatusText(const QString& status) const {
  static const QSet<QString> onDark{QStringLiteral("killed"), QStringLiteral("dying"),
                                    QStringLiteral("registering"), QStringLiteral("badlogin"),
                                    QStringLiteral("pending")};
  return QBrush(onDark.contains(status) ? Qt::white : Qt::black, Qt::SolidPattern);
}

QPen DependencyGraphWidget::penForConnection(const Connection* connection) const {
  static const QMap<QString, Qt::GlobalColor> colours{{QStringLiteral("complete"), Qt::blue},
                                                      {QStringLiteral("failed"), Qt::red},
                                                      {QStringLiteral("done"), Qt::black},
                                                      {QStringLiteral("killed"), Qt::darkRed}};
  QPen pen(colours.value(connection->status, Qt::magenta));
  // Dash lengths count in pen widths: at width 2 the pattern 4, 4 draws 8 and skips 8. A scope
  // other than "work" and "subjob" keeps the solid line.
  pen.setWidth(2);
  if (connection->scope == QLatin1String("work")) {
    pen.setDashPattern({4, 4});
  } else if (connection->scope == QLatin1String("subjob")) {
    pen.setDashPattern({4, 2, 2, 2});
  }
  return pen;
}

void DependencyGraphWidget::clearConnections() {
  _connections.clear();
}

void DependencyGraphWidget::clearNodeList() {
  _nodes.clear();
}

// Without an explicit rectangle a scene only grows, and a small graph after a large one would keep
// the large scroll range. setTop moves the top edge alone, so the bottom stays where it is.
void DependencyGraphWidget::fitSceneRect() {
  QRectF bounds = _scene->itemsBoundingRect();
  if (bounds.top() == 0) bounds.setTop(1);
  _scene->setSceneRect(bounds);
}

void DependencyGraphWidget::selectionChanged() {
  const QList<QGraphicsItem*> selected = _scene->selectedItems();
  if (selected.isEmpty()) return;
  const auto found = _scene->boxes().find(selected.first());
  if (found == _scene->boxes().end()) return;
  // Set before selectJob, because that may lead back into setJob before it returns; such a call is
  // then ignored and the clicked graph stays. start() restarts a running timer, so the hold lasts
  // 500 ms from the latest click.
  _busy = true;
  if (IMainWindow* window = mainWindow()) window->selectJob(found->second);
  _clickHold.start();
}

}  // namespace ui::widget
