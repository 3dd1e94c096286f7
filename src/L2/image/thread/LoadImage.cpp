#include "image/thread/LoadImage.h"

#include <QMutexLocker>

#include "cache/pack/ImageCacheable.h"
#include "config/Constants.h"
#include "exception/MakeShared.h"
#include "image/Image.h"
#include "image/ImageManager.h"
#include "image/util/ImageFromCache.h"

namespace image::thread {

LoadImage::LoadImage(const QString& category, const QString& path, unsigned int width)
    : _category(category), _path(path), _width(width) {
  setAutoDelete(true);
}

LoadImage::~LoadImage() {
  if (!_ran) ImageManager::me()->dropImage(_category, _path);
}

void LoadImage::run() {
  _ran = true;
  const auto image = exception::makeShared<Image>(_path, config::constants::imageCategoryDefault);
  if (_width > 0) image->imageData(_width, config::constants::imageCategoryDefault);
  const auto cacheable = util::imageCacheable(ImageManager::cacheCategory(),
                                              ImageManager::cacheName(_category, _path));
  {
    // A second load of the path (queued again after a clear) leaves the image the first one
    // stored, which a view may be drawing from.
    QMutexLocker locker(&ImageManager::mutex());
    if (!cacheable->image()) cacheable->image() = image;
  }
  ImageManager::doneImage(_category, _path);
}

}  // namespace image::thread
