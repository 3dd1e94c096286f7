#pragma once

#include <QFuture>
#include <QImage>
#include <QItemDelegate>
#include <QMap>
#include <QMutex>
#include <QPixmap>
#include <QPointer>
#include <QSize>

class QTreeView;

namespace model {

// Draws the first column of the frames tree: the display text is an image path, shown as a
// black placeholder until its thumbnail arrives, then as the thumbnail at the row's height.
class FrameThumbnailDelegate : public QItemDelegate {
  Q_OBJECT

 public:
  explicit FrameThumbnailDelegate(QTreeView* view);

  // Forgets every pixmap and every finished thumbnail; returns when no thumbnail is being made.
  void resetCache();

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 signals:
  // A stored pixmap changed the size hint. Emitted with the delegate's mutex held: a receiver
  // may read sizeHint but must not paint through this delegate.
  void updateRequired() const;

 private:
  void thumbnailArrived(const QString& path, int height, quint64 generation,
                        const QFuture<QImage>& future) const;

  mutable QMap<QString, QPixmap> _pixmaps;
  mutable QMutex _mutex;
  mutable QSize _sizeHint;
  QPointer<QTreeView> _view;
  // Raised by resetCache: a thumbnail asked for before it is not stored.
  mutable quint64 _generation = 0;
};

}  // namespace model
