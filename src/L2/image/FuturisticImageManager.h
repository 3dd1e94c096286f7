#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QImage>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPromise>
#include <QString>
#include <functional>
#include <memory>

namespace image {

// Thumbnails 200 pixels wide, made once per path on a pool of their own and handed out as
// futures. Called on the GUI thread only; the futures finish there too.
class FuturisticImageManager : public QObject {
  Q_OBJECT

 public:
  // What a thumbnail task does with a path.
  using Maker = std::function<QImage(const QString& path)>;

  static std::shared_ptr<FuturisticImageManager> me();
  static QFuture<QImage> read(const QString& path);
  // Returns when nothing is pending, processing the application's events while it waits.
  static void flush();
  // flush(), then forgets every finished thumbnail.
  static void clear();

  explicit FuturisticImageManager(QObject* parent = nullptr);
  ~FuturisticImageManager() override;

  // A finished future for a known path; else a future of its own for each caller, finished with
  // the path's one task. Qt keeps one continuation per future and runs it at once where the
  // future has finished: a future shared between callers would lose all but the last one's step.
  QFuture<QImage> read_(const QString& path);

  // Runs `step` with the finished future (result or exception) as a later event of the
  // application's thread, never inside the caller.
  template <typename Step>
  static void whenFinished(const QFuture<QImage>& future, Step step);

  // What a task does unless replaced: the file at width 200, or the warning image at that width.
  static QImage thumbnail(const QString& path);
  // For tests: replaces what the tasks do (none: thumbnail), returning the maker before; and
  // counts the tasks started.
  static Maker setMaker(Maker maker);
  static int tasksStarted();

 private:
  void taskFinished(const QString& path, const QFuture<QImage>& task);

  static QMutex flushMutex_;
  QMap<QString, QImage> _done;
  // The task of each path in progress, and the promises of the futures handed out for it.
  QMap<QString, QFuture<QImage>> _pending;
  QMap<QString, QList<std::shared_ptr<QPromise<QImage>>>> _waiting;
};

template <typename Step>
void FuturisticImageManager::whenFinished(const QFuture<QImage>& future, Step step) {
  QFuture<QImage>(future).then(QtFuture::Launch::Sync, [step](QFuture<QImage> finished) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
      QMetaObject::invokeMethod(
          app, [step, finished]() mutable { step(finished); }, Qt::QueuedConnection);
    }
  });
}

}  // namespace image
