#include "platform/PreviewWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QTransform>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "platform/PreviewInputDelegate.h"

namespace platform {

namespace {

constexpr float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// One RGBA8888 texel as read from memory (R in the low byte) to 0xffRRGGBB.
inline QRgb toRgb32(quint32 v) {
  return 0xff000000u | ((v & 0xffu) << 16) | (v & 0xff00u) | ((v >> 16) & 0xffu);
}

// a and b mixed by w of 256, all four channels at once.
inline quint32 mix(quint32 a, quint32 b, quint32 w) {
  const quint32 iw = 256 - w;
  const quint32 rb = (((a & 0xff00ffu) * iw + (b & 0xff00ffu) * w) >> 8) & 0xff00ffu;
  const quint32 ga = (((a >> 8) & 0xff00ffu) * iw + ((b >> 8) & 0xff00ffu) * w) & 0xff00ff00u;
  return rb | ga;
}

}  // namespace

PreviewWindow::PreviewWindow(PreviewInputDelegate* delegate) : _delegate(delegate) {
  std::memcpy(_transform, identity, sizeof _transform);
}

void PreviewWindow::uploadImage(const unsigned char* bytes, int width, int height,
                                qsizetype bytesPerRow) {
  if (width <= 0 || height <= 0 || !bytes) return;
  if (_texture.width() != width || _texture.height() != height)
    _texture = QImage(width, height, QImage::Format_RGBA8888);
  const qsizetype rowBytes = qsizetype(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(_texture.scanLine(y), bytes + y * bytesPerRow, size_t(rowBytes));
}

void PreviewWindow::setTransform(const float* matrix) {
  std::memcpy(_transform, matrix, sizeof _transform);
}

void PreviewWindow::clearImage() {
  _texture = QImage();
}

QImage PreviewWindow::render(const QImage& texture, const float* matrix, const QSize& size) {
  QImage target;
  render(texture, matrix, size, target);
  return target;
}

void PreviewWindow::render(const QImage& texture, const float* m, const QSize& size,
                           QImage& target) {
  if (target.size() != size || target.format() != QImage::Format_RGB32)
    target = QImage(size, QImage::Format_RGB32);
  target.fill(clearColor);
  if (texture.isNull() || size.isEmpty()) return;

  // Clip space from the unit square as a plane projective map (z = 0, w = 1 in), pixels to
  // normalised device coordinates, and the inverse of both: pixel centre -> unit square.
  const QTransform toClip(m[0], m[1], m[3], m[4], m[5], m[7], m[12], m[13], m[15]);
  const QTransform toDevice(2.0 / size.width(), 0, 0, 0, -2.0 / size.height(), 0, -1, 1, 1);
  bool invertible = false;
  const QTransform fromPixel = toDevice * toClip.inverted(&invertible);
  const qreal entries[] = {fromPixel.m11(), fromPixel.m12(), fromPixel.m13(),
                           fromPixel.m21(), fromPixel.m22(), fromPixel.m23(),
                           fromPixel.m31(), fromPixel.m32(), fromPixel.m33()};
  for (qreal entry : entries)
    if (!std::isfinite(entry)) invertible = false;
  if (!invertible) return;
  const int tw = texture.width(), th = texture.height();
  const auto* texels = reinterpret_cast<const quint32*>(texture.constBits());
  const qsizetype stride = texture.bytesPerLine() / 4;
  auto sample = [&](qint64 fx, qint64 fy) {
    // 16.16 texel coordinates, texel centres at whole numbers; edges clamp.
    const int x0 = int(fx >> 16), y0 = int(fy >> 16);
    const auto wx = quint32((fx >> 8) & 0xff), wy = quint32((fy >> 8) & 0xff);
    const int xa = qBound(0, x0, tw - 1), xb = qBound(0, x0 + 1, tw - 1);
    const quint32* rowA = texels + qBound(0, y0, th - 1) * stride;
    const quint32* rowB = texels + qBound(0, y0 + 1, th - 1) * stride;
    return toRgb32(mix(mix(rowA[xa], rowA[xb], wx), mix(rowB[xa], rowB[xb], wx), wy));
  };
  // The frame in texel units: x 0..1 and y 1..0 become -0.5..size - 0.5. Centres on the left
  // and top edges belong to the frame, on the right and bottom not.
  constexpr double one = 65536;
  const qint64 low = -32768, highX = qint64(tw) * 65536 - 32768, highY = qint64(th) * 65536 - 32768;
  auto inside = [&](qint64 fx, qint64 fy) {
    return fx >= low && fx < highX && fy >= low && fy < highY;
  };
  const bool affine = fromPixel.m13() == 0 && fromPixel.m23() == 0 && fromPixel.m33() > 0;
  auto renderRows = [&](int firstRow, int endRow) {
    for (int py = firstRow; py < endRow; ++py) {
      auto* out = reinterpret_cast<QRgb*>(target.scanLine(py));
      const double cy = py + 0.5;
      const double rx = fromPixel.m21() * cy + fromPixel.m31();
      const double ry = fromPixel.m22() * cy + fromPixel.m32();
      const double rw = fromPixel.m23() * cy + fromPixel.m33();
      if (affine) {
        // Linear along the row: step the texel position in fixed point.
        const double sx = fromPixel.m11() / rw * tw, sy = -fromPixel.m12() / rw * th;
        const double x0 = (fromPixel.m11() * 0.5 + rx) / rw * tw - 0.5;
        const double y0 = (1 - (fromPixel.m12() * 0.5 + ry) / rw) * th - 0.5;
        qint64 fx = qint64(std::llround(x0 * one)), fy = qint64(std::llround(y0 * one));
        const auto dx = qint64(std::llround(sx * one)), dy = qint64(std::llround(sy * one));
        for (int px = 0; px < size.width(); ++px, fx += dx, fy += dy)
          if (inside(fx, fy)) out[px] = sample(fx, fy);
        continue;
      }
      for (int px = 0; px < size.width(); ++px) {
        const double cx = px + 0.5;
        const double w = fromPixel.m13() * cx + rw;
        if (!(w > 0)) continue;
        const double x = (fromPixel.m11() * cx + rx) / w, y = (fromPixel.m12() * cx + ry) / w;
        if (!(x >= -1 && x <= 2 && y >= -1 && y <= 2)) continue;
        const auto fx = qint64(std::floor((x * tw - 0.5) * one));
        const auto fy = qint64(std::floor(((1 - y) * th - 0.5) * one));
        if (inside(fx, fy)) out[px] = sample(fx, fy);
      }
    }
  };
  // Bands of rows on the global pool: a frame is drawn at once, as a GPU would.
  const int bands = std::clamp(size.height() / 64, 1, std::max(1, QThread::idealThreadCount()));
  if (bands == 1) return renderRows(0, size.height());
  QList<int> indexes(bands);
  std::iota(indexes.begin(), indexes.end(), 0);
  const int rows = size.height();
  QtConcurrent::blockingMap(
      indexes, [&](int band) { renderRows(band * rows / bands, (band + 1) * rows / bands); });
}

const QImage& PreviewWindow::renderFrame() {
  render(_texture, _transform, size(), _frame);
  return _frame;
}

void PreviewWindow::paintEvent(QPaintEvent*) {
  QPainter(this).drawImage(0, 0, renderFrame());
}

void PreviewWindow::mousePressEvent(QMouseEvent* event) {
  if (!_delegate) return;
  requestActivate();
  _delegate->onMousePress(int(event->position().x()), int(event->position().y()));
}

void PreviewWindow::mouseMoveEvent(QMouseEvent* event) {
  // Drags only, as a hovering pointer moves nothing.
  if (!_delegate || event->buttons() == Qt::NoButton) return;
  _delegate->onMouseMove(int(event->position().x()), int(event->position().y()));
}

void PreviewWindow::mouseReleaseEvent(QMouseEvent*) {
  if (_delegate) _delegate->onMouseRelease();
}

void PreviewWindow::wheelEvent(QWheelEvent* event) {
  if (_delegate) _delegate->onWheel(event->angleDelta().x(), event->angleDelta().y());
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
  int key = 0;
  switch (event->key()) {
    case Qt::Key_F:
      key = Qt::Key_F;
      break;
    case Qt::Key_1:
      key = Qt::Key_1;
      break;
    case Qt::Key_Space:
      key = Qt::Key_Space;
      break;
    default:
      break;
  }
  if (!_delegate || !key) {
    event->ignore();
    return;
  }
  _delegate->onKeyPress(key);
}

}  // namespace platform
