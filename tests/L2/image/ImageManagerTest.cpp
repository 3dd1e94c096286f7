/*
 * Tests the process-wide image manager, which serves images by category and path and loads them on
 * a thread pool per category. A call that does not wait answers with a placeholder and queues a
 * load; the end of the load is announced by a signal, after which the same call gives the file.
 * Tests block a pool to look at the state before a load, and run the event loop to receive the
 * signal. Which category holds a path is read through findImageInCache(), and the handles
 * themselves through the shared cache.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "ImageFixtures.h"
#include "PoolBlock.h"
#include "RecordingLogger.h"
#include "cache/CacheManager.h"
#include "config/Constants.h"
#include "exception/AssertionFailureError.h"
#include "image/Image.h"
#include "image/ImageManager.h"
#include "image/thread/LoadImage.h"
#include "image/util/ImageFromCache.h"

namespace image_manager_test {

using image::Image;
using image::ImageManager;
using kilntest::ImageFiles;
using kilntest::PoolBlock;
using kilntest::RecordingLog;

// The manager lives for the process: every test uses paths (and mostly categories) of its own.

// A placeholder resource as the manager serves it at `width`.
QImage placeholder(const char* name, unsigned int width = 200) {
  const QString path = QStringLiteral(":/resources/images/") + QLatin1String(name);
  // Converted to the format served() uses, because QImages of different formats never compare
  // equal.
  return image::ImageData(path, width, QStringLiteral("Default"))
      .image()
      ->convertToFormat(QImage::Format_ARGB32);
}

QImage served(const QString& category, const QString& path, unsigned int width, bool wait) {
  return ImageManager::image(category, path, width, wait).convertToFormat(QImage::Format_ARGB32);
}

// The first call's answer, taken while the category's pool cannot start the load it queues.
QImage servedBeforeLoad(const QString& category, const QString& path, unsigned int width) {
  // The return value is built before the block is destroyed, so the queued load can start only
  // once the answer has been taken.
  PoolBlock block(ImageManager::poolName(category));
  return served(category, path, width, false);
}

// The background loads announced to a receiver on this (the GUI) thread.
class Loads {
 public:
  // With _receiver as context, a signal emitted on a pool thread is queued and the lambda runs
  // here, when events are processed. The connection ends with _receiver, so no call reaches a
  // destroyed object. Create it before asking for the image, or an early signal is lost.
  Loads() {
    QObject::connect(ImageManager::self(), &ImageManager::imageLoadedInBackground, &_receiver,
                     [this](const QString& category, const QString& path) {
                       _seen.append({category, path});
                     });
  }
  // Returns at once if the load was already announced, so a repeated load of the same path has to
  // be awaited through count().
  bool waitFor(const QString& category, const QString& path) {
    return QTest::qWaitFor([&] { return count(category, path) > 0; }, 10000);
  }
  int count(const QString& category, const QString& path) const {
    return int(_seen.count({category, path}));
  }

 private:
  QObject _receiver;
  // Touched on the GUI thread only and therefore needs no lock. It is a list, so that repeated
  // announcements can be counted.
  QList<QPair<QString, QString>> _seen;
};

// An empty path and a missing file get the same picture. It is scaled like other images: at width
// 100 the height is 112 * 100 / 200 = 56.
TEST(ImageManager, PlaceholdersAreTheUtilitySize) {
  EXPECT_EQ(ImageManager::utilityImageSize(), QSize(200, 112));
  ImageFiles files;
  for (const QString& path : {QString(), files.path("never.png")}) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(served(QStringLiteral("Thumbnailer"), path, 200, false),
              placeholder("missingArtwork.png"));
  }
  EXPECT_EQ(ImageManager::image(QStringLiteral("Thumbnailer"), QString(), 100, false).size(),
            QSize(100, 56));
}

TEST(ImageManager, WidthZeroIsAFailedAssertion) {
  RecordingLog log({config::constants::logLevelFatal});
  try {
    // The resource exists, so the zero width is the only thing that can fail here.
    ImageManager::image(QStringLiteral("Zero"), QStringLiteral(":/test/resource400x300.png"), 0,
                        false);
    FAIL() << "no assertion";
  } catch (const exception::AssertionFailureError& error) {
    EXPECT_EQ(error.furtherInformation(), QStringLiteral("Requested image of width 0"));
  }
}

TEST(ImageManager, TheFirstCallGivesCachingThenTheSignalThenTheFile) {
  ImageFiles files;
  const QString path = files.png("frame.png", 400, 300, QColor(200, 40, 10));
  const QString category = QStringLiteral("Thumbnailer");
  Loads loads;
  EXPECT_EQ(servedBeforeLoad(category, path, 200), placeholder("caching.png"));
  ASSERT_TRUE(loads.waitFor(category, path));
  const QImage image = served(category, path, 200, false);
  EXPECT_EQ(image.size(), QSize(200, 150));
  EXPECT_EQ(image.pixelColor(10, 10), QColor(200, 40, 10));
  // The category passed in is the one left out of the search. A name that holds nothing, such as
  // "Other", therefore finds whichever category holds the path.
  EXPECT_EQ(ImageManager::me()->findImageInCache(path, QStringLiteral("Other")), category);
}

// No events are run and no signal is awaited: the call itself returns only with the file's pixels,
// scaled to 300 * 100 / 400 = 75 rows.
TEST(ImageManager, WaitingGivesTheFileAtOnce) {
  ImageFiles files;
  const QString path = files.png("waited.png", 400, 300, QColor(0, 90, 0));
  const QImage image = served(QStringLiteral("Waiting"), path, 100, true);
  EXPECT_EQ(image.size(), QSize(100, 75));
  EXPECT_EQ(image.pixelColor(1, 1), QColor(0, 90, 0));
}

TEST(ImageManager, ALoadDroppedFromItsPoolLeavesThePathUnregistered) {
  ImageFiles files;
  const QString path = files.png("dropped.png", 40, 30, QColor(9, 9, 200));
  const QString category = QStringLiteral("Dropped");
  Loads loads;
  {
    // Keeps the load in the queue, since only a load that has not started can be dropped. The path
    // is registered as soon as the load is queued, and dropping the load must undo that.
    PoolBlock block(ImageManager::poolName(category));
    EXPECT_EQ(served(category, path, 40, false), placeholder("caching.png", 40));
    EXPECT_EQ(ImageManager::me()->findImageInCache(path, QStringLiteral("Other")), category);
    ImageManager::clearImageThreadPool(category);
    EXPECT_EQ(ImageManager::me()->findImageInCache(path, QStringLiteral("Other")), QString());
  }
  // Registered again and waited for, instead of waiting for the dropped load for ever.
  const QImage image = served(category, path, 40, true);
  EXPECT_EQ(image.pixelColor(0, 0), QColor(9, 9, 200));
  ASSERT_TRUE(loads.waitFor(category, path));
  // One announcement, from the second load; the dropped one never ran and so announced nothing.
  EXPECT_EQ(loads.count(category, path), 1);
}

TEST(ImageManager, ASecondLoadOfAPathKeepsTheImageTheFirstStored) {
  ImageFiles files;
  const QString path = files.png("twice.png", 40, 30);
  const QString category = QStringLiteral("Twice");
  PoolBlock block(ImageManager::poolName(category));
  // Registers the path and queues a load that the block keeps from starting. The loads below run
  // directly on this thread, so their order is fixed.
  ImageManager::me()->addImage(category, path);
  image::thread::LoadImage first(category, path);
  first.run();
  const auto stored = ImageManager::imagePointer(category, path, false, true);
  EXPECT_EQ(stored->path(), path);
  image::thread::LoadImage second(category, path);
  second.run();
  // The same pointer as before: the second run must not replace a handle that callers may already
  // hold.
  EXPECT_EQ(ImageManager::imagePointer(category, path, false, true), stored);
  ImageManager::clearImageThreadPool(category);
  // The queued load was dropped after the path loaded: it stays registered.
  EXPECT_EQ(ImageManager::me()->findImageInCache(path, QStringLiteral("Other")), category);
}

// The last argument decides on registration, the one before it on loading in the background.
// Without registration each call builds a handle of its own. With it, the handle is kept in the
// shared cache under the category, an underscore and the path.
TEST(ImageManager, ImagePointerRegistersOnlyWithCache) {
  ImageFiles files;
  const QString path = files.png("pointer.png", 64, 32);
  const auto manager = ImageManager::me();

  const auto fresh = ImageManager::imagePointer(QStringLiteral("Loose"), path, false, false);
  EXPECT_EQ(fresh->path(), path);
  // The first handle is still alive here, so a new one cannot have the same address by chance.
  EXPECT_NE(ImageManager::imagePointer(QStringLiteral("Loose"), path, false, false), fresh);
  EXPECT_EQ(manager->findImageInCache(path, QStringLiteral("Other")), QString());

  const auto kept = ImageManager::imagePointer(QStringLiteral("Previewer"), path, false, true);
  EXPECT_EQ(kept->path(), path);
  EXPECT_EQ(ImageManager::imagePointer(QStringLiteral("Previewer"), path, false, true), kept);
  EXPECT_EQ(manager->findImageInCache(path, QStringLiteral("Other")), QStringLiteral("Previewer"));
  EXPECT_EQ(
      image::imageFromCache(ImageManager::cacheCategory(), QStringLiteral("Previewer_") + path),
      kept);
  // Registered as loaded: image() serves it without a load.
  EXPECT_EQ(ImageManager::image(QStringLiteral("Previewer"), path, 64, false).size(),
            QSize(64, 32));
}

// A missing file and an unreadable one get different placeholders. Although registration is asked
// for, the unreadable path stays unregistered, so its placeholder does not pass for the file's
// image.
TEST(ImageManager, ImagePointerPlaceholders) {
  ImageFiles files;
  const auto missing =
      ImageManager::imagePointer(QStringLiteral("Holders"), files.path("no.png"), false, true);
  EXPECT_EQ(missing->path(), QStringLiteral(":/resources/images/missingArtwork.png"));
  const QString junk = files.garbage("junk.png");
  const auto error = ImageManager::imagePointer(QStringLiteral("Holders"), junk, false, true);
  EXPECT_EQ(error->path(), QStringLiteral(":/resources/images/error.png"));
  EXPECT_EQ(ImageManager::me()->findImageInCache(junk, QStringLiteral("Other")), QString());
}

TEST(ImageManager, ImagePointerInTheBackgroundRegistersTheLoadedImageOnce) {
  ImageFiles files;
  const QString path = files.png("background.png", 64, 32);
  const QString category = QStringLiteral("Background");
  Loads loads;
  const auto first = ImageManager::imagePointer(category, path, true, true);
  EXPECT_EQ(first->path(), QStringLiteral(":/resources/images/caching.png"));
  ASSERT_TRUE(loads.waitFor(category, path));
  // The load has stored its handle by the time the signal arrives, so this call and the next
  // return that one object instead of the placeholder.
  const auto after = ImageManager::imagePointer(category, path, true, true);
  EXPECT_EQ(after->path(), path);
  EXPECT_EQ(ImageManager::imagePointer(category, path, true, true), after);
}

// Each round registers the path under both categories and clears Previewer. The registration goes
// either way, but the cached handle and its pixels survive the unforced clear because Thumbnailer
// still holds the path.
TEST(ImageManager, ClearCacheSparesAPathAnotherCategoryHoldsUnlessForced) {
  ImageFiles files;
  const QString path = files.png("shared.png", 80, 40);
  const auto manager = ImageManager::me();
  const QString name = ImageManager::cacheName(QStringLiteral("Previewer"), path);
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force);
    const auto previewed =
        ImageManager::imagePointer(QStringLiteral("Previewer"), path, false, true);
    ImageManager::imagePointer(QStringLiteral("Thumbnailer"), path, false, true);
    // Held across the clear, so that pixels freed and read again would show up as a different
    // pointer.
    const auto pixels = previewed->imageData(40, QStringLiteral("Default"))->image();

    ImageManager::clearCache(QStringLiteral("Previewer"), force);
    // The search goes by name and Previewer sorts before Thumbnailer, so this answer also proves
    // that Previewer no longer holds the path.
    EXPECT_EQ(manager->findImageInCache(path, QStringLiteral("Other")),
              QStringLiteral("Thumbnailer"));
    const std::shared_ptr<Image> handle =
        image::imageFromCache(ImageManager::cacheCategory(), name);
    if (force) {
      // The test still owns the handle through previewed, so null means that the cache entry is
      // gone, not that the object has died.
      EXPECT_EQ(handle, nullptr);
    } else {
      ASSERT_EQ(handle, previewed);
      EXPECT_EQ(handle->imageData(40, QStringLiteral("Default"))->image(), pixels);
    }
  }
}

TEST(ImageManager, AfterAForcedClearTheNextCallLoadsAgain) {
  ImageFiles files;
  const QString path = files.png("again.png", 40, 30, QColor(50, 50, 50));
  const QString category = QStringLiteral("Again");
  Loads loads;
  served(category, path, 40, true);
  // The waiting call can return before its signal is delivered. Receiving it here makes the count
  // 1 before the clear, so a count of 2 below must come from the new load.
  ASSERT_TRUE(loads.waitFor(category, path));
  ImageManager::clearCache(category, true);
  EXPECT_EQ(servedBeforeLoad(category, path, 40), placeholder("caching.png", 40));
  EXPECT_TRUE(QTest::qWaitFor([&] { return loads.count(category, path) == 2; }, 10000));
  EXPECT_EQ(served(category, path, 40, false).pixelColor(0, 0), QColor(50, 50, 50));
}

// Default sorts before Thumbnailer. Leaving out Previewer gives Default, leaving out Default gives
// Thumbnailer, and a path nobody holds gives an empty name.
TEST(ImageManager, FindImageInCacheGivesTheFirstOtherCategoryByName) {
  ImageFiles files;
  const QString path = files.png("found.png", 20, 20);
  ImageManager::imagePointer(QStringLiteral("Thumbnailer"), path, false, true);
  ImageManager::imagePointer(QStringLiteral("Default"), path, false, true);
  const auto manager = ImageManager::me();
  EXPECT_EQ(manager->findImageInCache(path, QStringLiteral("Previewer")),
            QStringLiteral("Default"));
  EXPECT_EQ(manager->findImageInCache(path, QStringLiteral("Default")),
            QStringLiteral("Thumbnailer"));
  EXPECT_EQ(manager->findImageInCache(files.path("nowhere.png"), QStringLiteral("Default")),
            QString());
}

TEST(ImageManager, ColourSpacesAreDetectUntilSet) {
  EXPECT_EQ(ImageManager::colorSpace(QStringLiteral("Default")), QStringLiteral("Detect"));
  EXPECT_EQ(ImageManager::colorSpace(QStringLiteral("Thumbnailer")), QStringLiteral("Detect"));
  ImageManager::setColorSpace(QStringLiteral("Previewer"), QStringLiteral("ACEScg"));
  EXPECT_EQ(ImageManager::colorSpace(QStringLiteral("Previewer")), QStringLiteral("ACEScg"));
  // Put back because the setting outlives the test, and other tests read through Previewer.
  ImageManager::setColorSpace(QStringLiteral("Previewer"), QStringLiteral("Detect"));
}

}  // namespace image_manager_test
