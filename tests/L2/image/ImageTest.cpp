/*
 * Checks that an Image hands out one shared ImageData per width, that a file it cannot show turns
 * into the warning image, and what is logged or asserted on the way. Files are written through
 * ImageFiles or come from a test resource. The tests that look at the log create their
 * RecordingLog before the Image, so that nothing reported while it loads is missed.
 */
#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "RecordingLogger.h"
#include "config/Constants.h"
#include "exception/AssertionFailureError.h"
#include "image/Image.h"

namespace image_test {

using image::Image;
using image::ImageData;
using kilntest::ImageFiles;
using kilntest::RecordingLog;

QImage warningAt(unsigned int width) {
  return *ImageData(ImageData::warningImagePath(), width, QStringLiteral("Default")).image();
}

TEST(Image, OneDataPerWidthKeyedByTheHeightTheFileGives) {
  ImageFiles files;
  Image image(files.png("hd.png", 1920, 1080), QStringLiteral("Default"));
  const std::shared_ptr<ImageData> at200 = image.imageData(200, QStringLiteral("Default"));
  // 1080 * 200 / 1920 is 112.5; the half pixel is dropped.
  EXPECT_EQ(at200->size(), QSize(200, 112));
  EXPECT_EQ(image.imageData(200, QStringLiteral("Default")), at200);
  EXPECT_NE(image.imageData(100, QStringLiteral("Default")), at200);
  EXPECT_EQ(image.imageData()->size(), QSize(1920, 1080));
  image.free();
  // at200 still holds the old data, so the new data cannot sit at the same address and the
  // pointers differ once free() has let go of it.
  EXPECT_NE(image.imageData(200, QStringLiteral("Default")), at200);
}

TEST(Image, FilesThatCannotBeShownGiveTheWarningImageAtTheWidth) {
  ImageFiles files;
  RecordingLog log({config::constants::logLevelWarning});
  for (const QString& path : {files.garbage("junk.png"), files.path("missing.png")}) {
    SCOPED_TRACE(path.toStdString());
    Image image(path, QStringLiteral("Default"));
    EXPECT_EQ(*image.imageData(120, QStringLiteral("Default"))->image(), warningAt(120));
  }
  // A file that is not there is expected, and not told.
  EXPECT_TRUE(log->lines().isEmpty());
}

TEST(Image, AFileThatCannotBeLookedAtIsLogged) {
  ImageFiles files;
  RecordingLog log({config::constants::logLevelWarning});
  // plain.png is a regular file, so looking up a path below it fails with "Not a directory",
  // unlike a missing file, which is not logged.
  const QString path = files.png("plain.png", 4, 4) + QStringLiteral("/inside.png");
  Image image(path, QStringLiteral("Default"));
  EXPECT_EQ(*image.imageData(50, QStringLiteral("Default"))->image(), warningAt(50));
  EXPECT_EQ(log->messages(),
            QStringList(QStringLiteral("Cannot access image %1: Not a directory").arg(path)));
}

TEST(Image, WidthZeroIsAFailedAssertion) {
  RecordingLog log({config::constants::logLevelFatal});
  Image image(QStringLiteral(":/test/resource400x300.png"), QStringLiteral("Default"));
  try {
    image.imageData(0, QStringLiteral("Default"));
    FAIL() << "no assertion";
  } catch (const exception::AssertionFailureError& error) {
    EXPECT_EQ(error.furtherInformation(), QStringLiteral("Image has a negative width"));
  }
}

}  // namespace image_test
