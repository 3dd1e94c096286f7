/*
 * Paints image cells from a map of pixmaps keyed by mapped path. The first paint of a path stores
 * a placeholder and asks for the image; thumbnailArrived later replaces it, scaled to the height
 * of the row that asked, and repaints the view. The mutex guards the map and the generation, and
 * is released before images are requested or cleared.
 */
#include "model/FrameThumbnailDelegate.h"

#include <QTreeView>

#include "image/FuturisticImageManager.h"
#include "util/Paths.h"

namespace model {

namespace {

const QSize placeholderSize(56, 32);

}  // namespace

FrameThumbnailDelegate::FrameThumbnailDelegate(QTreeView* view)
    : QItemDelegate(view), _sizeHint(placeholderSize), _view(view) {}

void FrameThumbnailDelegate::resetCache() {
  {
    QMutexLocker locker(&_mutex);
    _pixmaps.clear();
    ++_generation;
  }
  image::FuturisticImageManager::clear();
}

void FrameThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  const QString path = util::mapPath(index.data(Qt::DisplayRole).toString());
  if (path.isEmpty()) return;

  QPixmap pixmap;
  bool known = false;
  quint64 generation = 0;
  {
    QMutexLocker locker(&_mutex);
    const auto at = _pixmaps.constFind(path);
    known = at != _pixmaps.cend();
    if (known) pixmap = *at;
    generation = _generation;
  }
  if (!known) {
    pixmap = QPixmap(placeholderSize);
    pixmap.fill(Qt::black);
    {
      QMutexLocker locker(&_mutex);
      // Stored before the read starts, so later paints of this path find it and do not ask again.
      _pixmaps.insert(path, pixmap);
      _sizeHint = pixmap.size();
    }
    // The read may outlast the delegate, so the callback holds a guarded pointer and does nothing
    // once it is gone.
    const QPointer<FrameThumbnailDelegate> self(const_cast<FrameThumbnailDelegate*>(this));
    const int height = option.rect.height();
    image::FuturisticImageManager::whenFinished(
        image::FuturisticImageManager::read(path),
        [self, path, height, generation](const QFuture<QImage>& future) {
          if (self) self->thumbnailArrived(path, height, generation, future);
        });
  }
  drawDecoration(painter, option, option.rect, pixmap);
}

QSize FrameThumbnailDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return _sizeHint;
}

void FrameThumbnailDelegate::thumbnailArrived(const QString& path, int height, quint64 generation,
                                              const QFuture<QImage>& future) const {
  QImage thumbnail;
  // A failed read leaves the placeholder in the map, so the path is not asked for again until
  // resetCache.
  try {
    thumbnail = future.result();
  } catch (...) {
    return;  // the placeholder stays
  }
  {
    QMutexLocker locker(&_mutex);
    if (generation != _generation) return;
    const QPixmap pixmap =
        QPixmap::fromImage(thumbnail.scaledToHeight(height, Qt::SmoothTransformation));
    _pixmaps.insert(path, pixmap);
    _sizeHint = pixmap.size();
    emit updateRequired();
  }
  if (_view) _view->viewport()->update();
}

}  // namespace model
