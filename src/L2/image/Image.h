#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <memory>

#include "image/ImageData.h"

namespace image {

// One image file with its data at each width asked so far, and at its own size. Held by
// std::shared_ptr; used by one thread at a time.
class Image {
 public:
  // Reads nothing.
  Image(const QString& path, const QString& category);
  virtual ~Image();

  // The file at its own size, read at the first request.
  std::shared_ptr<ImageData>& imageData();
  // The file at `width` (0 is a failed assertion), read at the first request for that width; the
  // warning image at that width when the file is missing or cannot be read.
  std::shared_ptr<ImageData>& imageData(unsigned int width, const QString& category);
  // Frees and forgets every size, then the full-size data.
  void free();

  const QString& path() const;

 private:
  // (width, height), the height derived from the file's size.
  QMap<QPair<int, int>, std::shared_ptr<ImageData>> _sizes;
  QString _path;
  QString _category;
  std::shared_ptr<ImageData> _full;
};

}  // namespace image
