/*
 * Shows an image that starts a file drag on a mouse press. Setting the names enables or disables
 * the widget, and Qt sends no mouse presses to a disabled one, so the press handler does not check
 * the names again.
 */
#include "ui/widget/DragZoneWidget.h"

#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QPixmap>

namespace ui::widget {

DragZoneWidget::DragZoneWidget(QWidget* parent) : QLabel(parent) {
  setPixmap(QPixmap(QStringLiteral(":/resources/images/dragZone.png")));
  setMouseTracking(false);
  setEnabled(false);
}

void DragZoneWidget::setDragFilenames(const QStringList& names) {
  _names = names;
  enableIfSane();
}

const QStringList& DragZoneWidget::dragFilenames() const {
  return _names;
}

void DragZoneWidget::enableIfSane() {
  setEnabled(!_names.isEmpty() && !_names.first().isEmpty() && QFileInfo::exists(_names.first()));
  setMouseTracking(false);
}

QList<QUrl> DragZoneWidget::dragUrls() const {
  QList<QUrl> urls;
  for (const QString& name : _names) urls.append(QUrl::fromLocalFile(name));
  return urls;
}

void DragZoneWidget::mousePressEvent(QMouseEvent*) {
  for (const QString& name : _names) emit dragging(name);
  auto* mimeData = new QMimeData;
  mimeData->setUrls(dragUrls());
  auto* drag = new QDrag(this);
  drag->setMimeData(mimeData);
  // Only copying is offered, so the receiving program is not invited to move the files away.
  drag->exec(Qt::CopyAction, Qt::CopyAction);
  delete drag;
}

}  // namespace ui::widget
