/*
 * Answers how large an image file is and whether it can be read. imageSize() finds or makes one
 * entry per category and path in a process-wide registry, then asks that entry, whose cache has
 * readSize() as its loader. Two locks are taken one after the other: the registry's for the
 * lookup, then the entry's own for the read.
 */
#include "image/ImageSizeCache.h"

#include <QImageReader>
#include <QMap>

#include "exception/MakeShared.h"
#include "image/util/Readers.h"

namespace image {

namespace {

QSize readSize(const QString& path) {
  if (qtReaderFirst(path)) {
    const QSize size = QImageReader(path).size();
    // Qt gives a negative size when it cannot tell, and the file then goes to OpenImageIO.
    if (size.width() >= 0 && size.height() >= 0) return size;
  }
  const QSize size = OiioReader::headerSize(path);
  return size.isValid() ? size : QSize(1, 1);
}

struct SizeRegistry {
  QMutex mutex;
  QMap<QString, QMap<QString, std::shared_ptr<ImageSizeCache>>> entries;
};

SizeRegistry& sizeRegistry() {
  static SizeRegistry registry;
  return registry;
}

}  // namespace

ImageSizeCache::ImageSizeCache(const QString& path)
    : _cache(exception::makeShared<cache::LoneCache<QSize>>(
          [path] { return readSize(path); }, QStringLiteral("ImageSize:%1").arg(path), 0, false)) {}

QSize ImageSizeCache::size() {
  QMutexLocker locker(&_mutex);
  const QSize size = _cache->value();
  // Read again next time: the file may be written by then.
  if (size == QSize(1, 1)) _cache->free();
  return size;
}

QSize imageSize(const QString& path, const QString& category) {
  SizeRegistry& registry = sizeRegistry();
  std::shared_ptr<ImageSizeCache> entry;
  {
    QMutexLocker locker(&registry.mutex);
    std::shared_ptr<ImageSizeCache>& slot = registry.entries[category][path];
    if (!slot) slot = exception::makeShared<ImageSizeCache>(path);
    entry = slot;
  }
  // The registry's lock is released by now, so a slow file does not hold up lookups of other
  // paths.
  return entry->size();
}

bool isReadable(const QString& path) {
  if (qtReaderFirst(path) && QImageReader(path).canRead()) return true;
  return OiioReader::canRead(path);
}

}  // namespace image
