/*
 * Tests the lookup of image dimensions, which keeps a real size per category and path but does not
 * settle on the 1x1 answer given for a missing file. It also tests the check for readable files,
 * and lookups from many threads at once.
 */
#include <gtest/gtest.h>

#include <QVector>
#include <atomic>
#include <thread>

#include "ImageFixtures.h"
#include "image/ImageSizeCache.h"

namespace image_size_test {

using image::imageSize;
using image::isReadable;
using kilntest::ImageFiles;

TEST(ImageSize, AMissingFileIsOneByOneUntilItIsWritten) {
  ImageFiles files;
  for (const QString& name : {QStringLiteral("late.png"), QStringLiteral("late.exr")}) {
    SCOPED_TRACE(name.toStdString());
    const QString path = files.path(name);
    EXPECT_EQ(imageSize(path, QStringLiteral("Late")), QSize(1, 1));
    // Asked twice before the file exists, so a 1x1 answer kept from either call would show up in
    // the last check.
    EXPECT_EQ(imageSize(path, QStringLiteral("Late")), QSize(1, 1));
    if (name.endsWith(QLatin1String(".png")))
      files.png(name, 64, 20);
    else
      files.exr(name, 64, 20, 3, 0.5f);
    EXPECT_EQ(imageSize(path, QStringLiteral("Late")), QSize(64, 20));
  }
}

TEST(ImageSize, ARealSizeIsKeptPerCategoryAndPath) {
  ImageFiles files;
  const QString path = files.png("kept.png", 40, 30);
  EXPECT_EQ(imageSize(path, QStringLiteral("KeptA")), QSize(40, 30));
  // Overwrites the same path with another size, so a repeated 40x30 can only come from the kept
  // entry.
  files.png("kept.png", 10, 10);
  EXPECT_EQ(imageSize(path, QStringLiteral("KeptA")), QSize(40, 30));
  // Another category reads the file on its own.
  EXPECT_EQ(imageSize(path, QStringLiteral("KeptB")), QSize(10, 10));
}

TEST(ImageSize, ReadableFiles) {
  ImageFiles files;
  struct Case {
    QString what, path;
    bool readable;
  } cases[] = {
      {"PNG", files.png("a.png", 4, 3), true},
      {"EXR", files.exr("a.exr", 4, 3, 4, 0.5f), true},
      {"resource", QStringLiteral(":/test/resource400x300.png"), true},
      {"missing", files.path("none.png"), false},
      {"not an image", files.garbage("junk.exr"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what.toStdString());
    EXPECT_EQ(isReadable(c.path), c.readable);
  }
}

// Eight threads ask for the sizes of one set of paths, each in its own order: every entry is
// made once and every answer is right (run under the address sanitizer too).
TEST(ImageSize, ManyThreadsAskingTogether) {
  ImageFiles files;
  constexpr int count = 1000;
  QVector<QString> paths(count);
  QVector<QSize> expected(count);
  // Every fourth path is a real file of 1 to 9 by 1 to 5 pixels, the rest are missing. Index 40,
  // for example, gives 5x1.
  for (int i = 0; i < count; ++i) {
    const QString name = QStringLiteral("f%1.png").arg(i);
    if (i % 4 == 0) {
      paths[i] = files.png(name, 1 + i % 9, 1 + i % 5);
      expected[i] = QSize(1 + i % 9, 1 + i % 5);
    } else {
      paths[i] = files.path(name);  // missing
      expected[i] = QSize(1, 1);
    }
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int n = 0; n < count; ++n) {
        // Since 7 and 1000 share no factor, each thread visits every index exactly once. The
        // offset spreads the starts: thread 0 begins 0, 7, 14 and thread 1 begins 131, 138, 145.
        const int i = (n * 7 + t * 131) % count;
        if (imageSize(paths[i], QStringLiteral("Threads")) != expected[i]) ++wrong;
      }
    });
  }
  // All threads must end before the counter is read and before the vectors they refer to go out of
  // scope.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace image_size_test
