/*
 * Makes thumbnails off the GUI thread, with one running task for a path however many callers ask.
 * A request is answered from _done, or gets a promise in _waiting that the path's task will
 * settle. The task's end comes back as an event on the application's thread, where taskFinished
 * stores the picture and finishes the promises. A promised future therefore finishes only while
 * that thread processes events; blocking the thread on one would wait for ever.
 */
#include "image/FuturisticImageManager.h"

#include <QThread>
#include <QThreadPool>
#include <QUnhandledException>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <exception>

#include "config/Constants.h"
#include "exception/MakeShared.h"
#include "image/Image.h"

namespace image {

namespace {

constexpr unsigned int thumbnailWidth = 200;

// Guards maker. read_ copies the maker under this lock, so a task keeps the one it was started
// with even if setMaker runs meanwhile.
QMutex makerMutex;
FuturisticImageManager::Maker maker = &FuturisticImageManager::thumbnail;
std::atomic<int> taskCount{0};

// Made at the first request, kept until the process ends.
QThreadPool* thumbnailPool() {
  static const std::shared_ptr<QThreadPool> pool = [] {
    auto made = exception::makeShared<QThreadPool>();
    made->setMaxThreadCount(5);
    made->setExpiryTimeout(60000);
    return made;
  }();
  return pool.get();
}

}  // namespace

QMutex FuturisticImageManager::flushMutex_;

std::shared_ptr<FuturisticImageManager> FuturisticImageManager::me() {
  static const std::shared_ptr<FuturisticImageManager> instance =
      exception::makeShared<FuturisticImageManager>(nullptr);
  return instance;
}

QFuture<QImage> FuturisticImageManager::read(const QString& path) {
  return me()->read_(path);
}

FuturisticImageManager::FuturisticImageManager(QObject* parent) : QObject(parent) {}

FuturisticImageManager::~FuturisticImageManager() = default;

QFuture<QImage> FuturisticImageManager::read_(const QString& path) {
  QMutexLocker locker(&flushMutex_);
  const auto done = _done.constFind(path);
  if (done != _done.cend()) return QtFuture::makeReadyFuture(QImage(*done));

  auto promise = exception::makeShared<QPromise<QImage>>();
  promise->start();
  _waiting[path].append(promise);
  // A request for a path in progress only adds its promise: three requests before the task ends
  // give one task and three futures.
  if (!_pending.contains(path)) {
    Maker make;
    {
      QMutexLocker makerLocker(&makerMutex);
      make = maker;
    }
    ++taskCount;
    const QFuture<QImage> task =
        QtConcurrent::run(thumbnailPool(), [make, path] { return make(path); });
    _pending.insert(path, task);
    // Queued even when the task is already done: it takes flushMutex_, held here.
    whenFinished(task,
                 [this, path](const QFuture<QImage>& finished) { taskFinished(path, finished); });
  }
  return promise->future();
}

void FuturisticImageManager::taskFinished(const QString& path, const QFuture<QImage>& task) {
  QImage result;
  std::exception_ptr failure;
  try {
    result = task.result();
  } catch (const QUnhandledException& wrapped) {
    // The pool wraps what is not a QException; callers see what the task threw.
    failure = wrapped.exception() ? wrapped.exception() : std::current_exception();
  } catch (...) {
    failure = std::current_exception();
  }
  QList<std::shared_ptr<QPromise<QImage>>> waiting;
  {
    // The maps change under one lock, and the waiting list is taken with the pending entry, so no
    // promise can be left behind without a task to finish it.
    QMutexLocker locker(&flushMutex_);
    // A failed task leaves no thumbnail: the next request after a clear tries again.
    if (!failure) _done.insert(path, result);
    _pending.remove(path);
    waiting = _waiting.take(path);
  }
  // Outside the mutex: a finished promise may run its continuation at once.
  for (const auto& promise : std::as_const(waiting)) {
    if (failure) {
      promise->setException(failure);
    } else {
      promise->addResult(result);
    }
    promise->finish();
  }
}

// Pending entries go away in taskFinished, which arrives as an event, so sleeping alone would
// never end the loop. The mutex is released before events are processed because taskFinished takes
// it.
void FuturisticImageManager::flush() {
  const auto self = me();
  for (;;) {
    {
      QMutexLocker locker(&flushMutex_);
      if (self->_pending.isEmpty()) return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(10);
  }
}

// Flushing first keeps a task still running from putting its thumbnail back after the map is
// emptied.
void FuturisticImageManager::clear() {
  flush();
  const auto self = me();
  QMutexLocker locker(&flushMutex_);
  self->_done.clear();
}

QImage FuturisticImageManager::thumbnail(const QString& path) {
  // The Image is local to the task, so no other thread touches it. The returned QImage shares the
  // pixels and keeps them alive once the Image is gone.
  Image image(path, config::constants::imageCategoryDefault);
  return QImage(*image.imageData(thumbnailWidth, config::constants::imageCategoryDefault)->image());
}

FuturisticImageManager::Maker FuturisticImageManager::setMaker(Maker replacement) {
  QMutexLocker locker(&makerMutex);
  Maker before = std::move(maker);
  maker = replacement ? std::move(replacement) : Maker(&FuturisticImageManager::thumbnail);
  return before;
}

int FuturisticImageManager::tasksStarted() {
  return taskCount;
}

}  // namespace image
