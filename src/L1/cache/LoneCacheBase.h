#pragma once

#include <QObject>
#include <QString>

class QTimer;

namespace cache {

// What a lone cache keeps besides its value: name, time-out, whether the value is dropped by
// itself once the time-out after a build has run out, and when it was last built (on the
// application's clock, util::Clock, so tests can move time).
class LoneCacheBase : public QObject {
  Q_OBJECT

 public:
  LoneCacheBase(const QString& name, int timeout, bool autoFree);
  ~LoneCacheBase() override;

  const QString& name() const;
  int timeout() const;
  bool autoFree() const;
  // Milliseconds since the last build.
  qint64 elapsed() const;
  // Whether more than the time-out has passed since the last build, or the clock now reads
  // earlier than it.
  bool expired() const;
  // Drops the value when it has expired; for caches without auto-free, before each use.
  void freeIfExpired();

 public slots:
  // Drops the value now; the next use builds it again.
  void free();

 protected:
  virtual void free_() = 0;
  // After every build: the time-out counts from now.
  void restartFreeTimer();

 private:
  QTimer* _freeTimer;
  qint64 _builtAtMs = 0;
  QString _name;
  int _timeout;
  bool _autoFree;
};

}  // namespace cache
