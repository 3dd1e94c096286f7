#pragma once

#include <QMap>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "platform/PreviewInputDelegate.h"
#include "util/Paths.h"

class QWindow;

namespace image {
class Image;
}
namespace platform {
class PreviewView;
}

namespace ui::widget {

// One frame of an image sequence read at a proxy width through the image manager's "Previewer"
// category, framed by zoom and pan on the unit square (x right, y up), and played back at a
// frame rate. Input arrives as Qt events and from the preview view; both reach one handler.
class Previewer : public QWidget, public platform::PreviewInputDelegate {
  Q_OBJECT

 public:
  explicit Previewer(QWidget* parent = nullptr);
  ~Previewer() override;

  // Appends the mapped path as the next frame; false for a path that maps to nothing.
  bool addImage(const QString& path);
  void clear();
  void setFrame(int frame);
  void stop();
  void setLoop(bool loop) { _loop = loop; }
  void setFPS(double fps) { _fps = fps; }
  // Kept within 0.05 and 1.0; reads the current frame again.
  void setProxy(double proxy);
  void setCache(bool cache);
  void setBlockSize(int size) { _blockSize = size; }
  void zoomFit();
  void zoomOneToOne();
  void updateFraming();

  int frameCount() const { return int(_frames.size()); }
  int currentFrame() const { return _currentFrame; }
  const QString& currentPath() const { return _currentPath; }
  double proxy() const { return _proxy; }
  double zoom() const { return _zoom; }
  QPointF pan() const { return _pan; }
  bool isPlaying() const { return _playing; }
  bool isOneToOne() const { return _oneToOne; }
  bool cache() const { return _cache; }
  // The size of the pixels shown, at the proxy width.
  QSize frameSize() const { return _frameSize; }
  platform::PreviewView* view() const { return _view.get(); }

  // Playback's clock (monotonic nanoseconds) and its scheduling of the next step after a delay
  // in milliseconds; tests put their own in.
  void setPlaybackSeams(std::function<qint64()> clockNs, std::function<void(int)> schedule);
  // The wait after a step that took elapsedNs at fps frames per second.
  static int playbackDelayMs(double fps, qint64 elapsedNs);

  void onMousePress(int x, int y) override;
  void onMouseMove(int x, int y) override;
  void onMouseRelease() override;
  void onWheel(int dx, int dy) override;
  void onKeyPress(int key) override;

 signals:
  void frameChanged(int frameNumber);
  void playingChanged(bool isPlaying);
  void spacePressed();

 public slots:
  void playNextFrame();
  void nextFrame(bool = false);
  void prevFrame(bool = false);
  void nextBlock(bool = false);
  void prevBlock(bool = false);
  void jumpToFirstFrame(bool = false);
  void jumpToLastFrame(bool = false);
  void setPlay(bool play);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyProxyToFrameRatio(double& x, double& y) const;
  void handleMouseMove(const QPoint& point);
  void handleWheel(const QPoint& delta);
  bool handleKeyPress(int key);
  // The current frame's size in the file, the placeholder's for a file that cannot be read.
  QSize sourceSize() const;
  int lastFrame() const { return int(_frames.size()) - 1; }

  QMap<QString, int> _pathIndex;
  // Read at the first path after a clear, so one fill maps every path alike.
  std::optional<util::PathMapper> _pathMapper;
  QMap<int, QString> _frames;
  std::unique_ptr<platform::PreviewView> _view;
  QWindow* _window = nullptr;
  QWidget* _container = nullptr;
  std::shared_ptr<image::Image> _currentImage;
  QString _currentPath;
  QString _category;
  QPointF _pan;
  QPoint _lastMousePoint;
  double _proxy = 1.0;
  double _fps = 24.0;
  double _zoom = 1.0;
  int _currentFrame = -1;
  int _blockSize = 10;
  bool _cache = true;
  bool _playing = false;
  bool _dragging = false;
  bool _oneToOne = false;
  bool _loop = true;
  // The pixels shown; the error image's size when the proxy comes to no pixel.
  QSize _frameSize;
  bool _proxyTooSmall = false;
  std::function<qint64()> _clockNs;
  std::function<void(int)> _schedule;
};

}  // namespace ui::widget
