/*
 * Keeps a texture and a 4 x 4 matrix and paints them in software with QPainter. Uploads and
 * transform changes only store state, which renderFrame combines into a reused frame image when
 * the window is painted. Mouse, wheel and selected key events go to the delegate, if there is one.
 */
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

}  // namespace

PreviewWindow::PreviewWindow(PreviewInputDelegate* delegate) : _delegate(delegate) {
  std::memcpy(_transform, identity, sizeof _transform);
}

void PreviewWindow::uploadImage(const unsigned char* bytes, int width, int height,
                                qsizetype bytesPerRow) {
  if (width <= 0 || height <= 0 || !bytes) return;
  // The buffer is reused while size and format match and no other QImage shares it; scanLine would
  // first copy a shared one in full, only for it to be overwritten.
  if (_texture.width() != width || _texture.height() != height ||
      _texture.format() != QImage::Format_RGBX8888 || !_texture.isDetached())
    _texture = QImage(width, height, QImage::Format_RGBX8888);
  // The frame is drawn opaque, as the grey behind it never shows through.
  for (int y = 0; y < height; ++y) {
    uchar* row = _texture.scanLine(y);
    // Source rows may be padded, so they are stepped by bytesPerRow while width * 4 bytes are
    // copied. For width 3 that is 12 bytes, and the loop below then sets the alpha bytes at 3, 7
    // and 11.
    std::memcpy(row, bytes + y * bytesPerRow, size_t(width) * 4);
    for (int x = 3; x < width * 4; x += 4) row[x] = 0xff;
  }
}

void PreviewWindow::uploadImage(const QImage& image) {
  if (image.isNull()) return;
  _texture = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image;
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
  // Filling before the early returns keeps an older frame from remaining in a reused target.
  target.fill(clearColor);
  if (texture.isNull() || size.isEmpty()) return;

  // Texel edges to the unit square (row 0 at the top, y = 1), the unit square to clip space as a
  // plane projective map (z = 0, w = 1 in), and clip space to pixels, origin top-left.
  const QTransform toUnit(1.0 / texture.width(), 0, 0, -1.0 / texture.height(), 0, 1);
  // The matrix is in column order, so m[0], m[1] and m[3] are what x adds to x, y and w. The z
  // entries are left out because z is 0 on the way in and unused on the way out.
  const QTransform toClip(m[0], m[1], m[3], m[4], m[5], m[7], m[12], m[13], m[15]);
  const QTransform toPixel(size.width() / 2.0, 0, 0, -size.height() / 2.0, size.width() / 2.0,
                           size.height() / 2.0);
  // QTransform works on row vectors, so the leftmost map applies first. With the identity matrix
  // and a 200 x 100 window, texture corner (0, 0) goes to (0, 1) in the unit square and in clip
  // space, then to pixel (100, 0).
  const QTransform place = toUnit * toClip * toPixel;
  // A matrix that flattens the image, such as one scaling x by 0, leaves just the background.
  if (!place.isInvertible()) return;
  const qreal entries[] = {place.m11(), place.m12(), place.m13(), place.m21(), place.m22(),
                           place.m23(), place.m31(), place.m32(), place.m33()};
  for (qreal entry : entries)
    if (!std::isfinite(entry)) return;
  // Bilinear with clamped edges, texel centres at half texels; pixel centres inside the frame's
  // edges are drawn, without blending the edges.
  QPainter painter(&target);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setTransform(place);
  painter.drawImage(QPointF(0, 0), texture);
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
  // Asks for activation so that key presses reach this window after a click.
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
    // Keys other than F, 1 and Space are marked as not handled here.
    event->ignore();
    return;
  }
  _delegate->onKeyPress(key);
}

}  // namespace platform
