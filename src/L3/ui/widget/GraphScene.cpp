/*
 * Filters mouse presses for the graph and opens the job context menu. A context menu request is
 * turned into a plain left press, so selection follows one path, and the resulting selection
 * decides whether the main window is asked for a menu.
 */
#include "ui/widget/GraphScene.h"

#include <QGraphicsItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>

#include "ui/IMainWindow.h"
#include "ui/widget/DependencyGraphWidget.h"

namespace ui::widget {

GraphScene::GraphScene(DependencyGraphWidget* owner) : QGraphicsScene(owner), _owner(owner) {}

GraphScene::~GraphScene() {
  // The map's keys are raw item pointers and clear() deletes the items, so the map is emptied
  // first.
  _boxes.clear();
  clear();
}

void GraphScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  // Returning before the base class is reached is what leaves the selection as it was.
  if (event->modifiers() != Qt::NoModifier || event->button() == Qt::RightButton) return;
  QGraphicsScene::mousePressEvent(event);
}

void GraphScene::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
  // Select what is under the cursor first, as a left click would.
  QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
  press.setPos(event->pos());
  press.setScenePos(event->scenePos());
  press.setScreenPos(event->screenPos());
  press.setButtonDownPos(Qt::LeftButton, event->pos());
  press.setButtonDownScenePos(Qt::LeftButton, event->scenePos());
  press.setButtonDownScreenPos(Qt::LeftButton, event->screenPos());
  press.setButton(Qt::LeftButton);
  press.setButtons(Qt::LeftButton);
  press.setModifiers(Qt::NoModifier);
  press.setSource(Qt::MouseEventSynthesizedByApplication);
  // Left button and no modifiers get this press past the filter above, so a right click with Ctrl
  // held still selects.
  mousePressEvent(&press);

  const QList<QGraphicsItem*> selected = selectedItems();
  if (selected.isEmpty()) return;
  QGraphicsItem* item = selected.first();
  // The selected item must be a known box and lie under the cursor; a selection elsewhere opens no
  // menu.
  if (_boxes.count(item) == 0 || !item->contains(item->mapFromScene(event->scenePos()))) return;
  if (IMainWindow* window = _owner->mainWindow()) window->triggerDependencyContextMenu(event);
}

}  // namespace ui::widget
