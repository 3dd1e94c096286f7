#pragma once

#include <QStyledItemDelegate>

class QTreeView;

namespace model {

// Stands in until its own work lands: only what the main window's form needs of it.
class FrameThumbnailDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit FrameThumbnailDelegate(QTreeView* tree);

 signals:
  void updateRequired();
};

}  // namespace model
