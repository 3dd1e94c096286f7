/*
 * Shows one frame of an image sequence in an embedded native window and steps through the sequence
 * on a clock. addImage fills the numbered frames; setFrame then loads one through the image
 * manager, uploads its pixels and ends in updateFraming, which turns zoom, pan and the two aspect
 * ratios into the view's transform. Navigation, proxy changes and playback steps go through
 * setFrame. Widget events and view callbacks meet in the same handle functions. updateFraming
 * asserts a loaded image, so the zoom, drag, wheel and resize code returns early while the current
 * path is empty.
 */
#include "ui/widget/Previewer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMatrix4x4>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>

#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "exception/MakeShared.h"
#include "image/Image.h"
#include "image/ImageData.h"
#include "image/ImageManager.h"
#include "image/ImageSizeCache.h"
#include "platform/PreviewView.h"
#include "util/Paths.h"

namespace ui::widget {

namespace {

const QString invalidFrame = QStringLiteral("The current frame in the previewer is invalid");

// The clock starts at the first call, so a value means something only as a difference from another
// one.
qint64 monotonicNs() {
  static const QElapsedTimer clock = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return clock.nsecsElapsed();
}

}  // namespace

Previewer::Previewer(QWidget* parent)
    : QWidget(parent), _category(config::constants::imageCategoryPreviewer) {
  setFocusPolicy(Qt::WheelFocus);
  _view = std::make_unique<platform::PreviewView>(this);
  _window = _view->window();
  _window->setFlags(Qt::Widget);
  _container = QWidget::createWindowContainer(_window, this);
  _container->setFocusPolicy(Qt::NoFocus);
  _container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_container);
  // Two nulls install the real clock and timer; left empty, either std::function would throw when
  // playback called it.
  setPlaybackSeams(nullptr, nullptr);
}

Previewer::~Previewer() {
  // The container owns the embedded window and deletes it with itself. Left to QWidget's own child
  // cleanup, that would happen after the _view member was gone.
  delete _container;
  _view.reset();
}

// A null argument selects the default for that seam alone, so a clock can be replaced while the
// real timer stays.
void Previewer::setPlaybackSeams(std::function<qint64()> clockNs,
                                 std::function<void(int)> schedule) {
  _clockNs = clockNs ? std::move(clockNs) : monotonicNs;
  if (schedule) {
    _schedule = std::move(schedule);
  } else {
    _schedule = [this](int delayMs) {
      // With this as the receiver, a pending step is dropped if the previewer is destroyed first.
      QTimer::singleShot(delayMs, Qt::PreciseTimer, this, &Previewer::playNextFrame);
    };
  }
}

// At 24 fps the period is 41666666 ns; a step that took 10 ms leaves 31 ms after truncation, and
// one that took 50 ms gives 0, so a slow step is followed at once by the next.
int Previewer::playbackDelayMs(double fps, qint64 elapsedNs) {
  const auto periodNs = qint64(1e9 / fps);
  return int(std::max<qint64>(0, (periodNs - elapsedNs) / 1000000));
}

bool Previewer::addImage(const QString& path) {
  if (!_pathMapper) _pathMapper.emplace();
  const QString mapped = _pathMapper->map(path);
  if (mapped.isEmpty()) return false;
  // Numbers run from 0 without gaps, since a rejected path returns before taking one. A path added
  // twice gets two frames, while _pathIndex keeps the later number.
  const int index = int(_frames.size());
  _frames.insert(index, mapped);
  _pathIndex.insert(mapped, index);
  return true;
}

void Previewer::clear() {
  image::ImageManager::clearCache(_category, true);
  _pathIndex.clear();
  _pathMapper.reset();
  _frames.clear();
  _currentPath.clear();
  // With no frames lastFrame() is also -1, so a playback step still pending returns at once.
  _currentFrame = -1;
  _currentImage.reset();
  _view->clearImage();
  _view->requestRedraw();
  image::ImageManager::clearImageThreadPool(_category);
  _pan = QPointF(0, 0);
  _zoom = 1.0;
}

QSize Previewer::sourceSize() const {
  const QSize size = image::imageSize(_currentPath, _category);
  return size.width() == 1 ? image::ImageManager::utilityImageSize() : size;
}

