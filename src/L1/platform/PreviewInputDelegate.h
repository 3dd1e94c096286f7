#pragma once

namespace platform {

// What the preview view hands back: mouse points in the view's coordinates (origin top-left, y
// down), wheel deltas in eighths of a degree, keys as Qt key codes.
class PreviewInputDelegate {
 public:
  virtual ~PreviewInputDelegate();
  virtual void onMousePress(int x, int y) = 0;
  virtual void onMouseMove(int x, int y) = 0;
  virtual void onMouseRelease() = 0;
  virtual void onWheel(int dx, int dy) = 0;
  virtual void onKeyPress(int key) = 0;
};

}  // namespace platform
