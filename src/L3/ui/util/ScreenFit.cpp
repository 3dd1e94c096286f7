#include "ui/util/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>
#include <optional>

#include "platform/X11Display.h"
#include "ui/widget/FittingScrollArea.h"

namespace ui {

namespace {

QMargins marginsBetween(const QRect& inner, const QRect& outer) {
  return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                  outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

bool anyNegative(const QMargins& margins) {
  return margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0;
}

// The frame as the window system has it now: the widget's own record of it is renewed only by
// a move or resize, which framing a window need not bring. The manager's own word comes first:
// while it frames or resizes a window, Qt may work the frame out of the sizes of two moments,
// sides of any size (negative ones too), and a window fitted to those is asked to grow past the
// screen, which the manager answers by moving it up, its title bar off the screen.
QMargins ownFrameMargins(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  if (!handle) return marginsBetween(window->geometry(), window->frameGeometry());
  if (handle->handle())
    if (const std::optional<QMargins> extents = platform::frameExtents(handle->winId()))
      return *extents;
  const QMargins margins = handle->frameMargins();
  return anyNegative(margins) ? QMargins() : margins;
}

// Windows the application places itself: not menus, tool tips or the splash screen, nor one
// the window manager sizes.
bool placedWindow(const QWidget* widget) {
  if (!widget->isWindow()) return false;
  switch (widget->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
      return false;
    default:
      break;
  }
  return !(widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
         !widget->testAttribute(Qt::WA_DontShowOnScreen);
}

// The scrolling parts give up, in order, the height the room lacks, each keeping a few lines;
// those that need not give any take all they ask for again.
void limitScrollingParts(QWidget* window, const QSize& room) {
  const QList<widget::FittingScrollArea*> parts =
      window->findChildren<widget::FittingScrollArea*>();
  QLayout* layout = window->layout();
  if (parts.isEmpty() || !layout) return;
  layout->activate();
  // What the window would need were no part limited.
  int overflow = window->minimumSize().height() - room.height();
  for (const widget::FittingScrollArea* part : parts)
    if (part->isVisibleTo(window))
      overflow += part->contentsMinimumSize().height() - part->minimumSizeHint().height();
  for (widget::FittingScrollArea* part : parts) {
    const int full = part->contentsMinimumSize().height();
    const int least = qMin(full, 4 * part->fontMetrics().height());
    const int given = part->isVisibleTo(window) ? qBound(0, overflow, full - least) : 0;
    part->limitHeight(given > 0 ? full - given : -1);
    overflow -= given;
  }
  layout->activate();
}

// Fits each placed window when it shows, after its own show has run (which may change what it
// holds), and while the window manager frames and places it: only then is its frame known, and
// a manager may move the window after framing it. The manager is done once the window is first
// activated; what the user does with it later is left alone.
class ScreenFitFilter : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* object, QEvent* event) override {
    if (_fitting) return false;
    switch (event->type()) {
      case QEvent::Show:
        if (QWidget* window = placedWindowOf(object)) {
          // Before the window maps, sized only: a dialog centres itself on its parent next.
          fit(window, false);
          if (!_placing.contains(window)) _placing.append(window);
        }
        break;
      case QEvent::ShowToParent:
        if (QWidget* window = placedWindowOf(object)) fit(window, true);
        break;
      case QEvent::Hide:
        if (object->isWidgetType()) _placing.removeAll(static_cast<QWidget*>(object));
        break;
      case QEvent::Expose:
      case QEvent::Move:
      case QEvent::Resize:
        placedByManager(object, false);
        break;
      case QEvent::WindowActivate:
        placedByManager(object, true);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  static QWidget* placedWindowOf(QObject* object) {
    if (!object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    return placedWindow(widget) ? widget : nullptr;
  }

  // A window being placed is fitted again whenever the manager has framed or moved it.
  void placedByManager(QObject* object, bool done) {
    for (qsizetype i = 0; i < _placing.size(); ++i) {
      QWidget* window = _placing.at(i);
      if (!window) {
        _placing.removeAt(i--);
        continue;
      }
      if (window != object && window->windowHandle() != object) continue;
      if (done) _placing.removeAt(i);
      if (placedWindow(window) && !ownFrameMargins(window).isNull()) fit(window, true);
      return;
    }
  }

  void fit(QWidget* window, bool move) {
    _fitting = true;
    fitWindowToScreen(window, move);
    _fitting = false;
  }

  bool _fitting = false;
  QList<QPointer<QWidget>> _placing;
};

}  // namespace

QRect fitIntoArea(const QRect& frame, const QRect& area) {
  if (area.isEmpty() || area.contains(frame)) return frame;
  const QSize size = frame.size().boundedTo(area.size());
  const int x = qBound(area.left(), frame.left(), area.right() + 1 - size.width());
  const int y = qBound(area.top(), frame.top(), area.bottom() + 1 - size.height());
  return QRect(QPoint(x, y), size);
}

QRect fitWindowGeometry(const QRect& geometry, const QMargins& frame, const QSize& minimum,
                        const QRect& area) {
  if (area.isEmpty()) return geometry;
  QRect fitted = fitIntoArea(geometry.marginsAdded(frame), area).marginsRemoved(frame);
  fitted.setSize(fitted.size().expandedTo(minimum).expandedTo(QSize(0, 0)));
  return fitted;
}

QMargins expectedFrameMargins(const QWidget* window) {
  const QMargins own = ownFrameMargins(window);
  if (!own.isNull() || (window->windowFlags() & Qt::FramelessWindowHint)) return own;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !other->isVisible() || !placedWindow(other) ||
        (other->windowFlags() & Qt::FramelessWindowHint))
      continue;
    const QMargins margins = ownFrameMargins(other);
    if (!margins.isNull()) return margins;
  }
  return {};
}

void fitWindowToScreen(QWidget* window, bool move) {
  const QScreen* screen = window ? window->screen() : nullptr;
  if (!screen || !window->isWindow()) return;
  const QRect area = screen->availableGeometry();
  const QMargins frame = expectedFrameMargins(window);
  limitScrollingParts(window, area.marginsRemoved(frame).size());
  const QRect geometry = window->geometry();
  const QRect fitted = fitWindowGeometry(geometry, frame, window->minimumSize(), area);
  if (fitted == geometry) return;
  if (move)
    window->setGeometry(fitted);
  else if (fitted.size() != geometry.size())
    window->resize(fitted.size());
}

void fitWindowsWhenShown() {
  static QPointer<ScreenFitFilter> installed;
  if (installed || !qApp) return;
  installed = new ScreenFitFilter(qApp);
  qApp->installEventFilter(installed);
}

}  // namespace ui
