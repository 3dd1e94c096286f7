#pragma once

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <vector>

namespace kilntest {

// Image files written for one test in a folder of its own.
class ImageFiles {
 public:
  QString path(const QString& name) const { return _dir.filePath(name); }

  QString png(const QString& name, int width, int height, const QColor& colour = Qt::gray) const {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    const QString file = path(name);
    image.save(file, "PNG");
    return file;
  }

  // Every pixel `value` in each channel (alpha 1 for a fourth), half floats, tagged.
  QString exr(const QString& name, int width, int height, int channels, float value,
              const char* colorSpace = "linear") const {
    OIIO::ImageSpec spec(width, height, channels, OIIO::TypeDesc::HALF);
    spec.attribute("oiio:ColorSpace", colorSpace);
    OIIO::ImageBuf buffer(spec);
    std::vector<float> pixel(channels, value);
    if (channels == 4) pixel[3] = 1.0f;
    OIIO::ImageBufAlgo::fill(buffer, pixel);
    const QString file = path(name);
    buffer.write(file.toStdString());
    return file;
  }

  // Bytes that no reader takes for an image.
  QString garbage(const QString& name) const {
    const QString file = path(name);
    QFile out(file);
    if (out.open(QIODevice::WriteOnly)) out.write("not an image at all\n");
    return file;
  }

 private:
  QTemporaryDir _dir;
};

}  // namespace kilntest
