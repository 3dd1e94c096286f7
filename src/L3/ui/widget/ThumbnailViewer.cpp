/*
 * Lays images out as a grid, one block of rows per directory in path order, and moves as little as
 * it can when an image is added or loaded. addImage creates an entry and placeEntry positions it;
 * imageLoadedInBackground later puts in the loaded image and places its row again. An entry's
 * number is its index in both the thumbnail and the caption list, and gives its row and column.
 * The item maps are used under itemMutex_, which is not recursive, so release it before calling a
 * method that takes it. Set a scene before calling addImage.
 */
#include "ui/widget/ThumbnailViewer.h"

#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "exception/EbzAssert.h"
#include "image/ImageManager.h"
#include "util/Paths.h"

namespace ui::widget {

namespace {

// A caption starts this far above the lower edge of its image; row heights still count image and
// caption in full.
constexpr int captionOverlap = 3;
constexpr int rowGap = 5;
constexpr int headingGap = 50;
constexpr qreal labelZ = 10000;

// Adding a half and cutting off the fraction turns 17.5 into 18 and 17.4 into 17. This rounds
// correctly from 0 up, which is enough for heights.
int roundHalfUp(qreal value) {
  return int(value + 0.5);
}

// Setting a font lays the text out again; most layouts keep it.
void useFont(QGraphicsTextItem* item, const QFont& font) {
  if (item->font() != font) item->setFont(font);
}

QFont labelFont() {
  QFont font = config::InternalConfigManager::font();
  font.setPointSize(10);
  return font;
}

// Font and width come before the text, so the caption is laid out once.
QGraphicsTextItem* captionItem(const QString& path, bool exists, int width, const QFont& font) {
  auto* caption = new QGraphicsTextItem;
  caption->setFont(font);
  caption->setTextWidth(width);
  caption->setDefaultTextColor(Qt::white);
  // Nothing edits a caption: no undo steps to keep, and one layout once its text is in.
  caption->document()->setUndoRedoEnabled(false);
  QTextCursor cursor(caption->document());
  cursor.beginEditBlock();
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  cursor.select(QTextCursor::Document);
  cursor.mergeBlockFormat(centred);
  if (exists) {
    cursor.insertText(QFileInfo(path).fileName());
  } else {
    // The line break here and the insertBlock below leave an empty paragraph between the notice
    // and the path.
    cursor.insertText(QStringLiteral("Missing artwork\n"));
    QTextBlockFormat left;
    left.setAlignment(Qt::AlignLeft);
    cursor.insertBlock(left);
    cursor.insertText(path);
    caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  cursor.endEditBlock();
  return caption;
}

}  // namespace

// Static, so all viewers share one lock.
QMutex ThumbnailViewer::itemMutex_;

ThumbnailViewer::ThumbnailViewer(QWidget* parent)
    : QGraphicsView(parent), _category(config::constants::imageCategoryThumbnailer) {
  setRenderHints(renderHints() | QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  setBackgroundBrush(QBrush(QColor(20, 20, 20), Qt::SolidPattern));
  // Queued, so the slot runs in the viewer's thread even when a worker thread emits the signal;
  // the slot changes graphics items, which must stay in that thread.
  connect(image::ImageManager::self(), &image::ImageManager::imageLoadedInBackground, this,
          &ThumbnailViewer::imageLoadedInBackground, Qt::QueuedConnection);
}

ThumbnailViewer::~ThumbnailViewer() {
  deleteLooseThumbnails();
}

void ThumbnailViewer::deleteLooseThumbnails() {
  QMutexLocker locker(&itemMutex_);
  qDeleteAll(_loose);
  _loose.clear();
}

void ThumbnailViewer::clear() {
  // The scene deletes what it holds; the thumbnails still waiting for their load are ours.
  deleteLooseThumbnails();
  if (scene()) scene()->clear();
  {
    QMutexLocker locker(&itemMutex_);
    _itemIndex.clear();
    _thumbnails.clear();
    _captions.clear();
    _headings.clear();
    _directoryNames.clear();
    _placements.clear();
    // A count below 1 makes placeEntry lay out everything for the first image added after this.
    _columnCount = -1;
  }
  _pathMapper.reset();
  _pixmaps.clear();
  image::ImageManager::clearImageThreadPool(_category);
}

// Nothing moves yet: the next placeEntry finds that _placedWidth differs and lays out the whole
// grid. Captions already made keep the text width they were created with.
void ThumbnailViewer::setThumbnailWidth(int width) {
  _thumbnailWidth = width;
}

int ThumbnailViewer::thumbnailWidth() const {
  return _thumbnailWidth;
}

QGraphicsPixmapItem* ThumbnailViewer::thumbnailItem(const QString& path) {
  auto* item = new QGraphicsPixmapItem;
  showThumbnail(item, path);
  return item;
}

void ThumbnailViewer::showThumbnail(QGraphicsPixmapItem* item, const QString& path) {
  // Only paths seen on disk by addImage get here, at their addition or at the end of their load:
  // the manager need not look for the file again.
  const QImage& image =
      image::ImageManager::image(_category, path, unsigned(_thumbnailWidth), false, true);
  auto at = _pixmaps.find(image.cacheKey());
  if (at == _pixmaps.end()) at = _pixmaps.insert(image.cacheKey(), QPixmap::fromImage(image));
  const QPixmap pixmap = *at;
  // The scale below divides by the pixmap's width, which is 0 for a null pixmap, so this check
  // comes first.
  EBZ_ASSERT(!pixmap.isNull(),
             QStringLiteral("Could not create pixmap from image %1 in category %2 at width %3")
                 .arg(path, _category)
                 .arg(_thumbnailWidth));
  item->setPixmap(pixmap);
  // The image need not have the width asked for: one 100 wide at a thumbnail width of 200 gets
  // scale 2, and the layout multiplies its height by the same scale.
  item->setScale(qreal(_thumbnailWidth) / pixmap.width());
}

void ThumbnailViewer::addImage(const QString& path) {
  if (!_pathMapper) _pathMapper.emplace();
  const QString mapped = _pathMapper->map(path);
  const QFileInfo info(mapped);
  const QString directory = info.path();
  const bool exists = info.exists();
  int entry = 0;
  {
    QMutexLocker locker(&itemMutex_);
    if (!_headings.contains(directory)) {
      QList<QString> directories = _directoryNames.keys();
      directories.append(directory);
      const QList<QString> names = util::uniqueDirectories(directories);
      _directoryNames.clear();
      for (int i = 0; i < directories.size(); ++i) _directoryNames.insert(directories[i], names[i]);
      auto* heading = new QGraphicsTextItem(_directoryNames.value(directory) + QLatin1Char(':'));
      heading->setDefaultTextColor(Qt::white);
      _headings.insert(directory, heading);
      scene()->addItem(heading);
      heading->setVisible(false);
    }
    QList<QGraphicsPixmapItem*>& thumbnails = _thumbnails[directory];
    entry = int(thumbnails.size());
    if (exists) {
      QGraphicsPixmapItem* thumbnail = thumbnailItem(mapped);
      // The item is positioned while it waits outside the scene, so it already has its place when
      // imageLoadedInBackground adds it.
      _loose.insert(thumbnail);
      thumbnails.append(thumbnail);
      _itemIndex[mapped].append(entry);
    } else {
      // The null keeps this list in step with _captions. The layout counts no image height for it
      // and puts the caption at the top of the row.
      thumbnails.append(nullptr);
    }
    QGraphicsTextItem* caption = captionItem(mapped, exists, _thumbnailWidth, labelFont());
    _captions[directory].append(caption);
    scene()->addItem(caption);
  }
  placeEntry(directory, entry, true);
}

int ThumbnailViewer::columnsForWidth() const {
  // A cell is a thumbnail and its spacing: with 200 and 10, a view 1000 wide gets 1000 / 210 = 4
  // columns. At least 1 is returned because the layout divides by this number.
  return qMax(1, width() / (_thumbnailWidth + _spacing));
}

void ThumbnailViewer::layoutThumbnails(bool force) {
  QString first;
  {
    QMutexLocker locker(&itemMutex_);
    if (_thumbnails.isEmpty()) return;
    first = _thumbnails.firstKey();
  }
  const int columns = columnsForWidth();
  if (!force && columns == _columnCount) return;
  _columnCount = columns;
  _placedWidth = _thumbnailWidth;
  // place starts each directory at the end recorded for the one before it, so the old records go
  // and are rebuilt in order from the first directory.
  _placements.clear();
  place(first, 0, false);
}

void ThumbnailViewer::placeEntry(const QString& directory, int entry, bool added) {
  // A new directory moves the headings of every directory after it; the column count follows
  // the view's width at every addition, as a full layout would.
  if (_columnCount < 1 || _placedWidth != _thumbnailWidth || !_placements.contains(directory) ||
      columnsForWidth() != _columnCount) {
    layoutThumbnails(true);
    return;
  }
  // The short way is for additions alone. A loaded image can also make its row lower than the
  // placeholder did, which placeInRow would not notice, as it tests only whether the entry fits.
  if (added && placeInRow(directory, entry)) return;
  place(directory, entry / _columnCount, true);
}

bool ThumbnailViewer::placeInRow(const QString& directory, int entry) {
  const Placement& placed = _placements[directory];
  const int row = entry / _columnCount;
  // The first entry of a new row has no recorded top or height: with 4 columns and one row placed,
  // entry 4 belongs to row 1 and is left to place.
  if (row >= placed.rowTops.size()) return false;
  QGraphicsPixmapItem* thumbnail = nullptr;
  QGraphicsTextItem* caption = nullptr;
  {
    QMutexLocker locker(&itemMutex_);
    thumbnail = _thumbnails.value(directory).value(entry);
    caption = _captions.value(directory).value(entry);
  }
  if (!caption) return false;
  // With 4 columns and cells of 210, entry 5 is in row 1, column 1, so x is 210.
  const int x = (entry % _columnCount) * (_thumbnailWidth + _spacing);
  const int y = placed.rowTops[row];
  int h = 0;
  if (thumbnail) {
    thumbnail->setPos(x, y);
    h = int(thumbnail->scale() * thumbnail->pixmap().height());
  }
  caption->setPos(x, y + h - captionOverlap);
  useFont(caption, labelFont());
  h += roundHalfUp(caption->sceneBoundingRect().height());
  // An entry no taller than the row leaves its height unchanged, so nothing below has to move. For
  // a taller one place sets the whole row again.
  return h <= placed.rowHeights[row];
}

void ThumbnailViewer::place(const QString& directory, int firstRow, bool settle) {
  const int cell = _thumbnailWidth + _spacing;
  const int columns = _columnCount;
  const QFont font = labelFont();
  QList<QString> directories;
  bool withHeadings = false;
  {
    QMutexLocker locker(&itemMutex_);
    directories = _thumbnails.keys();
    withHeadings = _headings.size() >= 2;
  }
  const int start = int(directories.indexOf(directory));
  if (start < 0) return;

  int y = 0;
  for (int d = start; d < directories.size(); ++d) {
    const QString& name = directories[d];
    // Copies shared with the maps: read with at(), as operator[] would copy each list whole.
    QList<QGraphicsPixmapItem*> thumbnails;
    QList<QGraphicsTextItem*> captions;
    QGraphicsTextItem* heading = nullptr;
    {
      QMutexLocker locker(&itemMutex_);
      thumbnails = _thumbnails.value(name);
      captions = _captions.value(name);
      heading = _headings.value(name);
    }
    Placement& placed = _placements[name];
    // Rounds up: in 4 columns, 9 entries give 8 / 4 + 1 = 3 rows and 8 entries give 7 / 4 + 1 = 2.
    const int rows = thumbnails.isEmpty() ? 0 : (int(thumbnails.size()) - 1) / columns + 1;
    const int row = d == start ? firstRow : 0;
    if (row == 0) {
      // The recorded end includes the gap after the last row. If the directory before ends at 400,
      // the heading goes to 450 and the first row starts below the heading's height.
      y = d == 0 ? 0 : _placements.value(directories[d - 1]).end;
      if (withHeadings && heading) {
        heading->setDefaultTextColor(Qt::white);
        useFont(heading, font);
        heading->setZValue(labelZ);
        const int top = d == 0 ? y : y + headingGap;
        heading->setPos(0, top);
        y = top + roundHalfUp(heading->sceneBoundingRect().height());
      }
    } else if (row < placed.rowTops.size()) {
      y = placed.rowTops[row];
    } else {
      // A row just begun takes its top from the row above: top 0 and height 170 put it at 175. The
      // row above is always recorded, since entries are appended one at a time and row 0 is
      // handled earlier.
      y = placed.rowTops[row - 1] + placed.rowHeights[row - 1] + rowGap;
    }

    // The old size must be read before the resize: it separates rows with earlier figures to
    // compare from rows that resize has just added.
    const int before = int(placed.rowTops.size());
    placed.rowTops.resize(rows);
    placed.rowHeights.resize(rows);
    for (int r = row; r < rows; ++r) {
      const bool known = r < before;
      const int oldTop = known ? placed.rowTops[r] : -1;
      const int oldHeight = known ? placed.rowHeights[r] : -1;
      int rowHeight = 0;
      const int last = qMin(int(thumbnails.size()), (r + 1) * columns);
      for (int i = r * columns, x = 0; i < last; ++i, x += cell) {
        int h = 0;
        if (QGraphicsPixmapItem* thumbnail = thumbnails.at(i)) {
          thumbnail->setPos(x, y);
          h = int(thumbnail->scale() * thumbnail->pixmap().height());
        }
        QGraphicsTextItem* caption = captions.at(i);
        caption->setPos(x, y + h - captionOverlap);
        useFont(caption, font);
        h += roundHalfUp(caption->sceneBoundingRect().height());
        rowHeight = qMax(rowHeight, h);
      }
      placed.rowTops[r] = y;
      placed.rowHeights[r] = rowHeight;
      // Stopping here keeps the later rows, the directory's end and the scene rectangle, which all
      // still hold because this row starts and ends where it did. A new row is not known, so it
      // goes on and shifts everything after it.
      if (settle && d == start && r == row && known && oldTop == y && oldHeight == rowHeight)
        return;
      y += rowHeight + rowGap;
    }
    placed.end = y;
  }
  // The early return above skips this, so the rectangle is set again just when the layout ran
  // through to the last directory.
  scene()->setSceneRect(0, 0, columns * cell, y);
}

void ThumbnailViewer::imageLoadedInBackground(const QString& category, const QString& path) {
  if (category != _category) return;
  QList<int> entries;
  const QString directory = QFileInfo(path).path();
  {
    QMutexLocker locker(&itemMutex_);
    entries = _itemIndex.value(path);
    // A load that finishes after clear, or for a path that was never added here, finds no entries
    // and ends here.
    if (entries.isEmpty()) return;
    QList<QGraphicsPixmapItem*>& thumbnails = _thumbnails[directory];
    for (int entry : std::as_const(entries)) {
      if (entry >= thumbnails.size()) continue;
      // The placeholder item takes the image; it joins the scene at its first load.
      QGraphicsPixmapItem* item = thumbnails[entry];
      showThumbnail(item, path);
      if (_loose.remove(item)) scene()->addItem(item);
    }
  }
  // The loaded image may differ in height from the placeholder, so each row is settled again. This
  // waits until the lock is released because placeEntry takes it.
  for (int entry : std::as_const(entries)) placeEntry(directory, entry, false);
}

void ThumbnailViewer::resizeEvent(QResizeEvent* event) {
  // The base keeps the scroll bars in step with the new size.
  QGraphicsView::resizeEvent(event);
  // A resize that keeps the column count moves nothing: with cells of 210, widths 1000 and 1040
  // both give 4 columns.
  layoutThumbnails(false);
}

}  // namespace ui::widget
