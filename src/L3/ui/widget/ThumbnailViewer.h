#pragma once

#include <QGraphicsView>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <optional>

#include "util/Paths.h"

class QGraphicsPixmapItem;
class QGraphicsTextItem;

namespace ui::widget {

// The rendered frames of a job as a grid of captioned thumbnails, grouped by folder. Thumbnails
// show the image manager's placeholder until their file has loaded in the background. The
// viewer owns the thumbnail items (they stay out of the scene until loaded); the scene owns the
// captions and headings.
class ThumbnailViewer : public QGraphicsView {
  Q_OBJECT

 public:
  explicit ThumbnailViewer(QWidget* parent = nullptr);
  ~ThumbnailViewer() override;

  // Empties the scene and the grid and drops the queued loads of the viewer's category.
  void clear();
  // For images added afterwards and the next layout.
  void setThumbnailWidth(int width);
  int thumbnailWidth() const;
  void addImage(const QString& path);
  // Places every item; without `force`, only when the column count has changed.
  void layoutThumbnails(bool force);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Where the last layout put a directory: the y it starts at, and its rows.
  struct Placement {
    QList<int> rowTops;
    QList<int> rowHeights;
    int end = 0;
  };

  void imageLoadedInBackground(const QString& category, const QString& path);
  QGraphicsPixmapItem* thumbnailItem(const QString& path);
  // Shows the image of an existing file's path, at the thumbnail width, in the item.
  void showThumbnail(QGraphicsPixmapItem* item, const QString& path);
  int columnsForWidth() const;
  // Places from row `firstRow` of `directory` on. With `settle`, stops as soon as that row ends
  // where it did before: only that row has changed, so nothing after it moves.
  void place(const QString& directory, int firstRow, bool settle);
  // Places an entry's row after it changed (`added`: it was appended), or everything when the
  // grid's shape has changed.
  void placeEntry(const QString& directory, int entry, bool added);
  // Places an entry appended to a row already placed; false when it is taller than the row, so
  // the row and what follows must move.
  bool placeInRow(const QString& directory, int entry);
  void deleteLooseThumbnails();

  static QMutex itemMutex_;

  // Per mapped path of an existing file, its positions in its directory's lists (a path added
  // twice has two).
  QMap<QString, QList<int>> _itemIndex;
  QMap<QString, QList<QGraphicsPixmapItem*>> _thumbnails;
  QMap<QString, QList<QGraphicsTextItem*>> _captions;
  QMap<QString, QGraphicsTextItem*> _headings;
  QMap<QString, QString> _directoryNames;
  // The thumbnails not yet in a scene: the viewer's to delete. Those in the scene are the
  // scene's, which may go first.
  QSet<QGraphicsPixmapItem*> _loose;
  QString _category;
  int _columnCount = -1;
  // Read at the first path of a refresh, so one refresh maps every path alike.
  std::optional<util::PathMapper> _pathMapper;
  // Pixmaps by image, for one refresh: every thumbnail still loading shows the same placeholder,
  // converted once.
  QHash<qint64, QPixmap> _pixmaps;
  int _thumbnailWidth = 200;
  int _spacing = 10;
  // The last layout, for placing only what an addition or a load has moved.
  QMap<QString, Placement> _placements;
  int _placedWidth = -1;
};

}  // namespace ui::widget
