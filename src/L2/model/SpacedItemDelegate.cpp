/*
 * Adds a fixed margin to the base delegate's size, so the cell's content and font still count.
 */
#include "model/SpacedItemDelegate.h"

namespace model {

SpacedItemDelegate::SpacedItemDelegate(QObject* view) : QStyledItemDelegate(view) {}

QSize SpacedItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  return QStyledItemDelegate::sizeHint(option, index) + QSize(20, 6);
}

}  // namespace model
