#pragma once

#include <QString>
#include <memory>

namespace cache::impl {
class ImageCacheable;
}

namespace image {
class Image;
}

namespace image {

// The image payload registered under (cacheCategory, name); a failed assertion when there is
// none or it is not an image.
std::shared_ptr<cache::impl::ImageCacheable> imageCacheable(const QString& cacheCategory,
                                                            const QString& name);

// The handle inside that payload, valid while the payload stays registered. For the GUI thread:
// other threads go through imageCacheable() and the image manager's mutex.
std::shared_ptr<Image>& imageFromCache(const QString& cacheCategory, const QString& name);

}  // namespace image
