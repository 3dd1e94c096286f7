/*
 * Holds one shared image handle for the cache and, when freed, releases both pixels and handle.
 */
#include "cache/impl/ImageCacheable.h"

#include <QMutexLocker>

#include "image/Image.h"
#include "image/ImageManager.h"

namespace cache::impl {

ImageCacheable::ImageCacheable(const std::shared_ptr<image::Image>& image) : _image(image) {}

std::shared_ptr<image::Image>& ImageCacheable::image() {
  return _image;
}

void ImageCacheable::update_() {}

void ImageCacheable::free_() {
  QMutexLocker locker(&image::ImageManager::mutex());
  // Nothing to do before an image is stored or after an earlier free.
  if (!_image) return;
  _image->free();
  _image.reset();
}

}  // namespace cache::impl
