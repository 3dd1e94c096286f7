/*
 * Hands out images by category and path, reading them in the background on one pool for each
 * category. A request for an unknown path registers it as not loaded, puts an empty entry in the
 * cache and queues a load. doneImage later marks the path loaded, wakes waiting threads and
 * signals listeners, while dropImage takes the registration back. Callers that do not wait get the
 * caching image meanwhile. At shutdown drainLoads empties the pools and waits for the loads still
 * counted.
 */
#include "image/ImageManager.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include "cache/CacheManager.h"
#include "cache/impl/ImageCacheable.h"
#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "exception/MakeShared.h"
#include "image/Image.h"
#include "image/ImageSizeCache.h"
#include "image/thread/LoadImage.h"
#include "image/util/ImageFromCache.h"
#include "process/ProcessEngine.h"

namespace image {

namespace {

const QString detectColorSpace = QStringLiteral("Detect");

}  // namespace

// Guards the registration, loaded and colour-space maps, the load count and the payloads of cache
// entries. It is not recursive, so a method releases it before calling another that takes it.
QMutex ImageManager::mutex_;

std::shared_ptr<ImageManager> ImageManager::me() {
  static const std::shared_ptr<ImageManager> instance = [] {
    auto made = exception::makeShared<ImageManager>(nullptr);
    // First used on a reading thread: the signal's sender still belongs to the GUI thread.
    if (QCoreApplication* app = QCoreApplication::instance()) made->moveToThread(app->thread());
    // Runs while the application object is being destroyed, so loads end before shutdown goes
    // further.
    qAddPostRoutine(&ImageManager::drainLoads);
    return made;
  }();
  return instance;
}

ImageManager* ImageManager::self() {
  return me().get();
}

ImageManager::ImageManager(QObject* parent) : QObject(parent) {
  using config::constants::imageCategoryDefault;
  _colorSpaces.insert(config::constants::imageCategoryPreviewer, detectColorSpace);
  _colorSpaces.insert(config::constants::imageCategoryThumbnailer, detectColorSpace);
  _errorImage = exception::makeShared<Image>(QStringLiteral(":/resources/images/error.png"),
                                             imageCategoryDefault);
  _missingArtworkImage = exception::makeShared<Image>(
      QStringLiteral(":/resources/images/missingArtwork.png"), imageCategoryDefault);
  _cachingImage = exception::makeShared<Image>(QStringLiteral(":/resources/images/caching.png"),
                                               imageCategoryDefault);
  // These full-size reads use Qt alone. A read at a width may call colorSpace(), and through it
  // me(), while me() is still building this object. The three sizes have to agree because
  // utilityImageSize() answers for all of them.
  _utilitySize = _errorImage->imageData()->size();
  const QSize missing = _missingArtworkImage->imageData()->size();
  const QSize caching = _cachingImage->imageData()->size();
  EBZ_ASSERT(_utilitySize == missing,
             QStringLiteral("The error (%1, %2) and missing artwork (%3, %4) images should be the "
                            "same size but aren't")
                 .arg(_utilitySize.width())
                 .arg(_utilitySize.height())
                 .arg(missing.width())
                 .arg(missing.height()));
  EBZ_ASSERT(missing == caching,
             QStringLiteral("The missing artwork (%1, %2) and caching (%3, %4) images should be "
                            "the same size but aren't")
                 .arg(missing.width())
                 .arg(missing.height())
                 .arg(caching.width())
                 .arg(caching.height()));
}

ImageManager::~ImageManager() = default;

const QImage& ImageManager::image(const QString& category, const QString& path, unsigned int width,
                                  bool wait, bool exists) {
  EBZ_ASSERT(width != 0, QStringLiteral("Requested image of width 0"));
  const auto self = me();
  // With exists set, the caller vouches for the file and saves the disk check; an empty path is
  // refused even so.
  if (path.isEmpty() || (!exists && !QFileInfo::exists(path)))
    return *self->_missingArtworkImage->imageData(width, config::constants::imageCategoryDefault)
                ->image();
  if (!self->registered(category, path)) self->addImage(category, path, width);
  bool ready = false;
  {
    QMutexLocker locker(&mutex_);
    // Pending means registered but not loaded. The wait therefore ends when doneImage sets the
    // flag or when the registration is removed, and ready below tells the two apart.
    const auto pending = [&] {
      return self->_images.value(category).contains(path) &&
             !self->_loaded.value(category).value(path);
    };
    if (wait) {
      while (pending()) self->_loadedChanged.wait(&mutex_);
    }
    ready = self->_images.value(category).contains(path) && !pending();
  }
  if (!ready) return self->caching(width);
  const std::shared_ptr<Image> image = self->registeredImage(category, path);
  // Freed by a clear since it loaded: not there yet again.
  if (!image) return self->caching(width);
  // A width the Image does not hold yet is read here, on the calling thread. The reference is
  // valid only as long as the Image keeps that data.
  return *image->imageData(width, config::constants::imageCategoryDefault)->image();
}

std::shared_ptr<Image> ImageManager::imagePointer(const QString& category, const QString& path,
                                                  bool background, bool cache) {
  const auto self = me();
  if (!QFileInfo::exists(path)) return self->_missingArtworkImage;
  if (!self->registered(category, path)) {
    if (!isReadable(path)) return self->_errorImage;
    if (background) {
      // The payload addImage registers is the one its load fills: registered once.
      self->addImage(category, path);
      return self->_cachingImage;
    }
    // Nothing is read yet, so the loaded flag set below says that the Image exists, not that its
    // pixels are in memory.
    const auto image = exception::makeShared<Image>(path, config::constants::imageCategoryDefault);
    if (!cache) return image;
    const QString name = cacheName(category, path);
    // The cache entry goes in before the path is registered, so a thread that finds the path can
    // also find its Image.
    cache::CacheManager::addCache(cacheCategory(), name,
                                  exception::makeShared<cache::impl::ImageCacheable>(image));
    QMutexLocker locker(&mutex_);
    self->_images[category].insert(path, name);
    self->_loaded[category].insert(path, true);
    return image;
  }
  const std::shared_ptr<Image> image = self->registeredImage(category, path);
  return image ? image : self->_cachingImage;
}

void ImageManager::addImage(const QString& category, const QString& path, unsigned int width) {
  const QString name = cacheName(category, path);
  {
    QMutexLocker locker(&mutex_);
    // clearCache leaves _loaded alone, so a flag from an earlier load has to be reset or the path
    // would count as ready before its new load ends.
    _loaded[category].insert(path, false);
    _images[category].insert(path, name);
  }
  cache::CacheManager::addCache(cacheCategory(), name,
                                exception::makeShared<cache::impl::ImageCacheable>(nullptr));
  process::ProcessEngine::processTask(poolName(category),
                                      new thread::LoadImage(category, path, width));
}

void ImageManager::doneImage(const QString& category, const QString& path) {
  const auto self = me();
  {
    QMutexLocker locker(&mutex_);
    self->_loaded[category].insert(path, true);
    self->_loadedChanged.wakeAll();
  }
  // Emitted with the mutex released: a directly connected slot may call back into the manager,
  // which would otherwise deadlock.
  emit self->imageLoadedInBackground(category, path);
}

// Withdraws a path whose load has not finished, so waiters stop and the next request starts a new
// load. A loaded path stays registered.
void ImageManager::dropImage(const QString& category, const QString& path) {
  QMutexLocker locker(&mutex_);
  const auto at = _images.find(category);
  if (at == _images.end() || _loaded.value(category).value(path)) return;
  at->remove(path);
  _loadedChanged.wakeAll();
}

// Pairs with loadGone: a load counted here and never taken off would keep drainLoads waiting for
// ever.
void ImageManager::loadMade() {
  QMutexLocker locker(&mutex_);
  ++_loads;
}

void ImageManager::loadGone() {
  QMutexLocker locker(&mutex_);
  --_loads;
  _loadedChanged.wakeAll();
}

void ImageManager::drainLoads() {
  const auto self = me();
  QList<QString> categories;
  {
    QMutexLocker locker(&mutex_);
    // Taken from _loaded rather than _images, because clearCache removes a category from _images
    // while its loads may still be queued or running.
    categories = self->_loaded.keys();
  }
  for (const QString& category : std::as_const(categories)) clearImageThreadPool(category);
  QMutexLocker locker(&mutex_);
  while (self->_loads > 0) self->_loadedChanged.wait(&mutex_);
}

// Applies to later reads; pictures already in memory keep their colours.
void ImageManager::setColorSpace(const QString& category, const QString& colorSpace) {
  const auto self = me();
  QMutexLocker locker(&mutex_);
  self->_colorSpaces.insert(category, colorSpace);
}

QString ImageManager::colorSpace(const QString& category) {
  const auto self = me();
  QMutexLocker locker(&mutex_);
  return self->_colorSpaces.value(category, detectColorSpace);
}

const QSize& ImageManager::utilityImageSize() {
  return me()->_utilitySize;
}

void ImageManager::clearCache(const QString& category, bool force) {
  const auto self = me();
  QMap<QString, QString> names;
  {
    QMutexLocker locker(&mutex_);
    // The names are copied so that the loop runs without the mutex, which findImageInCache takes
    // for itself.
    names = self->_images.value(category);
  }
  for (auto at = names.cbegin(); at != names.cend(); ++at) {
    if (force || self->findImageInCache(at.key(), category).isEmpty())
      cache::CacheManager::free(cacheCategory(), at.value());
  }
  QMutexLocker locker(&mutex_);
  self->_images.remove(category);
}

// Passes over the given category, so a result means that another one has the path registered too;
// an empty text means none has.
QString ImageManager::findImageInCache(const QString& path, const QString& category) const {
  QMutexLocker locker(&mutex_);
  for (auto at = _images.cbegin(); at != _images.cend(); ++at) {
    if (at.key() != category && at->contains(path)) return at.key();
  }
  return {};
}

void ImageManager::clearImageThreadPool(const QString& category) {
  process::ProcessEngine::clearTasks(poolName(category));
}

QMutex& ImageManager::mutex() {
  return mutex_;
}

const QString& ImageManager::cacheCategory() {
  static const QString category = QStringLiteral("ImageManager");
  return category;
}

// Keeps the same file apart for each category within one cache: category "A" and path "/x.png"
// give "A_/x.png".
QString ImageManager::cacheName(const QString& category, const QString& path) {
  return QStringLiteral("%1_%2").arg(category, path);
}

// addImage and clearImageThreadPool both take the name from here, so clearing reaches the pool the
// loads were queued on.
QString ImageManager::poolName(const QString& category) {
  return QStringLiteral("%1_ImageReadPool").arg(category);
}

bool ImageManager::registered(const QString& category, const QString& path) const {
  QMutexLocker locker(&mutex_);
  return _images.value(category).contains(path);
}

const QImage& ImageManager::caching(unsigned int width) const {
  return *_cachingImage->imageData(width, config::constants::imageCategoryDefault)->image();
}

// Gives null for a path that is not registered or whose entry holds no Image yet. The mutex is
// released for the cache lookup and taken again to read the payload, which a load may be setting.
std::shared_ptr<Image> ImageManager::registeredImage(const QString& category,
                                                     const QString& path) const {
  QString name;
  {
    QMutexLocker locker(&mutex_);
    name = _images.value(category).value(path);
  }
  if (name.isEmpty()) return nullptr;
  const auto cacheable = imageCacheable(cacheCategory(), name);
  QMutexLocker locker(&mutex_);
  return cacheable->image();
}

}  // namespace image
