#pragma once

#include <QMutex>
#include <QSize>
#include <QString>
#include <memory>

#include "cache/LoneCache.h"

namespace image {

// The pixel size of one file, read at construction. A 1 x 1 answer (the file cannot be opened)
// is never kept, so a file that becomes readable is picked up; a real size stays.
class ImageSizeCache {
 public:
  explicit ImageSizeCache(const QString& path);

  QSize size();

 private:
  std::shared_ptr<cache::LoneCache<QSize>> _cache;
  QMutex _mutex;
};

// The file's size, 1 x 1 when it cannot be opened. Read once per category and path for the life
// of the process; any thread.
QSize imageSize(const QString& path, const QString& category);

// Whether either reader can read the file.
bool isReadable(const QString& path);

}  // namespace image
