#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMatrix4x4>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include "platform/PreviewInputDelegate.h"
#include "platform/PreviewView.h"
#include "platform/PreviewWindow.h"

namespace preview_view_test {

using platform::PreviewView;
using platform::PreviewWindow;

constexpr QRgb grey = PreviewWindow::clearColor;

// A 4 x 2 texture of distinct colours, row 0 on top: texel (x, y) is (40x + 10, 100y + 20, 7).
QImage texture4x2() {
  QImage image(4, 2, QImage::Format_RGBA8888);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) image.setPixel(x, y, qRgba(40 * x + 10, 100 * y + 20, 7, 255));
  return image;
}

// The previewer's framing of a w:h frame in a square view at zoom and pan.
QMatrix4x4 squareViewFraming(float aspect, float zoom, float panX, float panY) {
  QMatrix4x4 m;
  const float d = (aspect - 1) * 0.5f;
  m.ortho(0, 1, -d, 1 + d, -1, 1);
  m.translate(panX, panY);
  m.scale(zoom);
  return m;
}

void expectNear(QRgb actual, QRgb expected, int tolerance, const char* where) {
  EXPECT_NEAR(qRed(actual), qRed(expected), tolerance) << where;
  EXPECT_NEAR(qGreen(actual), qGreen(expected), tolerance) << where;
  EXPECT_NEAR(qBlue(actual), qBlue(expected), tolerance) << where;
}

TEST(PreviewRender, frameAtZoomOneIsUprightAndCentredBetweenGreyBands) {
  const QMatrix4x4 m = squareViewFraming(2, 1, 0, 0);
  const QImage out = PreviewWindow::render(texture4x2(), m.constData(), QSize(100, 100));
  ASSERT_EQ(out.size(), QSize(100, 100));
  // The frame covers rows 25..74; the bands above and below are the clear grey.
  for (int x : {0, 50, 99}) {
    EXPECT_EQ(out.pixel(x, 0), grey);
    EXPECT_EQ(out.pixel(x, 24), grey);
    EXPECT_EQ(out.pixel(x, 75), grey);
    EXPECT_EQ(out.pixel(x, 99), grey);
    EXPECT_NE(out.pixel(x, 25), grey);
    EXPECT_NE(out.pixel(x, 74), grey);
  }
  // Texel centres land on pixel centres: texel (x, y) at pixel (12 + 25x, 37 + 25y).
  const QImage t = texture4x2();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      expectNear(out.pixel(12 + 25 * x, 37 + 25 * y), t.pixel(x, y), 1, "texel centre");
  // Halfway between texels 0 and 1 of the top row: their mean.
  expectNear(out.pixel(25, 37), qRgb(30, 20, 7), 2, "bilinear");
  // Beyond the outer texel centres the edge texels hold.
  expectNear(out.pixel(0, 25), t.pixel(0, 0), 1, "clamped top-left");
  expectNear(out.pixel(99, 74), t.pixel(3, 1), 1, "clamped bottom-right");
}

TEST(PreviewRender, zoomAndPanPlaceTheFrame) {
  // Zoom 2 about the lower-left corner, pan (-0.5, -0.25): frame point (x, y) lands at (2x - 0.5,
  // 2y - 0.25) of the visible window 0..1 x -0.5..1.5, so texel centres are 50 pixels apart:
  // columns -25, 25, 75, 125 and rows 12.5, 62.5; the frame's bottom edge lies at row 87.5.
  const QMatrix4x4 m = squareViewFraming(2, 2, -0.5f, -0.25f);
  const QImage out = PreviewWindow::render(texture4x2(), m.constData(), QSize(100, 100));
  const QImage t = texture4x2();
  expectNear(out.pixel(25, 12), t.pixel(1, 0), 1, "texel (1, 0)");
  expectNear(out.pixel(75, 12), t.pixel(2, 0), 1, "texel (2, 0)");
  expectNear(out.pixel(25, 62), t.pixel(1, 1), 1, "texel (1, 1)");
  expectNear(out.pixel(50, 12), qRgb(70, 20, 7), 2, "between texels 1 and 2");
  expectNear(out.pixel(0, 0), qRgb(30, 20, 7), 2, "top row clamped, between texels 0 and 1");
  EXPECT_NE(out.pixel(50, 86), grey);
  EXPECT_EQ(out.pixel(50, 88), grey);
}

TEST(PreviewRender, nothingButGreyWithoutATexture) {
  const QMatrix4x4 m;
  const QImage out = PreviewWindow::render(QImage(), m.constData(), QSize(8, 6));
  ASSERT_EQ(out.size(), QSize(8, 6));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(out.pixel(x, y), grey);
}

