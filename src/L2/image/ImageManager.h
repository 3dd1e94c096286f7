#pragma once

#include <QImage>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QString>
#include <QWaitCondition>
#include <memory>

namespace image {

class Image;

// Serves the image of a path at a width by image category: from the cache manager once a
// category's pool has loaded it, as a placeholder before that or when the file is missing or
// unreadable. Called on the GUI thread, except doneImage and colorSpace (any thread).
//
// Lock order: the cache manager's mutex may be held when this manager's mutex is taken (inside
// an image payload's free), never the reverse; this manager's mutex is released before any call
// into the cache manager and before the signal is emitted.
class ImageManager : public QObject {
  Q_OBJECT

 public:
  static std::shared_ptr<ImageManager> me();
  // For connecting to the signal.
  static ImageManager* self();

  explicit ImageManager(QObject* parent);
  ~ImageManager() override;

  // The image of `path` at `width` (0 is a failed assertion), or a placeholder at that width:
  // missing artwork for an empty or missing path, caching while the category's load has not
  // finished. With `wait`, waits for that load; a load dropped by clearImageThreadPool ends the
  // wait with the caching image. The reference points into the cache: copy it before calling
  // the manager again.
  // `exists`: the caller has just seen the file, so it is not looked for again.
  static const QImage& image(const QString& category, const QString& path, unsigned int width,
                             bool wait, bool exists = false);
  // The image object of a path: missing artwork, error (unreadable and not registered), the
  // registered one, a new one (`cache` off: not registered; on: registered as loaded) or, with
  // `background`, the caching object while the queued load has not stored it.
  static std::shared_ptr<Image> imagePointer(const QString& category, const QString& path,
                                             bool background, bool cache);
  // Registers the path with an empty payload and queues its load on the category's pool.
  void addImage(const QString& category, const QString& path, unsigned int width = 0);
  // Marks the path loaded and emits imageLoadedInBackground.
  static void doneImage(const QString& category, const QString& path);
  // A queued load of the path was removed before it ran: the path is no longer registered.
  void dropImage(const QString& category, const QString& path);
  // A load task came into being or went (ran or dropped). The application's end waits for the
  // tasks still there, which reach the cache manager, so none outlives it.
  void loadMade();
  void loadGone();

  // For sizes read afterwards.
  static void setColorSpace(const QString& category, const QString& colorSpace);
  // "Detect" when the category has none.
  static QString colorSpace(const QString& category);
  // The size of the placeholders.
  static const QSize& utilityImageSize();
  // Forgets every path of the category; frees each one's payload when `force` is on or no other
  // category holds the path.
  static void clearCache(const QString& category, bool force);
  // The first other category, by name, holding the path; empty when there is none.
  QString findImageInCache(const QString& path, const QString& category) const;
  // Removes the category's queued loads that have not started.
  static void clearImageThreadPool(const QString& category);

  static QMutex& mutex();
  // The cache manager's category of every image payload.
  static const QString& cacheCategory();
  // The name of a path's payload in a category.
  static QString cacheName(const QString& category, const QString& path);
  // The pool of a category's loads.
  static QString poolName(const QString& category);

 signals:
  void imageLoadedInBackground(const QString& category, const QString& path);

 private:
  bool registered(const QString& category, const QString& path) const;
  bool loaded(const QString& category, const QString& path) const;
  const QImage& caching(unsigned int width) const;
  // A copy of the handle the path's payload holds, taken under the mutex.
  std::shared_ptr<Image> registeredImage(const QString& category, const QString& path) const;
  // Drops the queued loads and waits for those running; at the application object's end.
  static void drainLoads();

  static QMutex mutex_;
  // Registered paths by category, with their payload's name; under mutex_.
  QMap<QString, QMap<QString, QString>> _images;
  // Whether each path's load has finished; under mutex_, waited on with _loadedChanged.
  QMap<QString, QMap<QString, bool>> _loaded;
  QMap<QString, QString> _colorSpaces;
  std::shared_ptr<Image> _errorImage;
  std::shared_ptr<Image> _missingArtworkImage;
  std::shared_ptr<Image> _cachingImage;
  QSize _utilitySize;
  QWaitCondition _loadedChanged;
  // Load tasks made and not yet gone; under mutex_, waited on with _loadedChanged.
  int _loads = 0;
};

}  // namespace image
