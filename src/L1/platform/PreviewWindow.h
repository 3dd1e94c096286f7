#pragma once

#include <QImage>
#include <QRasterWindow>

namespace platform {

class PreviewInputDelegate;

// The frame preview's drawing surface: one RGBA image drawn on the unit square through a 4 x 4
// transform, in software, on demand.
class PreviewWindow : public QRasterWindow {
  Q_OBJECT

 public:
  // The grey around the frame, the thumbnail grid's background.
  static constexpr QRgb clearColor = 0xff141414;

  explicit PreviewWindow(PreviewInputDelegate* delegate);

  // Rows of 8-bit RGBA, top row first. Ignored for an empty size or no data; the texture is
  // kept while the size stays.
  void uploadImage(const unsigned char* bytes, int width, int height, qsizetype bytesPerRow);
  // The image itself, shared rather than copied (drawn opaque: one with alpha is converted).
  void uploadImage(const QImage& image);
  // 16 floats in column order.
  void setTransform(const float* matrix);
  void clearImage();
  const QImage& texture() const { return _texture; }
  // The frame at the window's size as the next paint draws it.
  const QImage& renderFrame();

  // The texture drawn through matrix into a fresh image of size: the unit square goes through
  // the matrix to clip space, texture row 0 at y = 1, sampled bilinearly with edges clamped
  // (QPainter's smooth transform, the fastest software path for an RGB32 texture).
  static QImage render(const QImage& texture, const float* matrix, const QSize& size);
  // The same into target, which is reallocated only when its size differs.
  static void render(const QImage& texture, const float* matrix, const QSize& size, QImage& target);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  PreviewInputDelegate* _delegate;
  QImage _texture;
  float _transform[16];
  QImage _frame;
};

}  // namespace platform
