#include "model/FrameThumbnailDelegate.h"

#include <QTreeView>

namespace model {

FrameThumbnailDelegate::FrameThumbnailDelegate(QTreeView* tree) : QStyledItemDelegate(tree) {}

}  // namespace model
