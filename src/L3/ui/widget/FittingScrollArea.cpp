#include "ui/widget/FittingScrollArea.h"

#include <QEvent>
#include <QScrollBar>

namespace ui::widget {

namespace {

// The least size the widget takes in a layout: a minimum set on it, else its hint.
QSize leastSize(const QWidget* widget) {
  QSize size = widget->minimumSizeHint();
  const QSize set = widget->minimumSize();
  if (set.width() > 0) size.setWidth(set.width());
  if (set.height() > 0) size.setHeight(set.height());
  return size.expandedTo(QSize(0, 0)).boundedTo(widget->maximumSize());
}

}  // namespace

FittingScrollArea::FittingScrollArea(QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
}

void FittingScrollArea::limitHeight(int height) {
  if (height == _heightLimit) return;
  _heightLimit = height;
  updateGeometry();
}

QSize FittingScrollArea::limited(QSize size) const {
  if (_heightLimit >= 0 && size.height() > _heightLimit) {
    size.setHeight(_heightLimit);
    // Room for the scroll bar, so the contents need not scroll sideways too.
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
      size.rwidth() += verticalScrollBar()->sizeHint().width();
  }
  return size;
}

QSize FittingScrollArea::contentsMinimumSize() const {
  const QWidget* contents = widget();
  if (!contents) return QScrollArea::minimumSizeHint();
  const int frame = 2 * frameWidth();
  return leastSize(contents) + QSize(frame, frame);
}

QSize FittingScrollArea::minimumSizeHint() const {
  return widget() ? limited(contentsMinimumSize()) : QScrollArea::minimumSizeHint();
}

QSize FittingScrollArea::sizeHint() const {
  const QWidget* contents = widget();
  if (!contents) return QScrollArea::sizeHint();
  const int frame = 2 * frameWidth();
  return limited(contents->sizeHint().expandedTo(leastSize(contents)) + QSize(frame, frame));
}

// The contents' hints changed: the layout around asks again.
bool FittingScrollArea::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) updateGeometry();
  return QScrollArea::viewportEvent(event);
}

}  // namespace ui::widget