void Previewer::setFrame(int frame) {
  EBZ_ASSERT(frame <= _frames.size(), QStringLiteral("Frame %1 is out of bounds").arg(frame));
  const auto found = _frames.constFind(frame);
  EBZ_ASSERT(found != _frames.cend(), QStringLiteral("Non existent frame %1").arg(frame));
  EBZ_ASSERT(!found->isNull(), QStringLiteral("Invalid frame path found in previewer"));
  _currentFrame = frame;
  // Sent before the path and image change: a directly connected slot reads the new currentFrame()
  // but still the previous currentPath().
  emit frameChanged(frame);
  _currentPath = *found;
  _currentImage = image::ImageManager::imagePointer(_category, _currentPath, false, _cache);
  EBZ_ASSERT(_currentImage != nullptr, invalidFrame);

  // A frame so small that the proxy leaves no pixel shows the error image instead.
  const QSize source = sourceSize();
  // The width is cut and the height rounded: a 15 by 15 source at proxy 0.05 gives 0.75 for both,
  // so width 0 and height 1, which counts as too small.
  const int width = int(source.width() * _proxy);
  const int height = int(std::round(source.height() * _proxy));
  _proxyTooSmall = width < 1 || height < 1;
  if (_proxyTooSmall) {
    const QImage error(QStringLiteral(":/resources/images/error.png"));
    _frameSize = error.size();
    _view->uploadImage(error);
  } else {
    // A reference, so that assigning the converted image below replaces the one held by the image
    // data.
    std::shared_ptr<QImage>& pixels = _currentImage->imageData(unsigned(width), _category)->image();
    // Kept in the format the view draws fastest from the first showing on: a cached frame is
    // not converted at every step of playback.
    if (pixels->format() != QImage::Format_RGB32)
      pixels = exception::makeShared<QImage>(pixels->convertToFormat(QImage::Format_RGB32));
    _frameSize = pixels->size();
    _view->uploadImage(*pixels);
  }
  updateFraming();
}

// Widens the visible range on one axis so that the unit square keeps the frame's shape and stays
// centred. A widget of ratio 2 with a square frame gives c = 0.5, a range of -0.5 to 1.5, and the
// frame fills half the width.
void Previewer::updateFraming() {
  EBZ_ASSERT(_currentImage != nullptr, invalidFrame);
  const float a = float(width()) / float(height());
  const float r = float(_frameSize.width()) / float(_frameSize.height());
  float left = 0, right = 1, bottom = 0, top = 1;
  if (a > r) {
    const float c = (a / r - 1) * 0.5f;
    left = -c;
    right = 1 + c;
  } else if (r > a) {
    const float d = (r / a - 1) * 0.5f;
    bottom = -d;
    top = 1 + d;
  }
  QMatrix4x4 m;
  m.ortho(left, right, bottom, top, -1, 1);
  // The scale applies to the frame first and the pan after it, so pan is measured in unzoomed
  // frame sizes.
  m.translate(float(_pan.x()), float(_pan.y()));
  m.scale(float(_zoom));
  _view->setTransform(m.constData());
  _view->requestRedraw();
}

// Shrinks the axis that has empty margins by the ratio of the aspects. For a square frame in an
// 800 by 400 widget k is 0.5, so x = 800 becomes 400, the frame's fitted width, and y is
// untouched.
void Previewer::applyProxyToFrameRatio(double& x, double& y) const {
  EBZ_ASSERT(_currentImage != nullptr, invalidFrame);
  const QSize source = sourceSize();
  const double pw = _proxyTooSmall ? _frameSize.width() : std::round(source.width() * _proxy);
  const double ph = _proxyTooSmall ? _frameSize.height() : std::round(source.height() * _proxy);
  const double a = double(width()) / height();
  const double r = pw / ph;
  const double k = r / a;
  if (a > r) {
    x *= k;
  } else {
    y /= k;
  }
}

void Previewer::setProxy(double proxy) {
  _proxy = qBound(0.05, proxy, 1.0);
  // Cached pixels were read at the old proxy width, so they go before setFrame reads the frame
  // again.
  image::ImageManager::clearCache(_category, true);
  EBZ_ASSERT(!_currentPath.isEmpty(), QStringLiteral("Null path found in previewer"));
  setFrame(_pathIndex.value(_currentPath));
  update();
}

void Previewer::setCache(bool cache) {
  if (cache == _cache) return;
  _cache = cache;
  image::ImageManager::clearCache(_category, true);
}

void Previewer::nextFrame(bool) {
  if (!_playing && _currentFrame < lastFrame()) setFrame(_currentFrame + 1);
}

void Previewer::prevFrame(bool) {
  if (!_playing && _currentFrame > 0) setFrame(_currentFrame - 1);
}

void Previewer::nextBlock(bool) {
  // The step is cut at the end: from frame 95 of 100 with a block of 10 it lands on 99.
  if (!_playing && _currentFrame < lastFrame())
    setFrame(std::min(_currentFrame + _blockSize, lastFrame()));
}

void Previewer::prevBlock(bool) {
  if (!_playing && _currentFrame > 0) setFrame(std::max(_currentFrame - _blockSize, 0));
}

void Previewer::jumpToFirstFrame(bool) {
  if (!_frames.isEmpty()) setFrame(0);
}

void Previewer::jumpToLastFrame(bool) {
  if (!_frames.isEmpty()) setFrame(lastFrame());
  _playing = false;
  emit playingChanged(false);
}

void Previewer::setPlay(bool play) {
  _playing = play;
  emit playingChanged(play);
  if (_playing && !_frames.isEmpty() && _currentFrame == lastFrame()) {
    setFrame(0);
    // Lets frame 0 be drawn before the step below moves on. Events handled here may stop playback,
    // which playNextFrame checks again.
    QCoreApplication::processEvents();
  }
  playNextFrame();
}

