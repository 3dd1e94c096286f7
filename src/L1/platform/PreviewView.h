#pragma once

#include <QImage>
#include <QPointer>

#include "type/NonCopyable.h"

class QWindow;

namespace platform {

class PreviewInputDelegate;
class PreviewWindow;

// The frame previewer's view: a window to embed with QWidget::createWindowContainer, which
// then owns it; the operations do nothing once the window is gone.
class PreviewView : private type::NonCopyable {
 public:
  explicit PreviewView(PreviewInputDelegate* delegate);
  ~PreviewView();

  QWindow* window() const;
  void uploadImage(const unsigned char* bytes, int width, int height, qsizetype bytesPerRow);
  // A software view draws from the image as it is: RGB32 is its fastest source.
  void uploadImage(const QImage& image);
  void setTransform(const float* matrix);
  void clearImage();
  void requestRedraw();

 private:
  QPointer<PreviewWindow> _window;
};

}  // namespace platform
