/*
 * Keeps the pictures read from one file, an entry for each width and height asked for plus one at
 * full size. A request at a width works out the height from the file's size, then answers from the
 * map or reads the file. The warning image, when needed, is stored under the same key, so
 * repeating the request reads nothing.
 */
#include "image/Image.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "exception/MakeShared.h"
#include "image/ImageSizeCache.h"
#include "logging/LogManager.h"

namespace image {

namespace {

// A missing file is expected (frames not rendered yet); anything else that keeps it from view
// is worth a line.
void logInaccessible(const QString& path) {
  struct stat info;
  if (::stat(QFile::encodeName(path).constData(), &info) == 0 || errno == ENOENT) return;
  // Copied at once, since building the message may change errno.
  const int error = errno;
  KILN_LOG(config::constants::logLevelWarning,
           QStringLiteral("Cannot access image %1: %2").arg(path, qt_error_string(error)));
}

}  // namespace

Image::Image(const QString& path, const QString& category) : _path(path), _category(category) {}

Image::~Image() {
  free();
}

std::shared_ptr<ImageData>& Image::imageData() {
  if (!_full) _full = exception::makeShared<ImageData>(_path, _category);
  return _full;
}

std::shared_ptr<ImageData>& Image::imageData(unsigned int width, const QString& category) {
  EBZ_ASSERT(width != 0, QStringLiteral("Image has a negative width"));
  const QSize file = imageSize(_path, category);
  const int w = int(width);
  // A file without a width answers as if unreadable: square.
  const int h = file.width() > 0 ? int(file.height() * (double(w) / file.width())) : w;
  // The height is truncated: a 300 by 200 file at width 100 gives the key (100, 66).
  const QPair<int, int> key(w, h);
  auto at = _sizes.find(key);
  if (at != _sizes.end()) return *at;

  _category = category;
  std::shared_ptr<ImageData> data;
  if (QFileInfo::exists(_path)) {
    data = exception::makeShared<ImageData>(_path, width, category);
    // size() retries a null read at the file's own size; if that fails too the width is 0, which
    // never equals w, and the warning image takes over.
    if (data->size().width() != w)
      data = exception::makeShared<ImageData>(ImageData::warningImagePath(), width, category);
  } else {
    logInaccessible(_path);
    data = exception::makeShared<ImageData>(ImageData::warningImagePath(), width, category);
  }
  EBZ_ASSERT(data && data->size().width() == w, QStringLiteral("Invalid image data requested"));
  return *_sizes.insert(key, data);
}

void Image::free() {
  // Emptying each entry before forgetting it makes callers that still hold an ImageData let go of
  // its pixels too.
  for (const std::shared_ptr<ImageData>& data : std::as_const(_sizes)) data->free();
  _sizes.clear();
  if (_full) _full->free();
  _full.reset();
}

const QString& Image::path() const {
  return _path;
}

}  // namespace image
