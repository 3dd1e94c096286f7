/*
 * Tests the process-wide thumbnail reader, which answers each read with a QFuture and shares one
 * task between reads of a path that is still pending. Scoped helpers hold back or replace the
 * thumbnail maker, so that a task's state is known when it is checked. The count from
 * tasksStarted() runs on from test to test, so only its growth since a value taken inside the test
 * says anything. Results arrive through the event loop, which the tests must keep running.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <stdexcept>

#include "ImageFixtures.h"
#include "ThumbnailMaker.h"
#include "image/FuturisticImageManager.h"
#include "image/ImageData.h"

namespace futuristic_image_manager_test {

using image::FuturisticImageManager;
using kilntest::HeldThumbnails;
using kilntest::ImageFiles;
using kilntest::ScopedThumbnailMaker;

// The manager lives for the process: every test reads paths of its own.

QImage finished(QFuture<QImage> future) {
  // Runs the event loop while waiting, since completion steps run on this thread and a plain
  // blocking wait would hold them up. If the ten seconds pass, the check fails but result() still
  // blocks until the future ends, and it rethrows an exception the task ended with.
  EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 10000));
  return future.result();
}

TEST(FuturisticImageManager, MakesA200PixelThumbnailOncePerPath) {
  ImageFiles files;
  const QString path = files.png(QStringLiteral("wide.png"), 2000, 1000, Qt::red);
  const int tasks = FuturisticImageManager::tasksStarted();
  HeldThumbnails held;

  // Both reads happen while the maker is held, so the second one must find the first still pending
  // and start no task.
  QFuture<QImage> first = FuturisticImageManager::read(path);
  QFuture<QImage> second = FuturisticImageManager::read(path);
  ASSERT_TRUE(held.waitStarted(1));
  EXPECT_FALSE(first.isFinished());
  EXPECT_EQ(FuturisticImageManager::tasksStarted(), tasks + 1);
  held.release();

  // Each caller's future finishes, with the one task's image.
  const QImage image = finished(first);
  EXPECT_EQ(image.size(), QSize(200, 100));
  EXPECT_EQ(image.pixelColor(100, 50), QColor(Qt::red));
  EXPECT_EQ(finished(second), image);

  FuturisticImageManager::flush();
  // With nothing pending after the flush, the thumbnail is served from memory: the future is
  // finished on return and the count has not moved.
  const QFuture<QImage> known = FuturisticImageManager::read(path);
  EXPECT_TRUE(known.isFinished());
  EXPECT_EQ(known.result(), image);
  EXPECT_EQ(FuturisticImageManager::tasksStarted(), tasks + 1);
}

TEST(FuturisticImageManager, UnreadableFileGivesTheWarningImage) {
  ImageFiles files;
  const QImage warning =
      *image::ImageData(image::ImageData::warningImagePath(), 200, QStringLiteral("Default"))
           .image();
  for (const QString& path :
       {files.garbage(QStringLiteral("bad.png")), files.path(QStringLiteral("missing.exr"))}) {
    SCOPED_TRACE(path.toStdString());
    const QImage image = finished(FuturisticImageManager::read(path));
    EXPECT_EQ(image.size(), QSize(200, 200));
    // QImages of different formats compare unequal even with the same pixels, so both sides are
    // brought to one format.
    EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32),
              warning.convertToFormat(QImage::Format_ARGB32));
  }
}

TEST(FuturisticImageManager, ClearWaitsForTasksAndForgetsThumbnails) {
  ImageFiles files;
  const QString path = files.png(QStringLiteral("frame.png"), 400, 300);
  HeldThumbnails held;
  const QFuture<QImage> future = FuturisticImageManager::read(path);
  ASSERT_TRUE(held.waitStarted(1));
  // Released from the events that clear processes while it waits.
  QTimer::singleShot(30, [&] { held.release(); });
  // The timer can fire only if clear runs events. One that merely blocked would never return, as
  // the task waits for the release.
  FuturisticImageManager::clear();
  EXPECT_TRUE(held.released());
  EXPECT_TRUE(future.isFinished());

  const int tasks = FuturisticImageManager::tasksStarted();
  const QFuture<QImage> again = FuturisticImageManager::read(path);
  EXPECT_EQ(FuturisticImageManager::tasksStarted(), tasks + 1);
  EXPECT_EQ(finished(again).size(), QSize(200, 150));
}

TEST(FuturisticImageManager, FailedTaskLeavesPendingAndIsTriedAgain) {
  ImageFiles files;
  const QString path = files.png(QStringLiteral("frame.png"), 400, 300);
  QFuture<QImage> failed;
  {
    ScopedThumbnailMaker throwing(
        [](const QString&) -> QImage { throw std::runtime_error("decoder gave up"); });
    failed = FuturisticImageManager::read(path);
    // Must stay inside the block, so that the task ends while the throwing maker is still in
    // place.
    FuturisticImageManager::flush();  // returns: the failure left pending
  }
  // Waits without finished(), whose call to result() would throw here.
  ASSERT_TRUE(QTest::qWaitFor([&] { return failed.isFinished(); }, 10000));
  EXPECT_THROW(failed.result(), std::runtime_error);

  const int tasks = FuturisticImageManager::tasksStarted();
  EXPECT_EQ(finished(FuturisticImageManager::read(path)).size(), QSize(200, 150));
  EXPECT_EQ(FuturisticImageManager::tasksStarted(), tasks + 1);
}

// Tasks that end before their completion step is attached: the step still runs later, on this
// thread, and never inside read.
TEST(FuturisticImageManager, TasksFinishingAtOnceStillComplete) {
  // Ignores the path, so the files need not exist. The height of 10 tells this image from the
  // 200x200 warning image.
  ScopedThumbnailMaker instant(
      [](const QString&) { return QImage(200, 10, QImage::Format_RGB32); });
  const QString base = QStringLiteral("/nonexistent/instant/%1.exr");
  QList<QFuture<QImage>> futures;
  for (int i = 0; i < 200; ++i) futures << FuturisticImageManager::read(base.arg(i));
  FuturisticImageManager::flush();
  for (QFuture<QImage>& future : futures) EXPECT_EQ(finished(future).height(), 10);
}

}  // namespace futuristic_image_manager_test
