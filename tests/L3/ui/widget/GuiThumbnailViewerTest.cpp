/*
 * Checks where the thumbnail viewer places images, captions and folder headings in its scene, and
 * when images arrive there. Frames are added by path, loaded in the background and then found
 * again by their colour or caption, so most tests wait for the loads before they compare
 * positions. Expected places are worked out from a column step of 210 pixels and from measured
 * text heights, which depend on the font. The last test compares the scene with the pixels of a
 * real screen.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <memory>

#include "PoolBlock.h"
#include "ScopedConfigValue.h"
#include "ThumbnailGrid.h"
#include "XvfbScreen.h"
#include "type/ValueTypes.h"

namespace thumbnail_viewer_test {

using image::ImageManager;
using kilntest::ThumbnailGrid;

// The category under which the viewer's images are loaded; it also selects the thread pool and the
// cache that the tests hold up or clear.
const QString thumbnailer = QStringLiteral("Thumbnailer");

// Adding 0.5 before cutting off rounds to the nearest whole pixel, which holds for heights as they
// are not negative.
int roundedHeight(const QGraphicsItem* item) {
  return int(item->sceneBoundingRect().height() + 0.5);
}

// A 400 x 300 frame shows 200 x 150; its caption overlaps it by 3 pixels.
int rowHeight(const QGraphicsTextItem* caption) {
  // The 3 pixels of overlap are not taken off the height: a caption 20 high gives 170. Callers add
  // 5 more for the space between rows.
  return 150 + roundedHeight(caption);
}

TEST(GuiThumbnailViewer, OneDirectoryFillsRowsFromTheTopWithoutHeading) {
  // 650 pixels hold three columns of 210, since a fourth would need 840.
  ThumbnailGrid grid(650);
  const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
  for (int i = 0; i < colours.size(); ++i)
    grid.viewer.addImage(grid.frame("a", QStringLiteral("f%1.png").arg(i), colours[i]));
  ASSERT_TRUE(grid.waitForThumbnails(4));

  const int row = rowHeight(grid.text("f0.png")) + 5;
  for (int i = 0; i < colours.size(); ++i) {
    SCOPED_TRACE(i);
    // The fourth frame, i = 3, starts the second row: 3 % 3 = 0 and 3 / 3 = 1.
    const QPointF cell((i % 3) * 210, (i / 3) * row);
    ASSERT_TRUE(grid.thumbnail(colours[i]));
    EXPECT_EQ(grid.thumbnail(colours[i])->pos(), cell);
    EXPECT_EQ(grid.text(QStringLiteral("f%1.png").arg(i))->pos(), cell + QPointF(0, 147));
    EXPECT_EQ(grid.text(QStringLiteral("f%1.png").arg(i))->textWidth(), 200);
  }
  // The heading item exists even for a sole folder, but it is hidden and takes no height: the
  // first row starts at 0.
  EXPECT_FALSE(grid.text(QStringLiteral("a:"))->isVisible());
  EXPECT_EQ(grid.scene.sceneRect(), QRectF(0, 0, 630, 2 * row));
}

TEST(GuiThumbnailViewer, SecondDirectoryHeadingSits50BelowTheFirstGroup) {
  ThumbnailGrid grid(650);
  // Added across the two folders, as frames of two passes come.
  grid.viewer.addImage(grid.frame("pass/b", "b0.png", Qt::cyan));
  // The red part 0 to 3 makes each frame's colour unique, so its item can be found again.
  for (int i = 0; i < 4; ++i)
    grid.viewer.addImage(grid.frame("pass/a", QStringLiteral("a%1.png").arg(i), QColor(i, 0, 0)));
  grid.viewer.addImage(grid.frame("pass/b", "b1.png", Qt::magenta));
  ASSERT_TRUE(grid.waitForThumbnails(6));

  QGraphicsTextItem* headingA = grid.text(QStringLiteral("a:"));
  QGraphicsTextItem* headingB = grid.text(QStringLiteral("b:"));
  ASSERT_TRUE(headingA && headingB);
  EXPECT_FALSE(headingA->isVisible());
  EXPECT_EQ(headingA->pos(), QPointF(0, 0));
  EXPECT_EQ(headingA->zValue(), 10000);
  // With a second folder present the first heading still stays hidden, yet its height is now kept
  // free above the first row.
  const int firstRow = roundedHeight(headingA);
  const int row = rowHeight(grid.text("a0.png")) + 5;
  EXPECT_EQ(grid.thumbnail(QColor(0, 0, 0))->pos(), QPointF(0, firstRow));
  EXPECT_EQ(grid.thumbnail(QColor(3, 0, 0))->pos(), QPointF(0, firstRow + row));
  // Four frames in three columns fill two rows. Folder "a" comes first although a frame of "b" was
  // added before it, so groups follow the name, not the order of arrival.
  const int groupEnd = firstRow + 2 * row;
  EXPECT_EQ(headingB->pos(), QPointF(0, groupEnd + 50));
  const int secondTop = groupEnd + 50 + roundedHeight(headingB);
  EXPECT_EQ(grid.thumbnail(Qt::cyan)->pos(), QPointF(0, secondTop));
  EXPECT_EQ(grid.thumbnail(Qt::magenta)->pos(), QPointF(210, secondTop));
  EXPECT_EQ(grid.scene.sceneRect(), QRectF(0, 0, 630, secondTop + row));
}

TEST(GuiThumbnailViewer, MissingFileTakesItsCellWithTheCaptionOnly) {
  ThumbnailGrid grid(650);
  grid.viewer.addImage(grid.frame("a", "f0.png", Qt::red));
  const QString missing = grid.missing("a", "f1.png");
  grid.viewer.addImage(missing);
  grid.viewer.addImage(grid.frame("a", "f2.png", Qt::blue));
  // The missing file never becomes a thumbnail, so two are awaited for three added paths.
  ASSERT_TRUE(grid.waitForThumbnails(2));

  QGraphicsTextItem* caption = grid.text(QStringLiteral("Missing artwork\n\n") + missing);
  ASSERT_TRUE(caption);
  // With no image above it the caption moves up by the 150 pixels of the picture, from 147 to -3,
  // at the top of its cell.
  EXPECT_EQ(caption->pos(), QPointF(210, -3));
  EXPECT_EQ(caption->textInteractionFlags(), Qt::TextSelectableByMouse);
  EXPECT_EQ(grid.thumbnail(Qt::blue)->pos(), QPointF(420, 0));
  for (QGraphicsPixmapItem* item : grid.thumbnails()) EXPECT_NE(item->pos().x(), 210);
  // The tallest cell sets the height of the row, and a caption with a long wrapped path may be
  // taller than a picture with its name.
  const int row = qMax(rowHeight(grid.text("f0.png")), roundedHeight(caption)) + 5;
  EXPECT_EQ(grid.scene.sceneRect().height(), row);
}

// The remapping is read at the first path of a refresh: a change meanwhile waits for the next.
TEST(GuiThumbnailViewer, ARefreshMapsEveryPathWithTheRemappingItStartedWith) {
  ThumbnailGrid grid(650);
  // Returned by pointer so that the test can end one remapping before it starts the next.
  const auto remap = [](const QString& to) {
    return std::make_unique<kilntest::ScopedConfigValue>(
        config::constants::configUIViewerPathRemapping,
        QVariant::fromValue(StringMap{{QStringLiteral("/from"), to}}));
  };
  const auto caption = [&](const QString& path) {
    return grid.text(QStringLiteral("Missing artwork\n\n") + path);
  };
  auto remapping = remap(QStringLiteral("/one"));
  grid.viewer.addImage(QStringLiteral("/from/x.png"));
  remapping.reset();  // restores before the next one saves
  // Assigning without the reset would build the new value first and then destroy the old one,
  // whose restoring would undo the new.
  remapping = remap(QStringLiteral("/two"));
  // Backslashes count as slashes: the path matches "/from" and becomes "/one/y.png", still by the
  // first remapping.
  grid.viewer.addImage(QStringLiteral("\\from\\y.png"));
  EXPECT_TRUE(caption(QStringLiteral("/one/x.png")));
  EXPECT_TRUE(caption(QStringLiteral("/one/y.png")));

  // Clearing ends the refresh, so the next path added reads the remapping afresh.
  grid.viewer.clear();
  grid.viewer.addImage(QStringLiteral("/from/z.png"));
  EXPECT_TRUE(caption(QStringLiteral("/two/z.png")));
}

// Each step resizes the shown view; a layout happens only when the column count changes.
TEST(GuiThumbnailViewer, ResizeLaysOutOnlyWhenTheColumnsChange) {
  ThumbnailGrid grid(650);
  grid.viewer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid.viewer));
  for (int i = 0; i < 5; ++i)
    grid.viewer.addImage(grid.frame("a", QStringLiteral("f%1.png").arg(i), QColor(0, i, 0)));
  ASSERT_TRUE(grid.waitForThumbnails(5));
  grid.viewer.resize(650, 600);
  QTest::qWait(20);

  struct Step {
    int width;
    bool laidOut;
    int columns;
  };
  // The columns are the width divided by 210, but at least one: 830 gives 3, 840 gives 4, and both
  // 100 and 209 give 1. Each step builds on the column count left by the one before, so their
  // order matters.
  const Step steps[] = {
      {830, false, 3}, {840, true, 4}, {100, true, 1}, {209, false, 1}, {650, true, 3}};
  QGraphicsPixmapItem* last = grid.thumbnail(QColor(0, 4, 0));
  for (const Step& step : steps) {
    SCOPED_TRACE(step.width);
    last->setPos(-1, -1);  // moved back by a layout only
    grid.viewer.resize(step.width, 600);
    QTest::qWait(20);
    const int row = rowHeight(grid.text("f0.png")) + 5;
    if (step.laidOut) {
      // Index 4 is the last of five frames. In four columns it sits in column 0 of row 1, in one
      // column in row 4.
      EXPECT_EQ(last->pos(), QPointF((4 % step.columns) * 210, (4 / step.columns) * row));
      EXPECT_EQ(grid.scene.sceneRect().width(), step.columns * 210);
    } else {
      EXPECT_EQ(last->pos(), QPointF(-1, -1));
    }
  }
  EXPECT_EQ(grid.scene.sceneRect().width(), 630);
}

TEST(GuiThumbnailViewer, OnlyTheThumbnailerCategoryReplacesThumbnails) {
  ThumbnailGrid grid(650);
  const QString path = grid.frame("a", "f0.png", Qt::red);
  {
    // Holds up the pool, so the viewer's own load cannot finish while the foreign signal is tried.
    // The pool is free again when the block ends.
    kilntest::PoolBlock block(ImageManager::poolName(thumbnailer));
    grid.viewer.addImage(path);
    // Same path but another category: a viewer that compared paths alone would replace the
    // thumbnail here.
    emit ImageManager::self()->imageLoadedInBackground(QStringLiteral("Previewer"), path);
    QTest::qWait(30);
    EXPECT_TRUE(grid.thumbnails().isEmpty());
  }
  ASSERT_TRUE(grid.waitForThumbnails(1));
  EXPECT_EQ(grid.thumbnail(Qt::red)->pixmap().size(), QSize(200, 150));
}

// Every frame enters the scene through a background load, also those loaded before, and every
// entry of a path added twice is replaced.
TEST(GuiThumbnailViewer, RefreshBringsEveryFileInThroughTheLoads) {
  ThumbnailGrid grid(650);
  QStringList paths;
  for (int i = 0; i < 4; ++i)
    paths << grid.frame("a", QStringLiteral("f%1.png").arg(i), QColor(0, 0, 100 + i));
  // Five entries for four files; each wait for five thumbnails fails if a finished load replaces
  // just one entry of the repeated path.
  paths << paths.first();
  for (const QString& path : paths) grid.viewer.addImage(path);
  ASSERT_TRUE(grid.waitForThumbnails(5));

  ImageManager::clearCache(thumbnailer, false);
  grid.viewer.clear();
  EXPECT_TRUE(grid.scene.items().isEmpty());
  for (const QString& path : paths) grid.viewer.addImage(path);
  // Nothing can have arrived yet, as finished loads are taken in by the event loop and it has not
  // run since the paths were added.
  EXPECT_TRUE(grid.thumbnails().isEmpty());
  grid.viewer.layoutThumbnails(true);
  ASSERT_TRUE(grid.waitForThumbnails(5));
  for (QGraphicsPixmapItem* item : grid.thumbnails())
    EXPECT_EQ(item->pixmap().size(), QSize(200, 150));
  EXPECT_EQ(grid.thumbnail(QColor(0, 0, 100))->pos(), QPointF(0, 0));
}

// Additions and loads place only what they move; the result is what a full layout gives.
TEST(GuiThumbnailViewer, PlacingAsItemsComeEqualsAFullLayout) {
  ThumbnailGrid grid(650);
  int frames = 0;
  for (int i = 0; i < 14; ++i) {
    // Folder "x/b" comes up twice in each four, and the names are out of order, so new items land
    // in front of groups already placed.
    const QString directory = QStringList{"x/b", "x/a", "x/b", "x/c"}[i % 4];
    // Heights differ from the placeholder's, so loads change row heights.
    if (i % 5 == 3) {
      grid.viewer.addImage(grid.missing(directory, QStringLiteral("m%1.png").arg(i)));
    } else {
      grid.viewer.addImage(grid.frame(directory, QStringLiteral("f%1.png").arg(i), QColor(i, 1, 1),
                                      i % 2 ? 100 : 600));
      ++frames;
    }
    // Lets loads that are done come in between the additions, so that both kinds of placing mix.
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(grid.waitForThumbnails(frames));

  QList<QPointF> placed;
  // The same item pointers are compared after the full layout, which therefore has to move the
  // items and not make new ones.
  const QList<QGraphicsItem*> items = grid.scene.items(Qt::AscendingOrder);
  for (QGraphicsItem* item : items) placed << item->pos();
  const QRectF rect = grid.scene.sceneRect();
  grid.viewer.layoutThumbnails(true);
  for (int i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->pos(), placed[i]) << i;
  EXPECT_EQ(grid.scene.sceneRect(), rect);
}

// The 12 frames of two folders on a real X display: each thumbnail's colour on the screen where
// its item lies. Runs itself again on a private Xvfb on the xcb platform.
TEST(GuiThumbnailViewerScreen, ThumbnailsShowAtTheirComputedPositions) {
  KILN_ON_XVFB_SCREEN("KILN_THUMBNAIL_SCREEN", "GuiThumbnailViewerScreen.*");

  // Thumbnails 100 wide give a column step of 110, so 340 pixels hold three columns. Without a
  // frame the viewport is as wide as the view.
  ThumbnailGrid grid(340, 760);
  grid.viewer.setThumbnailWidth(100);
  grid.viewer.setFrameShape(QFrame::NoFrame);
  grid.viewer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid.viewer));
  QList<QColor> colours;
  for (int i = 0; i < 12; ++i) {
    // Going through rgb() turns the HSV colour into an RGB one. QColor's comparison takes the
    // colour model into account, so an HSV colour would not equal one read from a pixel.
    colours << QColor(QColor::fromHsv(i * 30, 255, 255).rgb());
    grid.viewer.addImage(grid.frame(i < 7 ? "shots/one" : "shots/two",
                                    QStringLiteral("f%1.png").arg(i), colours[i]));
    QCoreApplication::processEvents();
  }
  grid.viewer.layoutThumbnails(true);
  ASSERT_TRUE(grid.waitForThumbnails(12));
  // All rows must fit without scrolling, as a thumbnail outside the viewport would not be in the
  // grabbed picture.
  ASSERT_LE(grid.scene.sceneRect().height(), grid.viewer.viewport()->height());
  QTest::qWait(300);

  // The grab covers exactly the viewport, so a point from mapFromScene() can be used directly as a
  // pixel of the picture.
  const QRect area(grid.viewer.viewport()->mapToGlobal(QPoint(0, 0)),
                   grid.viewer.viewport()->size());
  const QImage screen = QGuiApplication::primaryScreen()
                            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                            .toImage();
  ASSERT_EQ(screen.size(), area.size());
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    QGraphicsPixmapItem* item = grid.thumbnail(colours[i]);
    // The lambda runs when the check fails and lists the centre colours of the thumbnails that are
    // there.
    ASSERT_TRUE(item) << colours[i].name().toStdString() << " among " << [&] {
      std::string shown;
      for (QGraphicsPixmapItem* each : grid.thumbnails()) {
        const QImage image = each->pixmap().toImage();
        shown += image.pixelColor(image.width() / 2, image.height() / 2).name().toStdString() + " ";
      }
      return shown;
    }();
    // The second folder starts at i = 7 in column 0 again, so i = 9 lies at 2 * 110 = 220.
    EXPECT_EQ(item->pos().x(), (i < 7 ? i : i - 7) % 3 * 110);
    const QPoint centre = grid.viewer.mapFromScene(item->sceneBoundingRect().center());
    EXPECT_EQ(screen.pixelColor(centre), colours[i]);
    // The gap between columns shows the background.
    const QPoint gap = grid.viewer.mapFromScene(item->pos() + QPointF(105, 20));
    EXPECT_EQ(screen.pixelColor(gap), QColor(20, 20, 20));
  }
}

}  // namespace thumbnail_viewer_test
