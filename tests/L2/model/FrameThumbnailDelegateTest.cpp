/*
 * Paints single rows of a frames tree through the thumbnail delegate and checks pixels, size hints
 * and the number of tasks started. `Rows` holds view, item model and delegate, and each paint goes
 * into an image of a known background colour, so that what was drawn can be told from what was
 * not. The usual path is a paint that gives the placeholder and starts a task, then
 * `updateRequired` from the event loop, then a second paint that shows the thumbnail. Held or
 * throwing thumbnail makers cover reset, failure and a delegate destroyed before its task ends.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <stdexcept>

#include "../image/ImageFixtures.h"
#include "../image/ThumbnailMaker.h"
#include "image/FuturisticImageManager.h"
#include "image/ImageData.h"
#include "model/FrameThumbnailDelegate.h"

namespace frame_thumbnail_delegate_test {

using image::FuturisticImageManager;
using kilntest::HeldThumbnails;
using kilntest::ImageFiles;
using kilntest::ScopedThumbnailMaker;
using model::FrameThumbnailDelegate;

const QColor background(10, 200, 30);

// A delegate on a frames tree, painting its rows into an image of its own.
class Rows {
 public:
  explicit Rows(const QStringList& paths) : delegate(&view) {
    for (const QString& path : paths) model.appendRow(new QStandardItem(path));
    view.setModel(&model);
  }

  // Paints row `row` into a 100 x `height` area filled with the background first.
  QImage paint(int row, int height = 25) {
    QImage image(100, height, QImage::Format_ARGB32);
    image.fill(background);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 100, height);
    option.decorationAlignment = Qt::AlignLeft | Qt::AlignTop;
    delegate.paint(&painter, option, model.index(row, 0));
    return image;
  }
  QSize sizeHint() const { return delegate.sizeHint(QStyleOptionViewItem(), QModelIndex()); }

  // Destruction runs from the last member to the first, so the delegate goes before the view whose
  // address it was given. Keep this order when adding members.
  QTreeView view;
  QStandardItemModel model;
  FrameThumbnailDelegate delegate;
};

// The placeholder is black and 56 wide: column 55 is still black on the bottom row, and column 56
// shows the background again.
bool isPlaceholder(const QImage& painted) {
  return painted.pixelColor(0, 0) == QColor(Qt::black) &&
         painted.pixelColor(55, painted.height() - 1) == QColor(Qt::black) &&
         painted.pixelColor(56, 0) == background;
}

TEST(FrameThumbnailDelegate, PlaceholderThenThumbnailAtRowHeight) {
  ImageFiles files;
  Rows rows({files.png(QStringLiteral("wide.png"), 2000, 1000, Qt::red)});
  QSignalSpy updates(&rows.delegate, &FrameThumbnailDelegate::updateRequired);

  EXPECT_TRUE(isPlaceholder(rows.paint(0, 25)));
  EXPECT_EQ(rows.sizeHint(), QSize(56, 32));
  ASSERT_TRUE(updates.wait(10000));
  // 2000 x 1000 scaled to the painted row height of 25 gives 50 x 25; until then the hint is the
  // placeholder's 56 x 32.
  EXPECT_EQ(rows.sizeHint(), QSize(50, 25));
  QTest::qWait(20);
  EXPECT_EQ(updates.count(), 1);

  const QImage shown = rows.paint(0, 25);
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(49, 24), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(50, 0), background);
}

TEST(FrameThumbnailDelegate, RowsOfOnePathShareOneTask) {
  ImageFiles files;
  const QString path = files.png(QStringLiteral("frame.png"), 400, 300, Qt::blue);
  Rows rows({path, path});
  QSignalSpy updates(&rows.delegate, &FrameThumbnailDelegate::updateRequired);
  // The counter belongs to the class and may already hold the tasks of earlier tests, so only the
  // difference to this value is compared.
  const int tasks = FuturisticImageManager::tasksStarted();
  // No events run between the two paints, so the second row asks before a result for the first can
  // be signalled.
  rows.paint(0);
  rows.paint(1);
  ASSERT_TRUE(updates.wait(10000));
  EXPECT_EQ(FuturisticImageManager::tasksStarted(), tasks + 1);
  EXPECT_EQ(rows.paint(1).pixelColor(10, 10), QColor(Qt::blue));
}

// The manager hands a finished future for a known path: the new row still gets its thumbnail.
TEST(FrameThumbnailDelegate, PathAlreadyMadeForAnotherTreeArrivesToo) {
  ImageFiles files;
  const QString path = files.png(QStringLiteral("frame.png"), 400, 300, Qt::blue);
  Rows first({path});
  QSignalSpy firstUpdates(&first.delegate, &FrameThumbnailDelegate::updateRequired);
  first.paint(0);
  ASSERT_TRUE(firstUpdates.wait(10000));

  Rows second({path});
  QSignalSpy updates(&second.delegate, &FrameThumbnailDelegate::updateRequired);
  EXPECT_TRUE(isPlaceholder(second.paint(0)));
  ASSERT_TRUE(updates.wait(10000));
  EXPECT_EQ(second.paint(0).pixelColor(5, 5), QColor(Qt::blue));
}

TEST(FrameThumbnailDelegate, EmptyPathPaintsNothing) {
  Rows rows({QString()});
  const int tasks = FuturisticImageManager::tasksStarted();
  const QImage painted = rows.paint(0);
  QImage untouched(painted.size(), painted.format());
  untouched.fill(background);
  EXPECT_EQ(painted, untouched);
  EXPECT_EQ(FuturisticImageManager::tasksStarted(), tasks);
}

TEST(FrameThumbnailDelegate, UnreadableFileShowsTheWarningImage) {
  ImageFiles files;
  Rows rows({files.garbage(QStringLiteral("broken.exr"))});
  QSignalSpy updates(&rows.delegate, &FrameThumbnailDelegate::updateRequired);
  rows.paint(0);
  ASSERT_TRUE(updates.wait(10000));
  EXPECT_EQ(rows.sizeHint(), QSize(25, 25));
  // The warning image at the row's height, drawn as the delegate draws it.
  QImage warning(100, 25, QImage::Format_ARGB32);
  warning.fill(background);
  // The temporary painter ends with this statement, so `warning` is complete and no longer being
  // painted on when it is compared.
  QPainter(&warning).drawPixmap(
      0, 0,
      QPixmap::fromImage(
          image::ImageData(image::ImageData::warningImagePath(), 200, QStringLiteral("Default"))
              .image()
              ->scaledToHeight(25, Qt::SmoothTransformation)));
  const QImage shown = rows.paint(0);
  EXPECT_EQ(shown, warning);
}

// A thumbnail asked for before a reset must not come back after it.
TEST(FrameThumbnailDelegate, ResetWaitsForTasksAndStartsAgainFromThePlaceholder) {
  ImageFiles files;
  Rows rows({files.png(QStringLiteral("frame.png"), 400, 300, Qt::green)});
  QSignalSpy updates(&rows.delegate, &FrameThumbnailDelegate::updateRequired);
  {
    HeldThumbnails held;
    rows.paint(0);
    ASSERT_TRUE(held.waitStarted(1));
    // The timer belongs to this thread, so it can fire only if `resetCache` runs events while it
    // waits; `released()` afterwards shows that the reset did not return before the task was let
    // go.
    QTimer::singleShot(30, [&] { held.release(); });
    rows.delegate.resetCache();
    EXPECT_TRUE(held.released());
  }
  QTest::qWait(50);  // every step the finished task queued has run
  EXPECT_EQ(updates.count(), 0);
  EXPECT_EQ(rows.sizeHint(), QSize(56, 32));

  const int tasks = FuturisticImageManager::tasksStarted();
  // The path is the same as before the reset, yet a new task is expected, so nothing made for it
  // earlier may be reused.
  EXPECT_TRUE(isPlaceholder(rows.paint(0, 32)));
  EXPECT_EQ(FuturisticImageManager::tasksStarted(), tasks + 1);
  ASSERT_TRUE(updates.wait(10000));
  EXPECT_EQ(rows.paint(0).pixelColor(5, 5), QColor(Qt::green));
}

TEST(FrameThumbnailDelegate, FailedTaskKeepsThePlaceholder) {
  ImageFiles files;
  Rows rows({files.png(QStringLiteral("frame.png"), 400, 300)});
  QSignalSpy updates(&rows.delegate, &FrameThumbnailDelegate::updateRequired);
  {
    ScopedThumbnailMaker throwing(
        [](const QString&) -> QImage { throw std::runtime_error("decoder gave up"); });
    rows.paint(0, 32);
    FuturisticImageManager::flush();
  }
  QTest::qWait(50);
  EXPECT_EQ(updates.count(), 0);
  EXPECT_TRUE(isPlaceholder(rows.paint(0, 32)));
}

TEST(FrameThumbnailDelegate, ThumbnailArrivingAfterTheDelegateIsGoneIsDropped) {
  ImageFiles files;
  const QString path = files.png(QStringLiteral("frame.png"), 400, 300);
  HeldThumbnails held;
  {
    // `held` outlives `rows`, so the delegate is destroyed with its task started but not finished.
    // Nothing is compared at the end: the test passes if the late result reaches no destroyed
    // object while events run.
    Rows rows({path});
    rows.paint(0);
    ASSERT_TRUE(held.waitStarted(1));
  }
  held.release();
  FuturisticImageManager::flush();
  QTest::qWait(20);
}

}  // namespace frame_thumbnail_delegate_test
