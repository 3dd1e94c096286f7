/*
 * Tests how a file becomes pixels: it is read, scaled to the requested width and, on OpenImageIO's
 * path, converted to sRGB from the colour space set for its category. The files are written with
 * known values, so the expected bytes can be worked out by hand. Colour spaces set in ImageManager
 * outlast a test, which is why tests that set one use category names of their own.
 * OiioReader::conversions() is a running total and is compared before and after a read.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "ImageFixtures.h"
#include "RecordingLogger.h"
#include "config/Constants.h"
#include "image/ImageData.h"
#include "image/ImageManager.h"
#include "image/util/Readers.h"

namespace image_data_test {

using image::ImageData;
using image::ImageManager;
using image::OiioReader;
using kilntest::ImageFiles;
using kilntest::RecordingLog;

// The returned QImage shares its pixel data by reference count, so it stays valid after the
// temporary ImageData is gone.
QImage read(const QString& path, unsigned int width, const QString& category) {
  return *ImageData(path, width, category).image();
}

// The warning resource as a read at `width` gives it.
QImage warningAt(unsigned int width) {
  return read(ImageData::warningImagePath(), width, QStringLiteral("Default"));
}

// The 1000x335 files tell the two roundings apart: at width 100 the exact height is 33.5, which
// truncates to 33 and rounds to 34.
TEST(ImageReading, EachReaderScalesToTheWidthAndDerivesTheHeightItsOwnWay) {
  ImageFiles files;
  struct Case {
    QString what, path;
    unsigned int width;
    QSize size;
  } cases[] = {
      // Qt's reader truncates the height, OpenImageIO's path rounds it.
      {"resource through Qt", QStringLiteral(":/test/resource400x300.png"), 200, {200, 150}},
      {"PNG through Qt", files.png("wide.png", 1000, 335), 100, {100, 33}},
      {"EXR through OpenImageIO", files.exr("wide.exr", 1000, 335, 3, 0.5f), 100, {100, 34}},
      {"EXR at its own width", files.exr("same.exr", 64, 48, 3, 0.5f), 64, {64, 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what.toStdString());
    EXPECT_EQ(read(c.path, c.width, QStringLiteral("Default")).size(), c.size);
  }
}

TEST(ImageReading, OpenImageIOGivesRgb888WithoutAlpha) {
  ImageFiles files;
  const QImage image =
      read(files.exr("rgba.exr", 40, 20, 4, 0.5f), 20, QStringLiteral("AlphaDropped"));
  EXPECT_EQ(image.format(), QImage::Format_RGB888);
  EXPECT_EQ(image.size(), QSize(20, 10));
  EXPECT_FALSE(image.hasAlphaChannel());
}

// Unconverted, 0.5 becomes 0.5 * 255 = 127.5, stored as 128. Converted from linear to sRGB it is
// about 0.735, which gives 188. "Detect" takes the space the file reports, here linear, and so
// matches the first row.
TEST(ImageReading, ConvertsFromTheCategorysColourSpaceToSrgb) {
  ImageFiles files;
  // Linear grey 0.5 (OpenImageIO's EXR reader reports every EXR as "Linear").
  const QString grey = files.exr("grey.exr", 8, 4, 3, 0.5f);
  struct Case {
    QString category, colorSpace;
    int value;
    int conversions;
  } cases[] = {
      {"Linear", "linear", 188, 1},
      {"Srgb", "sRGB", 128, 0},
      // Known when case is ignored, but not exactly "sRGB": through a processor.
      {"LowerSrgb", "srgb", 128, 1},
      {"Detected", "Detect", 188, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colorSpace.toStdString());
    ImageManager::setColorSpace(c.category, c.colorSpace);
    // Only the difference counts, because earlier reads in the process have already raised the
    // total.
    const int before = OiioReader::conversions();
    const QImage image = read(grey, 8, c.category);
    ASSERT_EQ(image.format(), QImage::Format_RGB888);
    const QColor pixel = image.pixelColor(3, 2);
    EXPECT_NEAR(pixel.red(), c.value, 1);
    EXPECT_EQ(pixel.green(), pixel.red());
    EXPECT_EQ(pixel.blue(), pixel.red());
    EXPECT_EQ(OiioReader::conversions() - before, c.conversions);
  }
}

TEST(ImageReading, DetectOnAFileWithoutColourSpaceConvertsAndLogsNothing) {
  ImageFiles files;
  // SGI: read by OpenImageIO only, and it names no colour space.
  OIIO::ImageSpec spec(8, 4, 3, OIIO::TypeDesc::UINT8);
  OIIO::ImageBuf buffer(spec);
  const float half[3] = {0.5f, 0.5f, 0.5f};
  OIIO::ImageBufAlgo::fill(buffer, half);
  const QString path = files.path("plain.sgi");
  ASSERT_TRUE(buffer.write(path.toStdString()));

  // Set up before the read, so that a warning about the undetected colour space would be caught.
  RecordingLog log({config::constants::logLevelWarning});
  const int before = OiioReader::conversions();
  const QImage image = read(path, 8, QStringLiteral("DetectPlain"));
  EXPECT_EQ(image.pixelColor(0, 0).red(), 128);
  EXPECT_EQ(OiioReader::conversions(), before);
  EXPECT_TRUE(log->lines().isEmpty());
}

// The first unknown space logs two messages, the second none, although its name differs. An
// earlier read with an unknown space in the same process would use up the one report and leave the
// first check with an empty log.
TEST(ImageReading, AnUnknownColourSpaceSkipsConversionAndIsLoggedOncePerProcess) {
  ImageFiles files;
  const QString grey = files.exr("grey.exr", 8, 4, 3, 0.5f);
  RecordingLog log({config::constants::logLevelWarning});
  ImageManager::setColorSpace(QStringLiteral("UnknownFirst"), QStringLiteral("ACEScg"));
  ImageManager::setColorSpace(QStringLiteral("UnknownSecond"), QStringLiteral("Rec2020"));

  EXPECT_EQ(read(grey, 8, QStringLiteral("UnknownFirst")).pixelColor(0, 0).red(), 128);
  EXPECT_EQ(log->messages(),
            QStringList({QStringLiteral("Color space 'ACEScg' not supported by OCIO, skipped "
                                        "color conversion of ") +
                             grey,
                         QStringLiteral("\tColor spaces supported by OCIO are:\n\t\tlinear\n\t\t"
                                        "sRGB\n\t\traw")}));
  EXPECT_EQ(read(grey, 8, QStringLiteral("UnknownSecond")).pixelColor(0, 0).red(), 128);
  // Still the two lines of the first read.
  EXPECT_EQ(log->lines().size(), 2);
}

// The sRGB category rules out a conversion, so 0.25 * 255 = 63.75 is stored as 64. All six pixels
// of the last row are checked, which would show a grey spread to the wrong offsets.
TEST(ImageReading, FewerThanThreeChannelsRepeatTheGreyIntoRgb) {
  ImageFiles files;
  ImageManager::setColorSpace(QStringLiteral("GreyFiles"), QStringLiteral("sRGB"));
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    const QImage image =
        read(files.exr(QStringLiteral("grey%1.exr").arg(channels), 6, 2, channels, 0.25f), 6,
             QStringLiteral("GreyFiles"));
    for (int x = 0; x < 6; ++x) EXPECT_EQ(image.pixelColor(x, 1), QColor(64, 64, 64)) << x;
  }
}

TEST(ImageReading, PixelsThatCannotBeReadGiveTheWarningImage) {
  ImageFiles files;
  // The header is whole, the pixel data cut short.
  OIIO::ImageSpec spec(64, 64, 3, OIIO::TypeDesc::HALF);
  // Uncompressed, the pixels take 64 * 64 * 3 channels * 2 bytes = 24576 bytes, far more than the
  // header, so halving the file cuts into pixel data only.
  spec.attribute("compression", "none");
  OIIO::ImageBuf buffer(spec);
  const float grey[3] = {0.5f, 0.5f, 0.5f};
  OIIO::ImageBufAlgo::fill(buffer, grey);
  const QString path = files.path("cut.exr");
  ASSERT_TRUE(buffer.write(path.toStdString()));
  QFile file(path);
  ASSERT_TRUE(file.resize(file.size() / 2));

  // Converted and unconverted reads fail at different steps.
  for (const QString& colorSpace : {QStringLiteral("sRGB"), QStringLiteral("linear")}) {
    SCOPED_TRACE(colorSpace.toStdString());
    // A category for each space keeps the two settings apart.
    const QString category = QStringLiteral("Cut") + colorSpace;
    ImageManager::setColorSpace(category, colorSpace);
    EXPECT_EQ(read(path, 64, category), warningAt(64));
  }
}

// The width of 200 holds until free(): 1080 * 200 / 2048 = 105.5, truncated to 105. The read after
// it ignores that width and gives the full 2048x1080.
TEST(ImageData, AfterFreeTheNextReadIsAtTheFilesOwnSize) {
  ImageFiles files;
  ImageData data(files.png("big.png", 2048, 1080), 200, QStringLiteral("Default"));
  EXPECT_EQ(data.size(), QSize(200, 105));
  const std::shared_ptr<QImage> held = data.image();
  data.free();
  EXPECT_EQ(data.size(), QSize(2048, 1080));
  EXPECT_EQ(held->size(), QSize(200, 105));  // another holder keeps the old pixels
}

// A file whose format nobody recognises gives a null image of size 0x0, unlike a recognised file
// with broken pixels, which gives the warning image.
TEST(ImageData, AFileNoReaderTakesIsNullAndTriedAgain) {
  ImageFiles files;
  ImageData data(files.garbage("junk.png"), 100, QStringLiteral("Default"));
  EXPECT_TRUE(data.image()->isNull());
  EXPECT_EQ(data.size(), QSize(0, 0));
  // Without a width in the constructor, the first read is already at the file's own size.
  ImageData full(files.png("whole.png", 30, 20), QStringLiteral("Default"));
  EXPECT_EQ(full.size(), QSize(30, 20));
}

// This is the same list, in the same order, that the message about an unknown colour space prints.
TEST(ImageReading, ColourSpaceNamesAreTheConfigurationsInItsOrder) {
  EXPECT_EQ(image::buildColorSpaceNames(),
            QStringList({QStringLiteral("linear"), QStringLiteral("sRGB"), QStringLiteral("raw")}));
}

}  // namespace image_data_test
