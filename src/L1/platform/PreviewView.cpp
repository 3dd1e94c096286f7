/*
 * Forwards image, transform and redraw calls to a PreviewWindow held through a QPointer, which
 * becomes null when the window's owner deletes it first. Uploads and transforms are merely stored;
 * requestRedraw schedules the paint that shows them.
 */
#include "platform/PreviewView.h"

#include "platform/PreviewWindow.h"

namespace platform {

PreviewView::PreviewView(PreviewInputDelegate* delegate) : _window(new PreviewWindow(delegate)) {}

PreviewView::~PreviewView() {
  // Null if the window is already gone, and deleting null does nothing.
  delete _window.data();
}

QWindow* PreviewView::window() const {
  return _window.data();
}

void PreviewView::uploadImage(const unsigned char* bytes, int width, int height,
                              qsizetype bytesPerRow) {
  if (_window) _window->uploadImage(bytes, width, height, bytesPerRow);
}

void PreviewView::uploadImage(const QImage& image) {
  if (_window) _window->uploadImage(image);
}

void PreviewView::setTransform(const float* matrix) {
  if (_window) _window->setTransform(matrix);
}

void PreviewView::clearImage() {
  if (_window) _window->clearImage();
}

void PreviewView::requestRedraw() {
  if (_window) _window->update();
}

}  // namespace platform
