#pragma once

#include <QGraphicsScene>
#include <map>

class QGraphicsItem;

namespace ui::widget {

class DependencyGraphWidget;

// The dependency graph's scene: knows which item is which job's box, and keeps presses with
// modifiers or the right button from changing the selection.
class GraphScene : public QGraphicsScene {
  Q_OBJECT

 public:
  explicit GraphScene(DependencyGraphWidget* owner);
  ~GraphScene() override;

  // Box item -> job id, filled while drawing.
  std::map<const QGraphicsItem*, int>& boxes() { return _boxes; }
  const std::map<const QGraphicsItem*, int>& boxes() const { return _boxes; }

  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

 private:
  DependencyGraphWidget* _owner;
  std::map<const QGraphicsItem*, int> _boxes;
};

}  // namespace ui::widget
