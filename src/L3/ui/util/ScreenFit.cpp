#include "ui/util/ScreenFit.h"

#include <QtGlobal>

namespace ui {

QRect fitIntoArea(const QRect& frame, const QRect& area) {
  if (area.isEmpty() || area.contains(frame)) return frame;
  const QSize size = frame.size().boundedTo(area.size());
  const int x = qBound(area.left(), frame.left(), area.right() + 1 - size.width());
  const int y = qBound(area.top(), frame.top(), area.bottom() + 1 - size.height());
  return QRect(QPoint(x, y), size);
}

}  // namespace ui
