#pragma once

#include <QRunnable>
#include <QSemaphore>
#include <QThread>

#include "process/ProcessEngine.h"

namespace kilntest {

// Fills every thread of a pool until released, so that what is queued behind it waits.
class PoolBlock {
 public:
  explicit PoolBlock(const QString& pool) : _threads(QThread::idealThreadCount()) {
    for (int i = 0; i < _threads; ++i) {
      process::ProcessEngine::processTask(pool, QRunnable::create([this] {
                                            _started.release();
                                            _release.acquire();
                                            _ended.release();
                                          }));
    }
    _started.acquire(_threads);
  }
  // The tasks use the semaphores: they must be done with them first.
  ~PoolBlock() {
    release();
    _ended.acquire(_threads);
  }
  void release() {
    if (_released) return;
    _released = true;
    _release.release(_threads);
  }

 private:
  int _threads;
  bool _released = false;
  QSemaphore _started, _release, _ended;
};

}  // namespace kilntest
