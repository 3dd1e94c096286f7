#pragma once

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTest>

#include "../../../L2/image/ImageFixtures.h"
#include "config/Constants.h"
#include "image/ImageManager.h"
#include "ui/widget/ThumbnailViewer.h"

namespace kilntest {

// A viewer with its scene and a folder of frames per directory name; the image manager's
// thumbnailer category is emptied first, as a refresh does.
class ThumbnailGrid {
 public:
  explicit ThumbnailGrid(int width = 650, int height = 600) {
    image::ImageManager::clearCache(config::constants::imageCategoryThumbnailer, false);
    viewer.setScene(&scene);
    viewer.resize(width, height);
  }
  ~ThumbnailGrid() {
    viewer.clear();
    viewer.setScene(nullptr);
  }

  // A 400 x `height` frame of one colour in folder `directory` (made on first use).
  QString frame(const QString& directory, const QString& name, const QColor& colour,
                int height = 300) {
    QDir().mkpath(files.path(directory));
    return files.png(directory + QLatin1Char('/') + name, 400, height, colour);
  }
  QString missing(const QString& directory, const QString& name) {
    QDir().mkpath(files.path(directory));
    return files.path(directory + QLatin1Char('/') + name);
  }

  QList<QGraphicsPixmapItem*> thumbnails() const {
    QList<QGraphicsPixmapItem*> found;
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
      if (auto* pixmap = qgraphicsitem_cast<QGraphicsPixmapItem*>(item)) found.append(pixmap);
    }
    return found;
  }
  // The thumbnail showing `colour` at its centre.
  QGraphicsPixmapItem* thumbnail(const QColor& colour) const {
    for (QGraphicsPixmapItem* item : thumbnails()) {
      const QImage image = item->pixmap().toImage();
      if (image.pixelColor(image.width() / 2, image.height() / 2) == colour) return item;
    }
    return nullptr;
  }
  QGraphicsTextItem* text(const QString& plain) const {
    for (QGraphicsItem* item : scene.items()) {
      auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
      if (text && text->toPlainText() == plain) return text;
    }
    return nullptr;
  }
  bool waitForThumbnails(int count) const {
    return QTest::qWaitFor([&] { return thumbnails().size() == count; }, 10000);
  }

  ImageFiles files;
  QGraphicsScene scene;
  ui::widget::ThumbnailViewer viewer;
};

}  // namespace kilntest
