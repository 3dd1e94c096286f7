#include "cache/LoneCacheBase.h"

#include <QTimer>

#include "util/Clock.h"

namespace cache {

LoneCacheBase::LoneCacheBase(const QString& name, int timeout, bool autoFree)
    : _freeTimer(new QTimer(this)), _name(name), _timeout(timeout), _autoFree(autoFree) {
  if (_autoFree) {
    _freeTimer->setInterval(timeout);
    _freeTimer->setSingleShot(true);
    connect(_freeTimer, &QTimer::timeout, this, &LoneCacheBase::free);
  }
}

LoneCacheBase::~LoneCacheBase() = default;

const QString& LoneCacheBase::name() const {
  return _name;
}

int LoneCacheBase::timeout() const {
  return _timeout;
}

bool LoneCacheBase::autoFree() const {
  return _autoFree;
}

qint64 LoneCacheBase::elapsed() const {
  return util::Clock::nowMs() - _builtAtMs;
}

bool LoneCacheBase::expired() const {
  // Built after now, the clock has been set back: kept, the value would outlive its time-out by
  // as long as the clock takes to catch up.
  const qint64 age = elapsed();
  return age < 0 || age > _timeout;
}

void LoneCacheBase::freeIfExpired() {
  if (expired()) free();
}

void LoneCacheBase::free() {
  _freeTimer->stop();
  free_();
}

void LoneCacheBase::restartFreeTimer() {
  if (_autoFree) _freeTimer->start();
  _builtAtMs = util::Clock::nowMs();
}

}  // namespace cache
