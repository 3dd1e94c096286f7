#include <gtest/gtest.h>

#include "../ThumbnailGrid.h"
#include "PoolBlock.h"

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#define KILN_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KILN_LEAK_CHECK 1
#endif
#endif
#ifdef KILN_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace thumbnail_viewer_leak_test {

using kilntest::ThumbnailGrid;

// Thumbnails wait outside the scene until their file has loaded: refreshes, loads, clear() and
// the viewer's end must free them all the same.
TEST(ThumbnailViewerItems, RefreshesAndClearFreeEveryItem) {
  {
    ThumbnailGrid grid(650);
    QStringList paths;
    for (int i = 0; i < 3; ++i) paths << grid.frame("a", QStringLiteral("f%1.png").arg(i), Qt::red);
    paths << grid.missing("b", QStringLiteral("m.png")) << paths.first();
    {
      // Nothing loads: every thumbnail is still the viewer's own at each clear.
      kilntest::PoolBlock block(image::ImageManager::poolName(QStringLiteral("Thumbnailer")));
      for (int refresh = 0; refresh < 2; ++refresh) {
        grid.viewer.clear();
        for (const QString& path : paths) grid.viewer.addImage(path);
      }
    }
    // Loaded: thumbnails move into the scene, replacing their placeholders.
    ASSERT_TRUE(grid.waitForThumbnails(4));
    grid.viewer.clear();
    {
      kilntest::PoolBlock block(image::ImageManager::poolName(QStringLiteral("Thumbnailer")));
      image::ImageManager::clearCache(QStringLiteral("Thumbnailer"), false);
      // A viewer that goes with thumbnails still waiting.
      auto viewer = std::make_unique<ui::widget::ThumbnailViewer>();
      viewer->setScene(&grid.scene);
      for (const QString& path : paths) viewer->addImage(path);
    }
  }
#ifdef KILN_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

// The main window's scene goes before its viewer: the viewer then frees only what it still owns.
TEST(ThumbnailViewerItems, SceneGoingFirstLeavesTheViewerItsOwnItems) {
  {
    ThumbnailGrid grid(650);
    auto scene = std::make_unique<QGraphicsScene>();
    auto viewer = std::make_unique<ui::widget::ThumbnailViewer>();
    viewer->setScene(scene.get());
    viewer->addImage(grid.frame("a", QStringLiteral("loaded.png"), Qt::red));
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene->items().size() == 3; }, 10000));
    kilntest::PoolBlock block(image::ImageManager::poolName(QStringLiteral("Thumbnailer")));
    viewer->addImage(grid.frame("a", QStringLiteral("waiting.png"), Qt::red));
    scene.reset();
    viewer.reset();
  }
#ifdef KILN_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace thumbnail_viewer_leak_test
