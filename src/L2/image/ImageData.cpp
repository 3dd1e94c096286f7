/*
 * Reads image files into memory by two routes. A read at a width tries Qt where qtReaderFirst says
 * so, then OpenImageIO with the category's colour space; a full-size read uses Qt alone. The
 * constructors read at once, and prepare() restores missing pixels before image() or size()
 * answers.
 */
#include "image/ImageData.h"

#include <QImageReader>
#include <cmath>

#include "exception/MakeShared.h"
#include "image/ImageManager.h"
#include "image/util/Readers.h"

namespace image {

namespace {

QImage readAtWidth(const QString& path, int width, const QString& category) {
  if (qtReaderFirst(path)) {
    // Qt decodes at the scaled size; its height is truncated.
    QImageReader reader(path);
    // If the size is not known before decoding, the width is not positive and the picture comes
    // back unscaled.
    const QSize full = reader.size();
    if (full.width() > 0)
      reader.setScaledSize(QSize(width, int(full.height() * (double(width) / full.width()))));
    const QImage image = reader.read();
    if (!image.isNull()) return image;
  }

  bool complete = true;
  QImage image = OiioReader::readRgb888(path, ImageManager::colorSpace(category), complete);
  if (!complete) return readAtWidth(ImageData::warningImagePath(), width, category);
  // A null image has width 0, so it has to leave before the division below.
  if (image.isNull()) return image;
  // OpenImageIO decodes at full size; one fast scale, the height rounded.
  const int height = int(std::lround(image.height() * (double(width) / image.width())));
  if (image.width() != width || image.height() != height)
    image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return image;
}

}  // namespace

ImageData::ImageData(const QString& path, const QString& category)
    : _path(path), _category(category) {
  readImage();
}

ImageData::ImageData(const QString& path, unsigned int width, const QString& category)
    : _pixels(exception::makeShared<QImage>(readAtWidth(path, int(width), category))),
      _path(path),
      _category(category) {}

ImageData::~ImageData() = default;

void ImageData::readImage() {
  _pixels = exception::makeShared<QImage>(_path);
}

void ImageData::free() {
  _pixels.reset();
}

// Pixels brought back here have the file's own size, even if the object was made at a width.
void ImageData::prepare() {
  if (!_pixels || _pixels->isNull()) readImage();
}

std::shared_ptr<QImage>& ImageData::image() {
  prepare();
  return _pixels;
}

QSize ImageData::size() {
  prepare();
  return _pixels->size();
}

const QString& ImageData::warningImagePath() {
  static const QString path = QStringLiteral(":resources/images/warning.png");
  return path;
}

}  // namespace image
