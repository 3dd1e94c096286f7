#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

namespace image {

// The pixels of one image file, read at the file's own size or at a requested width. Used by one
// thread at a time; always held by std::shared_ptr.
class ImageData {
 public:
  // Reads the whole file at its own size.
  ImageData(const QString& path, const QString& category);
  // Reads the file at `width` (never 0), aspect kept, converted to sRGB through the category's
  // colour-space setting where the file goes through OpenImageIO.
  ImageData(const QString& path, unsigned int width, const QString& category);
  virtual ~ImageData();

  // The pixels become QImage(path): Qt's readers, own size, no colour conversion.
  void readImage();
  // Drops the pixels; other holders of the shared QImage keep it.
  void free();
  // readImage() when there are no pixels or they are a null image.
  void prepare();
  std::shared_ptr<QImage>& image();
  QSize size();

  // The image shown in place of one that cannot be produced: a 32 x 32 resource, read scaled.
  static const QString& warningImagePath();

 private:
  std::shared_ptr<QImage> _pixels;
  QString _path;
  QString _category;
};

}  // namespace image
