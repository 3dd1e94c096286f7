#include "image/util/Readers.h"

#include <OpenImageIO/color.h>
#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>
#include <OpenImageIO/imageio.h>

#include <QFileInfo>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "config/Constants.h"
#include "logging/LogManager.h"
#include "platform/SystemInfo.h"

namespace image {

namespace {

struct ColorSetup {
  ColorSetup() : config("") {
    for (const std::string& name : config.getColorSpaceNames())
      names << QString::fromStdString(name);
    joined = names.join(QStringLiteral("\n\t\t"));
  }
  OIIO::ColorConfig config;
  QStringList names;
  QString joined;
};

ColorSetup& colorSetup() {
  static ColorSetup setup;
  return setup;
}

std::atomic<int> conversionCount{0};
std::atomic<bool> unsupportedLogged{false};

// Opens the header. A missing file is not handed to OpenImageIO, which would try every format it
// knows on it: missing frames are common and asked about often.
std::unique_ptr<OIIO::ImageInput> openHeader(const QString& path) {
  if (!QFileInfo::exists(path)) return nullptr;
  auto input = OIIO::ImageInput::open(path.toStdString(), nullptr, nullptr);
  if (!input) static_cast<void>(OIIO::geterror());
  return input;
}

// The source space's processor to "sRGB", or none: no conversion for "sRGB" itself or for a
// space the configuration does not list (logged once per process).
OIIO::ColorProcessorHandle processorFor(const std::string& source, const QString& path) {
  ColorSetup& setup = colorSetup();
  const QString name = QString::fromStdString(source);
  if (!setup.names.contains(name, Qt::CaseInsensitive)) {
    if (!name.isEmpty() && !unsupportedLogged.exchange(true)) {
      KILN_LOG(config::constants::logLevelWarning,
               QStringLiteral("Color space '%1' not supported by OCIO, skipped color conversion "
                              "of %2")
                   .arg(name, path));
      KILN_LOG(config::constants::logLevelWarning,
               QStringLiteral("\tColor spaces supported by OCIO are:\n\t\t%1").arg(setup.joined));
    }
    return {};
  }
  if (source == "sRGB") return {};
  return setup.config.createColorProcessor(source, "sRGB", "", "");
}

// Copies the rows into the image's scan lines, grey repeated into RGB when the file has fewer
// than three channels. False when a row cannot be read: that row and those below it are black,
// not what the allocation held.
bool copyRows(const OIIO::ImageBuf& buffer, QImage& image) {
  const OIIO::ImageSpec& spec = buffer.spec();
  const int width = image.width();
  const bool grey = spec.nchannels < 3;
  std::vector<unsigned char> greyRow(grey ? width : 0);
  for (int y = 0; y < image.height(); ++y) {
    const OIIO::ROI row(spec.x, spec.x + width, spec.y + y, spec.y + y + 1, spec.z, spec.z + 1, 0,
                        grey ? 1 : 3);
    uchar* line = image.scanLine(y);
    if (!buffer.get_pixels(row, OIIO::TypeDesc::UINT8, grey ? greyRow.data() : line)) {
      for (; y < image.height(); ++y) memset(image.scanLine(y), 0, size_t(image.bytesPerLine()));
      return false;
    }
    if (grey) {
      for (int x = 0; x < width; ++x) line[3 * x] = line[3 * x + 1] = line[3 * x + 2] = greyRow[x];
    }
    // The line's padding to whole words, which no pixel fills.
    memset(line + 3 * width, 0, size_t(image.bytesPerLine() - 3 * width));
  }
  return true;
}

}  // namespace

bool qtReaderFirst(const QString& path) {
  static const bool onLinux = platform::SystemInfo::os() == config::constants::stringPlatformLinux;
  return onLinux || path.startsWith(QLatin1Char(':'));
}

QStringList buildColorSpaceNames() {
  return OiioReader::colorSpaceNames();
}

QSize OiioReader::headerSize(const QString& path) {
  const auto input = openHeader(path);
  if (!input) return {};
  const QSize size(input->spec().width, input->spec().height);
  input->close();
  return size;
}

bool OiioReader::canRead(const QString& path) {
  const auto input = openHeader(path);
  if (!input) return false;
  const OIIO::ImageSpec& spec = input->spec();
  const bool readable = spec.width >= 1 && spec.height >= 1 && spec.nchannels > 0;
  input->close();
  return readable;
}

QImage OiioReader::readRgb888(const QString& path, const QString& colorSpaceSetting,
                              bool& complete) {
  complete = true;
  const std::string name = path.toStdString();
  OIIO::ImageBuf source(name, 0, 0, nullptr, nullptr, nullptr);
  if (!source.init_spec(name, 0, 0)) {
    static_cast<void>(source.geterror());
    return {};
  }
  // Decoded here, into the buffer's own memory: a file cut short fails now, and nothing of it
  // stays in OpenImageIO's shared cache once the buffer is gone.
  if (!source.read(0, 0, true)) {
    static_cast<void>(source.geterror());
    complete = false;
    return {};
  }
  const OIIO::ImageSpec& spec = source.spec();

  const std::string colorSpace = colorSpaceSetting == QLatin1String("Detect")
                                     ? std::string(spec.get_string_attribute("oiio:ColorSpace"))
                                     : colorSpaceSetting.toStdString();
  const OIIO::ImageBuf* pixels = &source;
  OIIO::ImageBuf converted;
  if (const OIIO::ColorProcessorHandle processor = processorFor(colorSpace, path)) {
    ++conversionCount;
    if (!OIIO::ImageBufAlgo::colorconvert(converted, source, processor.get(), true,
                                          OIIO::ROI::All(), 0) ||
        converted.has_error()) {
      static_cast<void>(converted.geterror());
      static_cast<void>(source.geterror());
      complete = false;
      return {};
    }
    pixels = &converted;
  }

  QImage image(spec.width, spec.height, QImage::Format_RGB888);
  if (image.isNull()) return image;
  if (!copyRows(*pixels, image)) {
    static_cast<void>(pixels->geterror());
    complete = false;
  }
  return image;
}

const QStringList& OiioReader::colorSpaceNames() {
  return colorSetup().names;
}

int OiioReader::conversions() {
  return conversionCount;
}

}  // namespace image