TEST(PreviewRender, targetReusedWhileTheSizeStays) {
  const QMatrix4x4 m;
  QImage target;
  PreviewWindow::render(texture4x2(), m.constData(), QSize(10, 10), target);
  const uchar* first = target.constBits();
  PreviewWindow::render(texture4x2(), m.constData(), QSize(10, 10), target);
  EXPECT_EQ(target.constBits(), first);
  PreviewWindow::render(texture4x2(), m.constData(), QSize(12, 10), target);
  EXPECT_EQ(target.size(), QSize(12, 10));
}

// The serial of an image, which a new allocation changes and writing its pixels does not.
qint64 serial(const QImage& image) {
  return image.cacheKey() >> 32;
}

TEST(PreviewRender, oneTexturePerUploadSize) {
  PreviewWindow window(nullptr);
  const QImage a(1024, 540, QImage::Format_RGBA8888);
  window.uploadImage(a.constBits(), 1024, 540, a.bytesPerLine());
  const qint64 first = serial(window.texture());
  window.uploadImage(a.constBits(), 1024, 540, a.bytesPerLine());
  EXPECT_EQ(serial(window.texture()), first);
  window.uploadImage(a.constBits(), 512, 270, a.bytesPerLine());
  EXPECT_NE(serial(window.texture()), first);
  EXPECT_EQ(window.texture().size(), QSize(512, 270));

  // Rows are taken at the given stride, top row first.
  QImage rows(3, 2, QImage::Format_RGBA8888);
  rows.fill(Qt::red);
  rows.setPixel(0, 1, qRgba(0, 0, 255, 255));
  window.uploadImage(rows.constBits(), 3, 2, rows.bytesPerLine());
  EXPECT_EQ(window.texture().pixel(0, 1), qRgba(0, 0, 255, 255));
  EXPECT_EQ(window.texture().pixel(2, 0), qRgba(255, 0, 0, 255));

  // Empty sizes and no data change nothing.
  window.uploadImage(nullptr, 3, 2, 12);
  window.uploadImage(rows.constBits(), 0, 2, 12);
  window.uploadImage(rows.constBits(), 3, -1, 12);
  EXPECT_EQ(window.texture().size(), QSize(3, 2));
  window.clearImage();
  EXPECT_TRUE(window.texture().isNull());
}

struct Recorder : platform::PreviewInputDelegate {
  QStringList calls;
  void onMousePress(int x, int y) override {
    calls.append(QStringLiteral("press %1 %2").arg(x).arg(y));
  }
  void onMouseMove(int x, int y) override {
    calls.append(QStringLiteral("move %1 %2").arg(x).arg(y));
  }
  void onMouseRelease() override { calls.append(QStringLiteral("release")); }
  void onWheel(int dx, int dy) override {
    calls.append(QStringLiteral("wheel %1 %2").arg(dx).arg(dy));
  }
  void onKeyPress(int key) override { calls.append(QStringLiteral("key %1").arg(key)); }
};

TEST(GuiPreviewWindow, forwardsInputToTheDelegate) {
  Recorder recorder;
  PreviewView view(&recorder);
  QWindow* window = view.window();
  window->resize(100, 80);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

  QTest::keyClick(window, Qt::Key_F);
  QTest::keyClick(window, Qt::Key_F, Qt::ShiftModifier);
  QTest::keyClick(window, Qt::Key_1);
  QTest::keyClick(window, Qt::Key_Space);
  QTest::keyClick(window, Qt::Key_2);
  // As events of their own: QTest takes a null point for the centre, and adds moves.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), window->mapToGlobal(QPointF(0, 0)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QGuiApplication::sendEvent(window, &press);
  // A drag moves; a hover does not.
  QMouseEvent drag(QEvent::MouseMove, QPointF(10.7, 79.9), window->mapToGlobal(QPointF(10, 79)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QGuiApplication::sendEvent(window, &drag);
  QMouseEvent hover(QEvent::MouseMove, QPointF(20, 20), window->mapToGlobal(QPointF(20, 20)),
                    Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QGuiApplication::sendEvent(window, &hover);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 79),
                      window->mapToGlobal(QPointF(10, 79)), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QGuiApplication::sendEvent(window, &release);
  QWheelEvent wheel(QPointF(5, 5), window->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QGuiApplication::sendEvent(window, &wheel);

  EXPECT_EQ(recorder.calls.join(", ").toStdString(),
            "key 70, key 70, key 49, key 32, press 0 0, move 10 79, release, wheel 0 -120");
}

TEST(GuiPreviewWindow, operationsOutliveTheWindow) {
  PreviewView view(nullptr);
  delete view.window();
  EXPECT_EQ(view.window(), nullptr);
  const uchar pixel[4] = {1, 2, 3, 4};
  view.uploadImage(pixel, 1, 1, 4);
  view.setTransform(QMatrix4x4().constData());
  view.clearImage();
  view.requestRedraw();
}

}  // namespace preview_view_test
