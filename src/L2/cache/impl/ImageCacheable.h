#pragma once

#include <memory>

#include "cache/ICacheable.h"

namespace image {
class Image;
}

namespace cache::impl {

// The cache manager's payload of one image of the image manager; its handle may be empty, while
// a background load has not stored the image yet or after free.
class ImageCacheable : public ICacheable {
 public:
  explicit ImageCacheable(const std::shared_ptr<image::Image>& image);

  // The handle; across threads, read and write it under image::ImageManager::mutex().
  std::shared_ptr<image::Image>& image();

 protected:
  void update_() override;
  // Frees the image's pixels and empties the handle, under the image manager's mutex (taken
  // while the cache manager's is held, the one lock order of the two).
  void free_() override;

 private:
  std::shared_ptr<image::Image> _image;
};

}  // namespace cache::impl
