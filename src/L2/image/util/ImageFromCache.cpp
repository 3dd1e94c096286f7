/*
 * Fetches an image payload from the cache manager by category and name, checks its type, and hands
 * out the payload or the handle inside it.
 */
#include "image/util/ImageFromCache.h"

#include "cache/CacheManager.h"
#include "cache/impl/ImageCacheable.h"
#include "exception/EbzAssert.h"

namespace image {

std::shared_ptr<cache::impl::ImageCacheable> imageCacheable(const QString& cacheCategory,
                                                            const QString& name) {
  const std::shared_ptr<cache::ICacheable> entry = cache::CacheManager::cache(cacheCategory, name);
  EBZ_ASSERT(entry != nullptr, QStringLiteral("Image from invalid cache object requested"));
  auto cacheable = std::dynamic_pointer_cast<cache::impl::ImageCacheable>(entry);
  EBZ_ASSERT(cacheable != nullptr, QStringLiteral("Invalid image requested"));
  return cacheable;
}

std::shared_ptr<Image>& imageFromCache(const QString& cacheCategory, const QString& name) {
  // The pointer made here ends with the statement, so the reference relies on the cache's own hold
  // on the payload.
  return imageCacheable(cacheCategory, name)->image();
}

}  // namespace image
