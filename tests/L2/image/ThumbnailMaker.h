#pragma once

#include <QSemaphore>

#include "image/FuturisticImageManager.h"

namespace kilntest {

// Replaces what thumbnail tasks do for the life of the object.
class ScopedThumbnailMaker {
 public:
  explicit ScopedThumbnailMaker(image::FuturisticImageManager::Maker maker)
      : _before(image::FuturisticImageManager::setMaker(std::move(maker))) {}
  ~ScopedThumbnailMaker() { image::FuturisticImageManager::setMaker(_before); }

 private:
  image::FuturisticImageManager::Maker _before;
};

// Tasks that wait until released, then make the real thumbnail.
class HeldThumbnails {
 public:
  HeldThumbnails()
      : _maker([this](const QString& path) {
          _started.release();
          _gate.acquire();
          return image::FuturisticImageManager::thumbnail(path);
        }) {}
  // The tasks use the semaphores: they must be done first.
  ~HeldThumbnails() {
    release();
    image::FuturisticImageManager::flush();
  }
  void release() {
    if (_released) return;
    _released = true;
    _gate.release(1000);
  }
  bool waitStarted(int tasks) { return _started.tryAcquire(tasks, 10000); }
  bool released() const { return _released; }

 private:
  QSemaphore _started, _gate;
  bool _released = false;
  ScopedThumbnailMaker _maker;
};

}  // namespace kilntest
