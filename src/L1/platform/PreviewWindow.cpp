#include "platform/PreviewWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>
#include <QWheelEvent>
#include <cmath>
#include <cstring>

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
  if (!invertible) return;
  const float g11 = float(fromPixel.m11()), g21 = float(fromPixel.m21()),
              g31 = float(fromPixel.m31());
  const float g12 = float(fromPixel.m12()), g22 = float(fromPixel.m22()),
              g32 = float(fromPixel.m32());
  const float g13 = float(fromPixel.m13()), g23 = float(fromPixel.m23()),
              g33 = float(fromPixel.m33());

  const int tw = texture.width(), th = texture.height();
  const float ftw = float(tw), fth = float(th);
  const auto* texels = reinterpret_cast<const quint32*>(texture.constBits());
  const qsizetype stride = texture.bytesPerLine() / 4;
  for (int py = 0; py < size.height(); ++py) {
    auto* out = reinterpret_cast<QRgb*>(target.scanLine(py));
    const float cy = float(py) + 0.5f;
    const float rx = g21 * cy + g31, ry = g22 * cy + g32, rw = g23 * cy + g33;
    for (int px = 0; px < size.width(); ++px) {
      const float cx = float(px) + 0.5f;
      const float w = g13 * cx + rw;
      if (w <= 0) continue;
      const float x = (g11 * cx + rx) / w, y = (g12 * cx + ry) / w;
      // Centres on the left and top edges belong to the frame, on the right and bottom not.
      if (!(x >= 0.f && x < 1.f && y > 0.f && y <= 1.f)) continue;
      const float tx = x * ftw - 0.5f, ty = (1.f - y) * fth - 0.5f;
      const float fx = std::floor(tx), fy = std::floor(ty);
      const int x0 = int(fx), y0 = int(fy);
      const quint32 wx = quint32((tx - fx) * 256.f), wy = quint32((ty - fy) * 256.f);
      const int xa = qBound(0, x0, tw - 1), xb = qBound(0, x0 + 1, tw - 1);
      const quint32* rowA = texels + qBound(0, y0, th - 1) * stride;
      const quint32* rowB = texels + qBound(0, y0 + 1, th - 1) * stride;
      out[px] = toRgb32(mix(mix(rowA[xa], rowA[xb], wx), mix(rowB[xa], rowB[xb], wx), wy));
    }
  }
}

void PreviewWindow::paintEvent(QPaintEvent*) {
  render(_texture, _transform, size(), _frame);
  QPainter(this).drawImage(0, 0, _frame);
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