void Previewer::stop() {
  if (!_playing) return;
  // The scheduled step is not cancelled; it finds _playing false when it fires.
  _playing = false;
  emit playingChanged(false);
}

void Previewer::playNextFrame() {
  if (!_playing || _currentFrame >= lastFrame()) return;
  const qint64 start = _clockNs();
  setFrame(_currentFrame + 1);
  if (_currentFrame < lastFrame()) {
    _schedule(playbackDelayMs(_fps, _clockNs() - start));
  } else if (!_loop) {
    _playing = false;
    emit playingChanged(false);
  } else if (lastFrame() > 1) {
    setFrame(0);
    // Recurses once at most: with three or more frames this call lands on frame 1, before the
    // last, and schedules.
    playNextFrame();
  } else {
    // Two frames: the step at once would show the last frame again and wrap without end.
    setFrame(0);
    _schedule(playbackDelayMs(_fps, _clockNs() - start));
  }
}

void Previewer::zoomFit() {
  if (_currentPath.isEmpty()) return;
  _oneToOne = false;
  _pan = QPointF(0, 0);
  _zoom = 1.0;
  updateFraming();
}

void Previewer::zoomOneToOne() {
  if (_currentPath.isEmpty()) return;
  _oneToOne = true;
  // A 1920 by 1080 frame in a 960 by 540 widget gives zoom 2 and pan -0.5, which maps the centre
  // 0.5 to 2 * 0.5 - 0.5 = 0.5, so it stays in the middle.
  _zoom = std::max(double(_frameSize.width()) / width(), double(_frameSize.height()) / height());
  _pan = QPointF((1 - _zoom) * 0.5, (1 - _zoom) * 0.5);
  updateFraming();
}

void Previewer::handleMouseMove(const QPoint& point) {
  if (!_dragging || _currentPath.isEmpty()) return;
  double fw = width(), fh = height();
  applyProxyToFrameRatio(fw, fh);
  // Divided by the fitted frame size to get unit-square distances. The y difference is reversed
  // because widget y runs down and the square's y runs up.
  const QPointF d((_lastMousePoint.x() - point.x()) / fw, (point.y() - _lastMousePoint.y()) / fh);
  if (d.isNull()) return;
  _pan -= d;
  updateFraming();
  _lastMousePoint = point;
}

void Previewer::handleWheel(const QPoint& delta) {
  if (_currentPath.isEmpty()) return;
  _oneToOne = false;
  const double degreesX = std::round(delta.x() * 0.125);
  const double degreesY = std::round(delta.y() * 0.125);
  if (degreesX == 0 && degreesY == 0) return;
  const double c = degreesY / 150;
  const double z = _zoom + c;
  // A step that would leave the range is dropped whole, leaving both zoom and pan as they were.
  if (z < 0.1 || z > 10) return;
  _zoom = z;
  // A delta of 120 is 15 degrees and takes zoom from 1.0 to 1.1; the pan of -0.05 offsets half
  // that growth, holding the centre when both aspects match.
  double sx = c > 0 ? -0.05 : 0.05, sy = sx;
  applyProxyToFrameRatio(sx, sy);
  _pan += QPointF(sx, sy);
  updateFraming();
}

bool Previewer::handleKeyPress(int key) {
  switch (key) {
    case Qt::Key_Space:
      emit spacePressed();
      return true;
    case Qt::Key_1:
      zoomOneToOne();
      return true;
    case Qt::Key_F:
      zoomFit();
      return true;
    default:
      return false;
  }
}

void Previewer::mousePressEvent(QMouseEvent* event) {
  _dragging = true;
  _lastMousePoint = event->position().toPoint();
  event->accept();
}

void Previewer::mouseMoveEvent(QMouseEvent* event) {
  handleMouseMove(event->position().toPoint());
  event->accept();
}

void Previewer::mouseReleaseEvent(QMouseEvent* event) {
  _dragging = false;
  event->accept();
}

void Previewer::wheelEvent(QWheelEvent* event) {
  handleWheel(event->angleDelta());
  event->accept();
}

void Previewer::keyPressEvent(QKeyEvent* event) {
  if (handleKeyPress(event->key())) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
  // Leaves an unused key to the parent widget, which holds its own key handling.
  event->ignore();
}

void Previewer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (_currentPath.isEmpty()) return;
  updateFraming();
  // The one-to-one zoom depends on the widget's size, so it is worked out again, which also
  // recentres the frame.
  if (_oneToOne) zoomOneToOne();
}

void Previewer::onMousePress(int x, int y) {
  _dragging = true;
  _lastMousePoint = QPoint(x, y);
}

void Previewer::onMouseMove(int x, int y) {
  handleMouseMove(QPoint(x, y));
}

void Previewer::onMouseRelease() {
  _dragging = false;
}

void Previewer::onWheel(int dx, int dy) {
  handleWheel(QPoint(dx, dy));
}

void Previewer::onKeyPress(int key) {
  handleKeyPress(key);
}

}  // namespace ui::widget
