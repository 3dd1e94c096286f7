#pragma once

#include <QStyledItemDelegate>

namespace model {

// Gives the rows of a list view room: 20 pixels wider and 6 taller than the plain delegate.
class SpacedItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // The view is the delegate's Qt parent.
  explicit SpacedItemDelegate(QObject* view = nullptr);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace model
