#include "image/thread/LoadImage.h"

#include <QMutexLocker>
#include <QThread>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "cache/impl/ImageCacheable.h"
#include "config/Constants.h"
#include "exception/MakeShared.h"
#include "image/Image.h"
#include "image/ImageManager.h"
#include "image/util/ImageFromCache.h"

namespace image::thread {

namespace {

// Loads are decoded while the interface is still placing their grid. Where both want one core,
// the interface goes first and the loads take what it leaves; on an idle core they run at full
// speed. Linux ignores Qt's thread priorities short of idle, which would starve the loads on a
// busy machine, so there the thread's nice value is raised instead.
void yieldToInterface() {
  thread_local bool lowered = false;
  if (lowered) return;
  lowered = true;
#ifdef Q_OS_LINUX
  // Ten steps below the value it started with (the interface's), at most the lowest.
  constexpr int steps = 10;
  const id_t thread = id_t(::gettid());
  const int nice = qMin(::getpriority(PRIO_PROCESS, thread) + steps, 19);
  static_cast<void>(::setpriority(PRIO_PROCESS, thread, nice));
#else
  QThread::currentThread()->setPriority(QThread::LowestPriority);
#endif
}

}  // namespace

LoadImage::LoadImage(const QString& category, const QString& path, unsigned int width)
    : _category(category), _path(path), _width(width) {
  setAutoDelete(true);
  ImageManager::me()->loadMade();
}

LoadImage::~LoadImage() {
  if (!_ran) ImageManager::me()->dropImage(_category, _path);
  ImageManager::me()->loadGone();
}

void LoadImage::run() {
  _ran = true;
  yieldToInterface();
  const auto image = exception::makeShared<Image>(_path, config::constants::imageCategoryDefault);
  if (_width > 0) image->imageData(_width, config::constants::imageCategoryDefault);
  const auto cacheable =
      imageCacheable(ImageManager::cacheCategory(), ImageManager::cacheName(_category, _path));
  {
    // A second load of the path (queued again after a clear) leaves the image the first one
    // stored, which a view may be drawing from.
    QMutexLocker locker(&ImageManager::mutex());
    if (!cacheable->image()) cacheable->image() = image;
  }
  ImageManager::doneImage(_category, _path);
}

}  // namespace image::thread
